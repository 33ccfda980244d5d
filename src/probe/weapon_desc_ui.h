#pragma once
// weapon_desc_ui: the description panel shown the first time each tool is taken in hand (once
// per saved game: the flags live in the saved progress). It stops the probe, holds the level in
// its wait state for at least 0.75 s, filling a dial meanwhile, then shows the continue prompt
// and returns the level to play when the player continues.
// Children under "parent/bg": "header", "desc", "continue" (labels) and "delay" (a filled image).
#include <cstdint>

#include "core/generic_singleton.h"

namespace engine {
class image;
class text_label;
}  // namespace engine

namespace game {

class weapon_desc_ui : public generic_singleton<weapon_desc_ui> {
public:
    static constexpr float c_delay = 0.75f;

    // ---- found on creation
    engine::text_label* m_header = nullptr;
    engine::text_label* m_desc = nullptr;
    engine::text_label* m_continue = nullptr;
    engine::image* m_delay = nullptr;
    // ---- state
    float m_start_time = 0.0f;

    void awake() override;
    void start() override;      // canvas on, hidden
    void on_enable() override;  // the wait begins
    void update() override;

    // A switch to `_current_weapon` completed: opens the panel (and answers true) the first
    // time that tool is chosen.
    void on_weapon_switch(int32_t _current_weapon, bool& _show_desc_ui);
    // The tool's name, description and the continue prompt.
    void refresh_language_strings(int32_t _weapon_index);
};

namespace help_lib {
// The scene's tool description panel, or null.
inline weapon_desc_ui* get_weapon_desc_ui() { return weapon_desc_ui::get(); }
}  // namespace help_lib

}  // namespace game
