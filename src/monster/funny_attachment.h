#pragma once
// funny_attachment: keeps a stage object (the monster's mouth worm instancer, its cream spray,
// the blood of its eyes) at a fixed place on the monster while the monster walks. The objects
// stay scene roots, where the monster looks them up, and follow m_target after every update.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class transform;
}

namespace game {

class funny_attachment : public engine::component {
public:
    // ---- scene data
    engine::transform* m_target = nullptr;    // what to follow (a part of the monster's model)
    engine::vec3 m_offset{0.0f};              // in the target's space
    engine::vec3 m_euler{0.0f};               // degrees, turn in the target's space

    void late_update() override;
};

}  // namespace game
