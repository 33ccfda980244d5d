#pragma once
// scan_result: one model of the scan result scene. Its kind comes from its object's name
// ("scan_polyp" shows a polyp); on creation it moves its object to layer 9, where only the scan
// result camera looks, and remembers the scale the scene gave it (the full size it grows to).
#include "core/thing_type.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class game_object;
class transform;
}  // namespace engine

namespace game {

class scan_result : public engine::component {
public:
    thing_type m_thing_type = thing_type::none;
    engine::vec3 m_starting_scale{1.0f};
    engine::game_object* m_go = nullptr;
    engine::transform* m_tr = nullptr;

    void awake() override;
};

}  // namespace game
