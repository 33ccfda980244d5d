#pragma once
// level_exit_trigger: a curtain of black before the stage's real end. Whatever passes through
// its volume starts a 3 s fade to black and takes the volume off the ray-cast layers; the level
// controller's state is left alone.
#include "engine/component.h"

namespace game {

class level_exit_trigger : public engine::component {
public:
    // Set false on creation; kept for the scene data, nothing reads it.
    bool m_used = false;

    static constexpr float c_fade_time = 3.0f;

    void awake() override;
    void on_trigger_enter(engine::collider& _other) override;
};

}  // namespace game
