#pragma once
// controls_ui: a static page of the four basic controls (move, look, switch tool, use tool),
// opened from the main menu or the pause screen; back or confirm closes it. Labels: "header",
// "parent/move", "parent/look", "parent/switch", "parent/use", "back". It starts hidden.
#include <array>
#include <cstdint>

#include "core/generic_singleton.h"

namespace engine {
class text_label;
}

namespace game {

class controls_ui : public generic_singleton<controls_ui> {
public:
    // ---- found on creation
    engine::text_label* m_header = nullptr;
    std::array<engine::text_label*, 4> m_text{};  // move, look, switch, use
    engine::text_label* m_back = nullptr;

    void awake() override;
    void start() override;

    void refresh_language_strings();
    // Back (6) or confirm (1) hides the page.
    void on_update(int32_t _input);
};

namespace help_lib {
// The scene's controls screen, or null.
inline controls_ui* get_controls_ui() { return controls_ui::get(); }
}  // namespace help_lib

}  // namespace game
