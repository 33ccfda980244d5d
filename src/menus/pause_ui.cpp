/*
 * Runs the pause list as a small state machine. Each on_update call hands the frame's input code
 * to the controls or options screen while m_menu_state says one is open, and otherwise to the
 * list. Moving the cursor starts a short colour fade, and the list takes no input until it ends.
 * Opening a sub-screen deactivates this object, yet on_update must go on being called, because it
 * is also what notices the way back. The labels have to be found in awake before start colours and
 * fills them.
 */
#include "menus/pause_ui.h"

#include "core/gamepad_connection_checker.h"
#include "core/help_lib.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "flow/level_controller.h"
#include "menus/controls_ui.h"
#include "menus/menu_input.h"
#include "menus/options_ui.h"
#include "persistence/game_options.h"
#include "persistence/language_strings.h"

namespace game {

static engine::component_registrar<pause_ui> s_pause_ui_reg{
    "pause_ui", 0, [](engine::fields<pause_ui>& f) {
        f.field("m_disconnect_text", &pause_ui::m_disconnect_text);
        f.field("m_header_text", &pause_ui::m_header_text);
        f.field("m_continue_text", &pause_ui::m_continue_text);
        f.field("m_options_text", &pause_ui::m_options_text);
        f.field("m_controls_text", &pause_ui::m_controls_text);
        f.field("m_quit_text", &pause_ui::m_quit_text);
        f.field("m_fade_start_time", &pause_ui::m_fade_start_time);
        f.field("m_in_fade", &pause_ui::m_in_fade);
        f.field("m_menu_state", &pause_ui::m_menu_state);
    }};

static engine::resources::registrar s_pause_ui_handlers([] {
    engine::register_ui_handler<pause_ui>("Connection", &pause_ui::Connection);
    engine::register_ui_handler<pause_ui>("BackHomepage", &pause_ui::BackHomepage);
});

namespace {
// A null label is skipped, so callers need not check whether the scene has it.
void set_text(engine::text_label* _label, std::string _text) {
    if (_label) _label->set_text(std::move(_text));
}
}  // namespace

void pause_ui::awake() {
    generic_singleton::awake();
    engine::transform& self = object().get_transform();
    m_disconnect_text = help_lib::find_component<engine::text_label>(&self, "parent/disconnect");
    m_header_text = help_lib::find_component<engine::text_label>(&self, "parent/header");
    m_continue_text = help_lib::find_component<engine::text_label>(&self, "parent/continue");
    m_options_text = help_lib::find_component<engine::text_label>(&self, "parent/options");
    m_controls_text = help_lib::find_component<engine::text_label>(&self, "parent/controls");
    m_quit_text = help_lib::find_component<engine::text_label>(&self, "parent/quit");
    // The order must match the c_item_ constants, because on_update compares m_index with them: 0
    // is continue, 3 is quit.
    m_pickwalker = pickwalker<engine::text_label*>({m_continue_text, m_options_text, m_controls_text, m_quit_text}, 0,
                                                   {false, false, false, false});
}

void pause_ui::start() {
    help_lib::enable_canvas_components(&object(), true);
    help_lib::assign_colours_to_menu_items(m_pickwalker);
    refresh_language_strings();
    // Comes last, so the hidden list is already coloured and translated when it is first shown.
    object().set_active(false);
}

void pause_ui::on_enable() {
    gamepad_connection_checker* checker = gamepad_connection_checker::get();
    // Reading the alert uses it up: the flag is cleared here, so the next enable without a new
    // disconnect blanks the line instead of repeating the message.
    if (checker && checker->m_disconnected_alert) {
        checker->m_disconnected_alert = false;
        const language_strings* ls = help_lib::get_language_strings();
        set_text(m_disconnect_text, ls ? ls->m_gamepad_disconnect[game_options::s_language][0] : std::string());
    } else {
        set_text(m_disconnect_text, "");
    }
}

// Blank text also tells refresh_language_strings that no alert is showing.
void pause_ui::on_disable() { set_text(m_disconnect_text, ""); }

void pause_ui::refresh_language_strings() {
    const language_strings* ls = help_lib::get_language_strings();
    // Without a string table the labels keep the text they have.
    if (!ls) return;
    const int32_t lang = game_options::s_language;
    set_text(m_header_text, ls->m_pause_header[lang][0]);
    set_text(m_continue_text, ls->m_pause_menu[lang][0]);
    set_text(m_options_text, ls->m_pause_menu[lang][1]);
    set_text(m_controls_text, ls->m_pause_menu[lang][2]);
    set_text(m_quit_text, ls->m_pause_menu[lang][3]);
    // on_enable has already cleared the checker's flag, so the label's own text is the only sign
    // that the alert is showing. It is translated only then; an empty label stays empty.
    if (m_disconnect_text && !m_disconnect_text->text().empty())
        set_text(m_disconnect_text, ls->m_gamepad_disconnect[lang][0]);
}

// Call it only once the pickwalker has accepted a move; on_update then blends the colours from
// this start time.
void pause_ui::start_new_fade() {
    m_fade_start_time = engine::clock::time();
    m_in_fade = true;
}

void pause_ui::clear_disconnect_alert() {
    if (gamepad_connection_checker* checker = gamepad_connection_checker::get()) checker->m_disconnected_alert = false;
}

// The shared way back from both sub-screens. The colours are assigned afresh after the cursor is
// forced, as no fade runs to bring them to the new item.
void pause_ui::return_to_list(int32_t _item) {
    object().set_active(true);
    m_pickwalker.force_current(_item);
    help_lib::assign_colours_to_menu_items(m_pickwalker);
    m_menu_state = c_state_list;
}

void pause_ui::on_update(int32_t _input, engine::camera* _cam_3d, engine::raw_image* _raw_image_3d,
                         engine::camera* _cam_2d, engine::raw_image* _raw_image_2d, bool& _unpause) {
    // Reset on each call, so the caller sees true only for the call in which play resumes.
    _unpause = false;
    // The sub-screen gets the input first, then the same code is tested here for leaving. The
    // return keeps that code from also working the list underneath.
    if (m_menu_state == c_state_controls) {
        controls_ui* controls = help_lib::get_controls_ui();
        if (controls) controls->on_update(_input);
        if (!m_in_fade && (_input == menu_input::c_back || _input == menu_input::c_select)) return_to_list(c_item_controls);
        return;
    }
    if (m_menu_state == c_state_options) {
        options_ui* options = help_lib::get_options_ui();
        // Whether the options' own cursor is fading, before this frame's input moves it.
        const bool options_fading = options && options->m_in_fade;
        // Sampled before on_update, which may move the cursor. Otherwise a select could be judged
        // by a row the player had not yet been on.
        const bool on_back = options && options->m_main_pickwalk.m_index == options_ui::c_row_back;
        if (options) options->on_update(_input, _cam_3d, _raw_image_3d, _cam_2d, _raw_image_2d);
        // Back leaves from any row, select only from the back row. If the options screen is
        // missing, both flags are false, so back still returns to the list.
        if (!options_fading && (_input == menu_input::c_back || (_input == menu_input::c_select && on_back))) {
            if (options) options->object().set_active(false);
            // The language may have been changed in the options, so the list is translated again
            // before it reappears.
            refresh_language_strings();
            return_to_list(c_item_options);
        }
        return;
    }

    if (m_in_fade) {
        // With a fade time of 0.1 s, 0.04 s after the move t is 0.4; a long frame at 0.15 s clamps
        // to 1.
        const float t = engine::math::clamp01((engine::clock::time() - m_fade_start_time) / c_fade_time);
        // m_in_fade is handed to the helper because nothing else in this class sets it back to
        // false; the list stays locked until it does.
        help_lib::pickwalk_text_colour_fade(m_pickwalker, help_lib::s_ui_text_default_col,
                                            help_lib::s_ui_text_highlight_col, t, m_in_fade);
        return;
    }
    switch (_input) {
        case menu_input::c_down:
            // The fade starts only if the pickwalker reports that a move began.
            if (m_pickwalker.start_new_pickwalk_down()) start_new_fade();
            break;
        case menu_input::c_up:
            if (m_pickwalker.start_new_pickwalk_up()) start_new_fade();
            break;
        case menu_input::c_back:
        case menu_input::c_start:
            _unpause = true;
            object().set_active(false);
            break;
        case menu_input::c_select:
            switch (m_pickwalker.m_index) {
                case c_item_continue:
                    _unpause = true;
                    clear_disconnect_alert();
                    object().set_active(false);
                    engine::log("继续");
                    break;
                case c_item_options:
                    // The state changes only when the options screen exists; otherwise the list
                    // stays active and usable.
                    if (options_ui* options = help_lib::get_options_ui()) {
                        object().set_active(false);
                        options->object().set_active(true);
                        options->reset_cursors(0);
                        m_menu_state = c_state_options;
                    }
                    break;
                case c_item_controls:
                    if (controls_ui* controls = help_lib::get_controls_ui()) {
                        object().set_active(false);
                        // Its labels are refreshed before it is shown, so they follow the current
                        // language.
                        controls->refresh_language_strings();
                        controls->object().set_active(true);
                        m_menu_state = c_state_controls;
                    }
                    break;
                case c_item_quit:
                    set_enabled(false);
                    engine::runtime::get().load_scene("main_menu_scene");
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

// A touch button has no _unpause to set, so this puts the level controller into its play state
// directly.
void pause_ui::Connection() {
    if (level_controller* lc = help_lib::get_level_controller()) lc->m_game_state = level_controller::c_play_state;
    clear_disconnect_alert();
    object().set_active(false);
    engine::log("继续");
}

// Does the same as the quit item, without depending on the cursor or the menu state.
void pause_ui::BackHomepage() {
    set_enabled(false);
    engine::runtime::get().load_scene("main_menu_scene");
}

}  // namespace game
