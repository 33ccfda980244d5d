#pragma once
// eye_rotation_controller: an eye on the wall that glances towards the probe when it is within
// 15 units; the nearer the probe, the more its gaze wanders and the smaller each turn.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class rigidbody;
}

namespace game {

class eye_rotation_controller : public engine::component {
public:
    engine::rigidbody* m_rb = nullptr;           // found when the scene starts
    float m_timer = 0.0f;                        // seconds to the next gaze target
    engine::quat m_target_rot{0.0f, 0.0f, 0.0f, 0.0f};  // all zero until the first target

    static constexpr float c_range = 15.0f;
    static constexpr float c_turn_rate = 9.0f;

    void start() override;
    void fixed_update() override;
    // The target chosen with the probe at `_probe` (no change at 15 units or more).
    void choose_target(engine::vec3 _probe);
};

}  // namespace game
