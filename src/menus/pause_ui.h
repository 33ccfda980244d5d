#pragma once
// pause_ui: the in-game pause screen: continue, options, controls, quit. The level controller
// opens it (cursor on continue) and passes it the menu input code each frame until it reports
// unpause. From it the options and controls screens open on top; it also carries the touch
// buttons Connection (resume after a gamepad disconnect) and BackHomepage.
//
// Labels under the child "parent": "disconnect", "header", "continue", "options", "controls",
// "quit". It starts hidden.
#include <cstdint>

#include "core/generic_singleton.h"
#include "core/pickwalker.h"

namespace engine {
class camera;
class raw_image;
class text_label;
}  // namespace engine

namespace game {

class pause_ui : public generic_singleton<pause_ui> {
public:
    static constexpr int32_t c_item_continue = 0;
    static constexpr int32_t c_item_options = 1;
    static constexpr int32_t c_item_controls = 2;
    static constexpr int32_t c_item_quit = 3;
    // m_menu_state: the list, or the sub-screen open on top.
    static constexpr int32_t c_state_list = 0;
    static constexpr int32_t c_state_options = 1;
    static constexpr int32_t c_state_controls = 2;
    static constexpr float c_fade_time = 0.1f;

    // ---- found on creation
    engine::text_label* m_disconnect_text = nullptr;
    engine::text_label* m_header_text = nullptr;
    engine::text_label* m_continue_text = nullptr;
    engine::text_label* m_options_text = nullptr;
    engine::text_label* m_controls_text = nullptr;
    engine::text_label* m_quit_text = nullptr;
    pickwalker<engine::text_label*> m_pickwalker;  // [continue, options, controls, quit]

    // ---- state
    float m_fade_start_time = 0.0f;
    bool m_in_fade = false;
    int32_t m_menu_state = c_state_list;

    // ---- life cycle
    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;

    // ---- the screen
    // One frame with this frame's menu input code; sets `_unpause` when play should resume.
    void on_update(int32_t _input, engine::camera* _cam_3d, engine::raw_image* _raw_image_3d,
                   engine::camera* _cam_2d, engine::raw_image* _raw_image_2d, bool& _unpause);
    void refresh_language_strings();
    void start_new_fade();

    // ---- touch buttons
    // Resume play after a gamepad disconnect.
    void Connection();
    // Leave for the main menu.
    void BackHomepage();

private:
    // Shows the list again with the cursor on `_item`.
    void return_to_list(int32_t _item);
    void clear_disconnect_alert();
};

namespace help_lib {
// The scene's pause screen, or null.
inline pause_ui* get_pause_ui() { return pause_ui::get(); }
}  // namespace help_lib

}  // namespace game
