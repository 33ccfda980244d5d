#pragma once
// worm_instancer: throws bursts of worms out of its position (the final monster spits them).
// Each thrown worm is made from the template at the instancer with a random rotation and
// plucked along the instancer's up plus a random spread, so it flies loose.
#include <array>
#include <memory>

#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class prefab;
class transform;
}  // namespace engine

namespace game {

class worm_instancer : public engine::component {
public:
    // ---- scene data
    std::shared_ptr<engine::prefab> m_template;  // the thing to throw (a worm)

    // ---- set on creation
    engine::transform* m_tr = nullptr;

    static constexpr float c_delay = 0.333f;
    static constexpr std::array<float, 5> c_delays = {1.2f, 1.3f, 1.6f, 1.7f, 1.8f};

    void awake() override;

    // `_max` worms, 0.333 s apart, thrown with a force of 2..4.
    engine::routine emit(int _max);
    // Waits `_delay`, then `_max` worms `_delay` apart, thrown harder (force 8).
    engine::routine emit(int _max, float _delay);
    // Starts emit(_max, c_delays[_index]) on the instancer (an index outside 0..4 throws nothing).
    void emit_array(int _index, int _max);

    // One throw; the thrown thing's object, or null without a template.
    engine::game_object* throw_one(float _force);
};

}  // namespace game
