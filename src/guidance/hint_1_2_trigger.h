#pragma once
// hint_1_2_trigger: the second stage's hints. When the probe flies in, the three hints show one
// after another, each for seven seconds from the moment it is shown (its one-second pause
// included), fading between them; then the trigger leaves play.
#include <cstdint>

#include "engine/component.h"

namespace game {

class hint_ui_level_1_2;

class hint_1_2_trigger : public engine::component {
public:
    static constexpr float c_show_time = 7.0f;
    static constexpr int32_t c_last_hint = 2;

    hint_ui_level_1_2* m_ui = nullptr;  // the stage's panel
    int32_t m_state = -1;               // -1 idle, 0 showing, 1 waiting for the fade-out
    float m_start_time = 0.0f;
    bool m_is_used = false;

    void awake() override;  // the panel; the collider a trigger volume
    void start() override;
    void update() override;
    void on_trigger_enter(engine::collider& _other) override;

private:
    void show(int32_t _index);
};

}  // namespace game
