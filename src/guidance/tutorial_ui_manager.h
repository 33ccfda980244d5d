#pragma once
// tutorial_ui_manager: the stage's tutorial panels and triggers. A trigger reports its step; the
// manager fills the panel for the devices the player has (a gamepad first, else a keyboard, else
// a touch screen) with the step's text and picture, and shows it.
//
// Scene data: the panels "/tutorial_move_kb_ui", "/tutorial_move_gp_ui" and (touch screens)
// "/tutorial_move_touch_ui", each with a tutorial_ui; the tutorial triggers of the stage. All
// are active when the scene is built; the manager hides them when the scene starts.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/generic_singleton.h"

namespace engine {
struct sprite;
}

namespace game {

class tutorial_ui;
class tutorial_trigger;

class tutorial_ui_manager : public generic_singleton<tutorial_ui_manager> {
public:
    // The picture sets, in step order.
    static constexpr int c_keyboard_set = 0;
    static constexpr int c_gamepad_set = 1;
    static constexpr int c_touch_set = 2;
    // The touch-screen lines of each step, written into the gamepad panel's second line (and
    // shown as the touch panel's text).
    static const char* const c_touch_instructions[5];

    tutorial_ui* m_kb_ui = nullptr;     // "/tutorial_move_kb_ui"
    tutorial_ui* m_gp_ui = nullptr;     // "/tutorial_move_gp_ui"
    tutorial_ui* m_touch_ui = nullptr;  // "/tutorial_move_touch_ui" (optional)
    // [set][step]: "sprites/kb_move_sprite" .. "sprites/gp_use_sprite", "sprites/touch_..."
    std::array<std::array<std::shared_ptr<engine::sprite>, 4>, 3> m_sprites{};
    std::vector<tutorial_trigger*> m_triggers;

    void awake() override;  // the pictures, the panels and the (still active) triggers
    void start() override;  // the panels' canvases on, the panels hidden

    // A trigger of step `_index` was entered.
    void on_tutorial_trigger(int32_t _index);
    // The stage fades out.
    void hide_all_uis();
    // Play begins: every trigger wakes.
    void enable_all_triggers();

    // Which panel the devices present ask for: 0 keyboard, 1 gamepad, 2 touch, -1 none. A
    // gamepad fed only by the on-screen controls counts as the touch screen.
    static int32_t variant_for_devices();
};

namespace help_lib {
inline tutorial_ui_manager* get_tutorial_manager() { return tutorial_ui_manager::get(); }
}  // namespace help_lib

}  // namespace game
