/*
 * Drives the scenes outside a stage by tapping keys according to which scene names are loaded. The
 * main menu is checked first and steered from its state, cursor and answer; loading and start-up
 * scenes are waited out; whatever else is loaded gets a repeated enter. Each call also releases
 * the fire button.
 */
#include "autoplay/scene_drivers.h"

#include "autoplay/perception.h"
#include "menus/main_menu_controller.h"
#include "menus/new_game_ui.h"

namespace game::autoplay {

namespace in = engine::input;

namespace {
bool has(const std::string& _scenes, const char* _name) { return _scenes.find(_name) != std::string::npos; }
}  // namespace

void scene_driver::update(const std::string& _scenes, controls& _c, double _now) {
    _c.fire(false);
    // Limits the tap rate with one timestamp shared by every key, so a down at 10.0 also holds
    // back an enter until 10.4. A refused press is dropped, not queued; the next frame decides
    // afresh from what the menu then shows.
    auto press = [&](in::key _k, double _every) {
        if (_now - m_last_press < _every) return;
        _c.tap(_k);
        m_last_press = _now;
    };
    if (has(_scenes, "main_menu_scene")) {
        const menu_view m = read_main_menu();
        if (!m.m_present) return;
        // Packs the three readings into one number so that a single comparison spots a change:
        // state 1, item 2, answer 0 gives 120.
        const int key = m.m_state * 100 + m.m_item * 10 + m.m_answer;
        if (key != m_last_menu) {
            m_last_menu = key;
            m_last_progress = _now;
        }
        switch (m.m_state) {
            case main_menu_controller::c_state_list:
                m_doing = "choosing new game in the main menu";
                if (m.m_item < main_menu_controller::c_item_new_game) press(in::key::down, 0.4);
                else if (m.m_item > main_menu_controller::c_item_new_game) press(in::key::up, 0.4);
                else press(in::key::enter, 0.4);
                break;
            case main_menu_controller::c_state_new_game:
                m_doing = "confirming the new game";
                if (m.m_answer != new_game_ui::c_answer_confirm) press(in::key::left, 0.4);
                else press(in::key::enter, 0.4);
                break;
            case main_menu_controller::c_state_wait_fade: m_doing = "waiting for the main menu"; break;
            default:
                m_doing = "closing a menu screen";
                press(in::key::escape, 0.6);
                break;
        }
        return;
    }
    if (has(_scenes, "loading_screen_scene") || has(_scenes, "startup_scene")) {
        m_doing = "waiting for the next scene";
        return;
    }
    m_doing = "continuing past the dialogue";
    press(in::key::enter, 0.6);
}

}  // namespace game::autoplay
