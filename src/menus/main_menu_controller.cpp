/*
 * Runs the main menu as a state machine: it waits for the opening fade, then serves the list, from
 * which the options, controls and new-game screens open and to which they return through
 * return_to_list. Each frame one input goes to the current state, while the registered button
 * handlers make the same kinds of transition from clicks. Loading a scene or quitting disables the
 * component, which also makes the handlers ignore further presses. The saved step decides whether
 * continue is unlocked and whether a new game asks first.
 */
#include "menus/main_menu_controller.h"

#include <string>

#include "audio/audio_controller.h"
#include "audio/music_player.h"
#include "core/help_lib_display.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_menu.h"
#include "core/help_lib_services.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "menus/controls_ui.h"
#include "menus/fade_from_black_graphic.h"
#include "menus/menu_input.h"
#include "menus/new_game_ui.h"
#include "menus/options_ui.h"
#include "persistence/game_options.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"

namespace game {

static engine::component_registrar<main_menu_controller> s_main_menu_controller_reg{
    "main_menu_controller", 0, [](engine::fields<main_menu_controller>& f) {
        f.field("m_main_menu_ui", &main_menu_controller::m_main_menu_ui);
        f.field("m_continue_text", &main_menu_controller::m_continue_text);
        f.field("m_new_game_text", &main_menu_controller::m_new_game_text);
        f.field("m_options_text", &main_menu_controller::m_options_text);
        f.field("m_controls_text", &main_menu_controller::m_controls_text);
        f.field("m_credits_text", &main_menu_controller::m_credits_text);
        f.field("m_quit_text", &main_menu_controller::m_quit_text);
        f.field("m_cam_2d", &main_menu_controller::m_cam_2d);
        f.field("m_raw_image_2d", &main_menu_controller::m_raw_image_2d);
        f.field("m_fade_start_time", &main_menu_controller::m_fade_start_time);
        f.field("m_in_fade", &main_menu_controller::m_in_fade);
        f.field("m_menu_state", &main_menu_controller::m_menu_state);
        f.field("m_stick_in_use", &main_menu_controller::m_stick_in_use);
    }};

// Each handler is bound to a string that is independent of the method's name, so renaming a method
// must leave its string alone.
static engine::resources::registrar s_main_menu_handlers{[] {
    engine::register_ui_handler<main_menu_controller>("LoadGame", &main_menu_controller::LoadGame);
    engine::register_ui_handler<main_menu_controller>("NewGame", &main_menu_controller::NewGame);
    engine::register_ui_handler<main_menu_controller>("NewGamePlane", &main_menu_controller::NewGamePlane);
    engine::register_ui_handler<main_menu_controller>("Close", &main_menu_controller::Close);
    engine::register_ui_handler<main_menu_controller>("click_options", &main_menu_controller::click_options);
    engine::register_ui_handler<main_menu_controller>("click_controls", &main_menu_controller::click_controls);
    engine::register_ui_handler<main_menu_controller>("click_quit", &main_menu_controller::click_quit);
}};

namespace {

// Does nothing without a current runtime. LoadGame and NewGamePlane still have work to do after
// calling this, so it has to return to them.
void load(const char* _scene) {
    if (engine::runtime* rt = engine::runtime::current()) rt->load_scene(_scene);
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void main_menu_controller::awake() {
    m_main_menu_ui = engine::find_object("/menu_ui");
    const engine::transform* ui = m_main_menu_ui ? &m_main_menu_ui->get_transform() : nullptr;
    m_continue_text = help_lib::find_component<engine::text_label>(ui, "parent/continue");
    m_new_game_text = help_lib::find_component<engine::text_label>(ui, "parent/new_game");
    m_options_text = help_lib::find_component<engine::text_label>(ui, "parent/options");
    m_controls_text = help_lib::find_component<engine::text_label>(ui, "parent/controls");
    m_credits_text = help_lib::find_component<engine::text_label>(ui, "parent/credits");
    m_quit_text = help_lib::find_component<engine::text_label>(ui, "parent/quit");
    // The order must match the c_item_ constants and the entries of m_main_menu, because the same
    // index is used for all of them. The cursor begins on new game, and credits, the fifth item,
    // begins locked.
    m_mm_pickwalk = pickwalker<engine::text_label*>(
        {m_continue_text, m_new_game_text, m_options_text, m_controls_text, m_credits_text, m_quit_text},
        c_item_new_game, {false, false, false, false, true, false});
    m_cam_2d = help_lib::find_component<engine::camera>("/2d_camera");
    m_raw_image_2d = help_lib::find_component<engine::raw_image>("/blit_canvas/ui");
}

void main_menu_controller::start() {
    // Continue needs something to continue.
    m_mm_pickwalk.m_locked[c_item_continue] = current_step() == 0;
    // At step 0 the cursor stays on new game, where awake put it.
    if (!m_mm_pickwalk.m_locked[c_item_continue]) m_mm_pickwalk.force_current(c_item_continue);

    options_ui* options = help_lib::get_options_ui();
    // Applied before the texts are set, since those are picked by game_options::s_language; a
    // language changed later needs set_item_texts again.
    if (options) options->apply_game_options(nullptr, nullptr, m_cam_2d, m_raw_image_2d);

    set_item_texts();
    if (options) options->refresh_language_strings();

    m_in_fade = false;
    m_menu_state = c_state_wait_fade;
    help_lib::enable_canvas_components(m_main_menu_ui, true);
    help_lib::assign_colours_to_menu_items(m_mm_pickwalk);
    // The fade's own awake sets its duration to 1, so this belongs in start, where that can no
    // longer overwrite it.
    if (fade_from_black_graphic* fade = help_lib::get_fade_from_black()) fade->m_fade_time_max = c_fade_from_black_time;
    m_stick_in_use = false;

    if (engine::game_object* music = engine::find_object("/music")) {
        auto* player = music->get_component<music_player>();
        auto* track = music->get_component<audio_controller>();
        if (player && track) player->play(track, 0.0f);
    }
}

void main_menu_controller::update() { on_update_menu(menu_input::get_menu_input(m_stick_in_use, false)); }

// ---------------------------------------------------------------- the menu

void main_menu_controller::on_update_menu(int32_t _input) {
    // Each state returns after handling the input, so the confirm that opens a screen is not also
    // seen by that screen in the same frame.
    switch (m_menu_state) {
        case c_state_wait_fade: {
            fade_from_black_graphic* fade = help_lib::get_fade_from_black();
            // A scene without the fade goes straight to the list. Input that arrives during the
            // wait is dropped, including that of the frame that ends it.
            if (!fade || fade->m_is_finished) {
                if (fade) fade->object().set_active(false);
                m_menu_state = c_state_list;
            }
            return;
        }
        case c_state_list:
            if (m_in_fade) {
                // Progress is elapsed time over c_fade_time, clamped so that a long frame cannot
                // overshoot the highlight colour. The list takes no input until m_in_fade is
                // cleared, and nothing else in this branch does that.
                const float t = engine::math::clamp01((engine::clock::time() - m_fade_start_time) / c_fade_time);
                help_lib::pickwalk_text_colour_fade(m_mm_pickwalk, help_lib::s_ui_text_default_col,
                                                    help_lib::s_ui_text_highlight_col, t, m_in_fade);
                return;
            }
            if (_input == menu_input::c_up || _input == menu_input::c_down) {
                const bool moved = _input == menu_input::c_up ? m_mm_pickwalk.start_new_pickwalk_up()
                                                              : m_mm_pickwalk.start_new_pickwalk_down();
                // If the cursor had nowhere to go, no fade starts and the next frame's input is
                // taken as usual.
                if (moved) {
                    m_fade_start_time = engine::clock::time();
                    m_in_fade = true;
                }
            } else if (_input == menu_input::c_select) {
                act_on_item(m_mm_pickwalk.m_index);
            }
            return;
        case c_state_options: {
            options_ui* options = help_lib::get_options_ui();
            // Whether the options' own cursor was fading before this frame's input moved it.
            const bool options_fading = options && options->m_in_fade;
            // This too is read before on_update, which may move the cursor, so that a confirm is
            // judged by the row it was pressed on.
            const bool on_back = options && options->m_main_pickwalk.m_index == options_ui::c_row_back;
            if (options) options->on_update(_input, nullptr, nullptr, m_cam_2d, m_raw_image_2d);
            // Back is ignored while the options' cursor was fading, so leaving then takes another
            // press.
            if (!options_fading && (_input == menu_input::c_back || (_input == menu_input::c_select && on_back))) {
                if (options) options->object().set_active(false);
                // The list is relabelled before it reappears, in case the language was changed in
                // the options.
                set_item_texts();
                return_to_list(c_item_options);
            }
            return;
        }
        case c_state_controls: {
            controls_ui* controls = help_lib::get_controls_ui();
            if (controls) controls->on_update(_input);
            // The page hides itself on these same two inputs but does not report it, so the test
            // is repeated here to bring the list back. Another closing input would have to be
            // added in both places.
            if (_input == menu_input::c_back || _input == menu_input::c_select) {
                if (controls) controls->object().set_active(false);
                return_to_list(c_item_controls);
            }
            return;
        }
        case c_state_new_game: {
            new_game_ui* question = help_lib::get_new_game_ui();
            const bool question_fading = question && question->m_in_fade;
            // The answer is noted before the question handles the input and can move its cursor. A
            // missing question counts as cancel, so progress is not erased without an explicit
            // confirm.
            const int32_t answer = question ? question->m_pickwalker.m_index : new_game_ui::c_answer_cancel;
            if (question) question->on_update_menu(_input);
            if (question_fading) return;
            if (_input == menu_input::c_select && answer == new_game_ui::c_answer_confirm) {
                // The defaults are written before the scene changes; reset_progress also disables
                // the menu, so this branch cannot run twice.
                reset_progress();
                load(c_new_game_scene);
            } else if (_input == menu_input::c_back ||
                       (_input == menu_input::c_select && answer == new_game_ui::c_answer_cancel)) {
                if (question) question->object().set_active(false);
                return_to_list(c_item_new_game);
            }
            return;
        }
        default: return;
    }
}

// Shared by the confirm input and the click handlers. It does not check the menu state itself, so
// callers must make sure that the list is taking input.
void main_menu_controller::act_on_item(int32_t _item) {
    switch (_item) {
        case c_item_continue:
            set_enabled(false);
            engine::log("继续游戏");
            load(c_loading_scene);
            break;
        case c_item_new_game:
            // Any step other than 0 is progress that could be lost, so the question comes first;
            // at step 0 the game begins at once.
            if (current_step() != 0) {
                open_new_game_question();
            } else {
                reset_progress();
                engine::log("新的游戏");
                load(c_new_game_scene);
            }
            break;
        case c_item_options:
            if (options_ui* options = help_lib::get_options_ui()) {
                // The list is hidden only once the options screen is known to exist. Without one
                // the item does nothing and the state stays on the list, so the player is never
                // left with neither.
                if (m_main_menu_ui) m_main_menu_ui->set_active(false);
                options->object().set_active(true);
                options->reset_cursors(0);
                options->refresh_options_menu();
                m_menu_state = c_state_options;
                engine::log("sssss");
            }
            break;
        case c_item_controls:
            if (controls_ui* controls = help_lib::get_controls_ui()) {
                if (m_main_menu_ui) m_main_menu_ui->set_active(false);
                controls->refresh_language_strings();
                controls->object().set_active(true);
                m_menu_state = c_state_controls;
            }
            break;
        case c_item_quit:
            set_enabled(false);
            help_lib::shutdown_game();
            break;
        default: break;  // credits are locked
    }
}

// Puts the cursor on the item that led to the closed screen. NewGame can open the question while
// the list's cursor is still fading, so m_in_fade is cleared here to keep that old fade from
// resuming.
void main_menu_controller::return_to_list(int32_t _item) {
    if (m_main_menu_ui) m_main_menu_ui->set_active(true);
    m_mm_pickwalk.force_current(_item);
    help_lib::assign_colours_to_menu_items(m_mm_pickwalk);
    m_in_fade = false;
    m_menu_state = c_state_list;
}

// The cursor is placed on cancel, so that a second quick confirm keeps the saved progress. Colours
// and the fade flag are reset as well, because the question may have been closed in the middle of
// a fade. Without a question screen nothing happens and the list stays open.
void main_menu_controller::open_new_game_question() {
    new_game_ui* question = help_lib::get_new_game_ui();
    if (!question) return;
    if (m_main_menu_ui) m_main_menu_ui->set_active(false);
    question->m_pickwalker.force_current(new_game_ui::c_answer_cancel);
    help_lib::assign_colours_to_menu_items(question->m_pickwalker);
    question->m_in_fade = false;
    question->refresh_language_strings();
    question->object().set_active(true);
    m_menu_state = c_state_new_game;
}

// Nothing in this class enables the component again, so a caller must go on to load a scene. The
// defaults are set before writing; the other way round the old progress would be saved. Without
// persistent data there is nothing to reset.
void main_menu_controller::reset_progress() {
    set_enabled(false);
    if (persistent_data* pd = help_lib::get_persistent_data()) {
        pd->set_default_values();
        pd->write_p_file();
    }
}

// s_language is used directly as the row, so it must be a valid index into m_main_menu. Without a
// string table the labels keep their current text.
void main_menu_controller::set_item_texts() {
    const language_strings* ls = help_lib::get_language_strings();
    if (!ls) return;
    const int32_t lang = game_options::s_language;
    engine::text_label* items[] = {m_continue_text, m_new_game_text, m_options_text,
                                   m_controls_text, m_credits_text,  m_quit_text};
    for (int32_t i = 0; i < 6; ++i)
        if (items[i]) items[i]->set_text(ls->m_main_menu[lang][i]);
}

// Gives the keys Property0 to Property3 the same starting amount, replacing what was stored there,
// and saves once after all four are set.
void main_menu_controller::store_new_game_allowances() {
    for (int i = 0; i < 4; ++i) engine::prefs::set_int("Property" + std::to_string(i), c_new_game_allowance);
    engine::prefs::save();
}

// 0 means no progress. Missing persistent data gives 0 as well, which locks continue and lets a
// new game start without asking.
int32_t main_menu_controller::current_step() {
    const persistent_data* pd = help_lib::get_persistent_data();
    return pd ? pd->m_seq : 0;
}

// ---------------------------------------------------------------- touch and mouse

// Buttons only act while the list itself takes input (not behind the fade from black, nor
// under a screen that is open on top).
void main_menu_controller::LoadGame() {
    if (!enabled() || m_menu_state != c_state_list) return;
    set_enabled(false);
    load(c_loading_scene);
    // Step 0 is accepted here, although the list locks continue in that case: the same loading
    // scene is requested, and the new-game amounts are stored as well.
    if (current_step() != 0) {
        engine::log("继续游戏");
    } else {
        engine::log("新的游戏");
        store_new_game_allowances();
    }
}

void main_menu_controller::NewGame() {
    if (!enabled() || m_menu_state != c_state_list) return;
    if (current_step() != 0) {
        open_new_game_question();
        return;
    }
    // Only step 0 gets this far, so the reset discards no progress. The amounts are stored before
    // the scene is requested.
    reset_progress();
    engine::log("新的游戏");
    store_new_game_allowances();
    load(c_new_game_scene);
}

// Acts only while the question is open and counts as a confirm wherever the question's own cursor
// stands.
void main_menu_controller::NewGamePlane() {
    if (!enabled() || m_menu_state != c_state_new_game) return;
    if (new_game_ui* question = help_lib::get_new_game_ui()) question->object().set_active(false);
    reset_progress();
    load(c_new_game_scene);
    // This wipes all preferences, so the new-game amounts have to be stored after it; in the other
    // order they would be lost.
    engine::prefs::delete_all();
    store_new_game_allowances();
}

// The click counterpart of answering cancel: the question closes, the list returns with the cursor
// on new game, and nothing is reset.
void main_menu_controller::Close() {
    if (!enabled() || m_menu_state != c_state_new_game) return;
    if (new_game_ui* question = help_lib::get_new_game_ui()) question->object().set_active(false);
    return_to_list(c_item_new_game);
}

// Like the confirm input, and unlike LoadGame and NewGame, this waits for the cursor's fade to
// end. The cursor itself is not moved here; return_to_list places it on options when the screen
// closes.
void main_menu_controller::click_options() {
    if (enabled() && m_menu_state == c_state_list && !m_in_fade) act_on_item(c_item_options);
}

void main_menu_controller::click_controls() {
    if (enabled() && m_menu_state == c_state_list && !m_in_fade) act_on_item(c_item_controls);
}

// Quitting asks no question: act_on_item disables the menu and shuts the game down.
void main_menu_controller::click_quit() {
    if (enabled() && m_menu_state == c_state_list && !m_in_fade) act_on_item(c_item_quit);
}

}  // namespace game
