#pragma once
// weapon_text_ui: the tool-name banner. On each tool switch the level controller restarts it
// with the new tool's name and shows it: it waits while the tool in hand leaves (only when there
// was one), slides in from the right in 0.15 s, holds 1.5 s, fades out in 0.333 s and hides.
// Child: "text" (the label whose anchored position and alpha it moves).
#include <cstdint>

#include "core/generic_singleton.h"

namespace engine {
class rect_transform;
class text_label;
}  // namespace engine

namespace game {

class weapon_text_ui : public generic_singleton<weapon_text_ui> {
public:
    static constexpr float c_move_duration = 0.15f;
    static constexpr float c_fade_duration = 0.333f;
    static constexpr float c_wait_duration = 0.333f;
    static constexpr float c_hold_duration = 1.5f;
    static constexpr float c_start_x = 20.0f;
    static constexpr float c_end_x = -450.0f;
    static constexpr float c_y = -300.0f;

    static constexpr int32_t c_state_waiting = 0;
    static constexpr int32_t c_state_sliding = 1;
    static constexpr int32_t c_state_holding = 2;
    static constexpr int32_t c_state_fading = 3;

    // ---- state
    float m_start_time = 0.0f;
    int32_t m_state = c_state_waiting;
    int32_t m_weapon_index = 0;
    engine::text_label* m_text = nullptr;   // "text"
    engine::rect_transform* m_rt = nullptr;  // its rectangle

    void awake() override;
    void start() override;      // canvas on, hidden
    void on_enable() override;  // the phase clock restarts
    void update() override;

    // Restarts the banner for tool `_next_weapon` (0: the empty hand); `_current_weapon_is_none`
    // skips the wait for a tool to leave.
    void set_weapon(int32_t _next_weapon, bool _current_weapon_is_none);
};

namespace help_lib {
// The scene's tool-name banner, or null.
inline weapon_text_ui* get_weapon_text_ui() { return weapon_text_ui::get(); }
}  // namespace help_lib

}  // namespace game
