/*
 * Runs one stage as a state machine: update() hands each frame to the handler of the current
 * state, and the handlers move the state on. The scene count opens the fade-in, the finished fade
 * opens play, and play leads to pause, to the wait behind a panel or to the fade-out. During play
 * a tool request passes through a timed switch before the tool changes hands. The ailment list
 * fills while the stage runs and is counted once, in end_stage(), which stores the result, moves
 * the sequence one step on and loads the next scene.
 */
#include "flow/level_controller.h"

#include <algorithm>
#include <string>

#include "audio/music_player.h"
#include "core/gamepad_connection_checker.h"
#include "core/help_lib.h"
#include "persistence/help_lib_level.h"
#include "persistence/help_lib_options.h"
#include "core/pickwalker.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "flow/level_links.h"
#include "menus/fade_from_black_graphic.h"
#include "menus/fade_to_black_graphic.h"
#include "menus/menu_input.h"
#include "menus/options_ui.h"
#include "menus/pause_ui.h"
#include "persistence/persistent_data.h"
#include "probe/gameplay_camera.h"
#include "publishing/event_center.h"

namespace game {

namespace in = engine::input;

// Constructing this static object is what registers the component; nothing else here refers to it.
static engine::component_registrar<level_controller> s_level_controller_reg{
    "level_controller", 0, [](engine::fields<level_controller>& f) {
        f.field("m_game_state", &level_controller::m_game_state);
        f.field("m_cam_3d", &level_controller::m_cam_3d);
        f.field("m_cam_2d", &level_controller::m_cam_2d);
        f.field("m_raw_image_3d", &level_controller::m_raw_image_3d);
        f.field("m_raw_image_2d", &level_controller::m_raw_image_2d);
        f.field("m_current_weapon", &level_controller::m_current_weapon);
        f.field("m_next_weapon", &level_controller::m_next_weapon);
        f.field("m_switching_weapons", &level_controller::m_switching_weapons);
        f.field("m_weapon_switch_timer", &level_controller::m_weapon_switch_timer);
        f.field("m_stick_in_use", &level_controller::m_stick_in_use);
        f.field("m_timer", &level_controller::m_timer);
        f.field("m_ailments", &level_controller::m_ailments);
        f.field("m_ultra_bad", &level_controller::m_ultra_bad);
    }};

namespace {

engine::runtime& rt() { return engine::runtime::get(); }

// Gives null both when the object is missing and when it lacks the component, so the pointers
// stored in awake() may be null.
template <class C>
C* find_on(std::string_view _path) {
    engine::game_object* go = engine::find_object(_path);
    return go ? go->get_component<C>() : nullptr;
}

void set_active(engine::game_object* _go, bool _active) {
    if (_go) _go->set_active(_active);
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void level_controller::awake() {
    generic_singleton::awake();
    m_cam_3d = find_on<engine::camera>("/3d_camera");
    m_cam_2d = find_on<engine::camera>("/2d_camera");
    m_raw_image_3d = find_on<engine::raw_image>("/render_canvas/3d_raw_image");
    m_raw_image_2d = find_on<engine::raw_image>("/render_canvas/2d_raw_image");
    m_ailments.clear();
}

// One loaded scene means that the base scene was opened alone and the other two must be fetched.
// With more than one present, loading is skipped and the stage goes straight to its fade-in.
void level_controller::start() {
    if (fade_from_black_graphic* fade = help_lib::get_fade_from_black()) fade->m_fade_time_max = c_fade_in_time;
    if (options_ui* options = help_lib::get_options_ui()) {
        options->apply_game_options(m_cam_3d, m_raw_image_3d, m_cam_2d, m_raw_image_2d);
        options->refresh_language_strings();
    }
    m_current_weapon = help_lib::c_weapon_none;
    m_next_weapon = -1;
    if (rt().scene_count() == 1) {
        // The base scene came alone: bring in its stage and the scan-result scene.
        m_game_state = c_wait_for_scene_load;
        // Column 1 of the sequence row names the stage scene. end_stage() uses column 0 as the
        // scene to load and column 2 as the level number. at() throws if the row has no column 1.
        rt().load_scene(help_lib::get_level_sequence().at(1), engine::load_mode::additive);
        start_routine(load_scn());
    } else {
        engine::log("no scene load needed");
        m_game_state = c_fade_in_state;
    }
    m_ultra_bad = false;
}

void level_controller::on_destroy() {
    generic_singleton::on_destroy();
    m_ailments.clear();
}

// Loads one scene at a time, each wait ending on an exact scene count: 2 with the stage, 3 with
// the scan result. update() watches for the same 3 to leave the loading state, so a change in the
// number of scenes must be made in c_stage_scene_count as well.
engine::routine level_controller::load_scn() {
    while (engine::runtime::get().scene_count() != 2) co_await engine::next_frame();
    engine::runtime::get().load_scene("scan_result_scene", engine::load_mode::additive);
    while (engine::runtime::get().scene_count() != c_stage_scene_count) co_await engine::next_frame();
}

void level_controller::update() {
    switch (m_game_state) {
        case c_wait_for_scene_load:
            if (rt().scene_count() == c_stage_scene_count) {
                engine::log("scene loaded");
                m_game_state = c_fade_in_state;
            }
            break;
        case c_fade_in_state: fade_in_update(); break;
        case c_play_state:
            // The pause test comes first and ends the frame, so neither the probe nor the tool
            // moves in the frame that opens the menu. The probe then runs before the tool.
            if (pause_check()) break;
            if (gameplay_camera* cam = help_lib::get_gameplay_camera()) cam->on_update();
            weapon_switch_update();
            break;
        case c_pause_state: pause_update(); break;
        case c_wait_state: break;
        case c_fade_out_state: fade_out_update(); break;
        default: break;
    }
}

void level_controller::fixed_update() {
    if (m_game_state != c_play_state) return;
    if (gameplay_camera* cam = help_lib::get_gameplay_camera()) cam->on_fixed_update();
}

// ---------------------------------------------------------------- states

void level_controller::fade_in_update() {
    fade_from_black_graphic* fade = help_lib::get_fade_from_black();
    // Without a fade graphic there is nothing to wait for.
    if (fade && !fade->m_is_finished) return;
    // Triggers are enabled only here, once the picture is clear and just before play begins.
    if (fade) fade->object().set_active(false);
    level_links::enable_all_triggers();
    m_game_state = c_play_state;
}

bool level_controller::pause_check() {
    bool requested = false;
    // A connected gamepad takes precedence: Escape is read only when there is none.
    if (in::gamepad_present())
        requested = in::gamepad_pressed(in::gamepad_button::start) || in::gamepad_pressed(in::gamepad_button::select);
    else if (in::keyboard_present())
        requested = in::key_pressed(in::key::escape);
    // The lost-gamepad alert asks for a pause whatever device is present, in addition to the
    // buttons above.
    if (gamepad_connection_checker* checker = gamepad_connection_checker::get())
        requested = requested || checker->m_disconnected_alert;
    if (!requested) return false;

    if (pause_ui* pause = help_lib::get_pause_ui()) {
        pause->object().set_active(true);
        // The first entry is made current before the colours are assigned, because that call works
        // from the same pickwalker.
        pause->m_pickwalker.force_current(0);
        help_lib::assign_colours_to_menu_items(pause->m_pickwalker);
    }
    level_links::on_game_pause(m_current_weapon);
    // The state changes even when no pause screen was found; pause_update() then returns to play
    // on the next frame.
    m_game_state = c_pause_state;
    return true;
}

void level_controller::pause_update() {
    const int32_t code = menu_input::get_menu_input(m_stick_in_use, true);
    // Starts false each frame, and the menu reports through it that play should go on. The cameras
    // and images are handed over as well, so the menu can work on them while the stage is paused.
    bool unpause = false;
    if (pause_ui* pause = help_lib::get_pause_ui())
        pause->on_update(code, m_cam_3d, m_raw_image_3d, m_cam_2d, m_raw_image_2d, unpause);
    else
        // A base scene without its pause screen cannot be left paused.
        unpause = true;
    if (unpause) m_game_state = c_play_state;
}

// ---------------------------------------------------------------- tools

int32_t level_controller::read_weapon_request() {
    // Not a pure query: a d-pad choice also raises an event, so call this once per frame. A
    // request for the tool already in hand is ignored by the direct choices, and cycling always
    // gives a different tool.
    const int32_t current = m_current_weapon;
    auto use_event = [](int _slot) {
        publishing::EventCenter::Instance().TriggerEventListener<int>(publishing::c_event_use_property, _slot);
    };
    // Tools are numbered 1 to 5, so the digits left over, 0 and 6 to 9, all mean empty hands.
    auto tool_zero_key = [] {
        for (in::key k : {in::key::d0, in::key::d6, in::key::d7, in::key::d8, in::key::d9})
            if (in::key_pressed(k)) return true;
        return false;
    };

    int32_t request = -1;
    if (in::gamepad_present()) {
        // Cycling is worked out first and the chain below may replace it. East with tool 5 in hand
        // asks for 0; if north is pressed in the same frame, the scanner is asked for instead,
        // unless it is already held.
        if (in::gamepad_pressed(in::gamepad_button::east)) request = cycle_up(current);
        else if (in::gamepad_pressed(in::gamepad_button::west)) request = cycle_down(current);
        // One chain; the first match wins (and replaces a cycle of the same frame).
        if (in::gamepad_pressed(in::gamepad_button::north) && current != help_lib::c_weapon_scanner) {
            request = help_lib::c_weapon_scanner;
        } else if (in::gamepad_pressed(in::gamepad_button::dpad_down) && current != help_lib::c_weapon_grabber) {
            use_event(0);
            request = help_lib::c_weapon_grabber;
        } else if (in::gamepad_pressed(in::gamepad_button::dpad_left) && current != help_lib::c_weapon_cutter) {
            use_event(1);
            request = help_lib::c_weapon_cutter;
        } else if (in::gamepad_pressed(in::gamepad_button::dpad_right) && current != help_lib::c_weapon_laser) {
            use_event(2);
            request = help_lib::c_weapon_laser;
        } else if (in::gamepad_pressed(in::gamepad_button::dpad_up) && current != help_lib::c_weapon_flusher) {
            use_event(3);
            request = help_lib::c_weapon_flusher;
        } else if (in::keyboard_present() && tool_zero_key() && current != help_lib::c_weapon_none) {
            request = help_lib::c_weapon_none;
        }
        return request;
    }

    if (in::keyboard_present()) {
        static constexpr in::key c_tool_keys[5] = {in::key::d1, in::key::d2, in::key::d3, in::key::d4, in::key::d5};
        // The lowest pressed digit that is not the current tool wins: with tool 2 in hand and both
        // 2 and 4 pressed, 2 is passed over and the request is 4.
        for (int32_t tool = 1; tool <= 5 && request == -1; ++tool)
            if (in::key_pressed(c_tool_keys[tool - 1]) && tool != current) request = tool;
        if (request == -1 && tool_zero_key() && current != help_lib::c_weapon_none) request = help_lib::c_weapon_none;
    }
    // The wheel counts only when no key made a request. Scrolling up from tool 5 gives 0, and
    // scrolling down from 0 gives 5.
    if (request == -1 && in::mouse_present()) {
        const float scroll = in::mouse_scroll().y;
        if (scroll > 0.0f) request = cycle_up(current);
        else if (scroll < 0.0f) request = cycle_down(current);
    }
    return request;
}

void level_controller::weapon_switch_update() {
    // While a switch runs, m_current_weapon still names the old tool. It takes the new value only
    // when the timer reaches zero, and m_next_weapon goes back to -1 in the same step.
    if (m_switching_weapons) {
        m_weapon_switch_timer -= engine::clock::delta_time();
        if (m_weapon_switch_timer <= 0.0f) {
            m_switching_weapons = false;
            m_current_weapon = m_next_weapon;
            m_next_weapon = -1;
            set_active(level_links::crosshair_object(), m_current_weapon != help_lib::c_weapon_none);
            bool show = false;
            // Play is frozen only if the call returns true and also sets show; whatever closes the
            // panel must set the play state again.
            if (level_links::on_weapon_switch(m_current_weapon, show) && show) m_game_state = c_wait_state;
        }
        // Nothing else runs in a frame with a switch, not even in the one that ends it.
        return;
    }

    m_next_weapon = read_weapon_request();
    // No switch starts while a tool is in use.
    if (help_lib::get_fire_button_input_simple()) m_next_weapon = -1;
    if (m_next_weapon != -1) {
        // The countdown starts on the next frame, since this one returns below. The old tool is
        // sent out before the new one is brought in, and both later calls are told whether the
        // hands were empty.
        m_weapon_switch_timer = help_lib::c_weapon_switch_time;
        m_switching_weapons = true;
        const bool from_nothing = m_current_weapon == help_lib::c_weapon_none;
        level_links::switch_weapon_out(m_current_weapon);
        level_links::switch_weapon_in(m_next_weapon, from_nothing);
        level_links::set_weapon(m_next_weapon, from_nothing);
        set_active(level_links::weapon_text_object(), true);
        return;
    }
    level_links::weapon_state_update(m_current_weapon);
}

// ---------------------------------------------------------------- the end of the stage

void level_controller::fade_out_to_next_level() {
    if (music_player* music = help_lib::get_music_player()) music->stop(c_music_fade_out_time);
    if (fade_to_black_graphic* fade = help_lib::get_fade_to_black()) {
        // The length is set before the object is activated, because activation starts the fade.
        fade->m_fade_time = c_fade_out_time;
        // Activating it starts the fade; a fade already running goes on.
        fade->object().set_active(true);
    }
    // This time is counted only after the fade has finished: 4.5 s of fading and 2 s of black make
    // about 6.5 s before the next scene is loaded.
    m_timer = c_black_time;
    m_game_state = c_fade_out_state;
    set_active(level_links::crosshair_object(), false);
    set_active(level_links::weapon_desc_object(), false);
    level_links::stop_all_sounds_and_particles(m_current_weapon);
    level_links::hide_all_uis();
}

void level_controller::fade_out_update() {
    fade_to_black_graphic* fade = help_lib::get_fade_to_black();
    if (fade && !fade->m_is_finished) return;
    // Without a fade graphic the black time starts to run at once.
    m_timer -= engine::clock::delta_time();
    if (m_timer <= 0.0f) end_stage();
}

void level_controller::end_stage() {
    // Stops further updates first. The timer stays at or below zero, so another update would add
    // the result and advance the sequence again.
    set_enabled(false);
    const int32_t removed = count_removed_ailments();
    const int32_t total = count_total_ailments();
    persistent_data* progress = help_lib::get_persistent_data();
    // On this path the step is not advanced either; only the loading screen is opened.
    if (!progress) {
        engine::log_error("level_controller: the base scene has no persistent_data; the stage result is lost");
        rt().load_scene("loading_screen_scene");
        return;
    }
    const std::vector<std::string>& row = help_lib::get_level_sequence();
    int32_t level = -1;
    if (row.size() >= 3) {
        // stoi throws on text that is not a number or does not fit; both end as -1, which the
        // range test below refuses.
        try {
            level = std::stoi(row[2]);
        } catch (...) {
            level = -1;
        }
    }
    if (level >= 0 && size_t(level) < progress->m_prog.size() && progress->m_prog[size_t(level)].size() >= 2) {
        std::vector<int32_t>& cells = progress->m_prog[size_t(level)];
        // Results add up over the stages of a level: a row of 3 removed out of 10, followed by a
        // stage with 4 of 5, becomes 7 of 15. The ultra-bad mark is written after the sum so that
        // it replaces it, while the total keeps its increase.
        cells[0] += removed;
        cells[1] += total;
        if (m_ultra_bad) cells[0] = -1;
    } else {
        engine::log_error("level_controller: step " + std::to_string(progress->m_seq) +
                          " is not a gameplay row; the stage result is not recorded");
    }
    // Raised before writing, so that the file already holds the next step, and before the sequence
    // is asked for again, so that the row read below is the new one. This happens even when the
    // result could not be recorded.
    progress->m_seq += 1;
    progress->write_p_file();
    const std::vector<std::string>& next = help_lib::get_level_sequence();
    // Only another gameplay stage is opened directly; every other step, or an empty row, goes
    // through the loading screen.
    if (!next.empty() && help_lib::strings_are_equal(next[0], "level_base_scene"))
        rt().load_scene("level_base_scene");
    else
        rt().load_scene("loading_screen_scene");
}

// ---------------------------------------------------------------- ailments

void level_controller::register_ailment(engine::game_object* _go) {
    // A repeated entry would be counted twice in both the removed number and the total.
    if (!_go || std::find(m_ailments.begin(), m_ailments.end(), _go) != m_ailments.end()) return;
    m_ailments.push_back(_go);
}

void level_controller::unregister_ailment(engine::game_object* _go) {
    if (!_go) return;
    // The entry is blanked, not erased, so the total stays the same: of 8 entries, 2 destroyed and
    // 1 inactive count as 3 removed out of 8. This has to happen before the object is freed,
    // because the count dereferences every entry that is not null.
    std::replace(m_ailments.begin(), m_ailments.end(), _go, static_cast<engine::game_object*>(nullptr));
}

int32_t level_controller::count_removed_ailments() const {
    int32_t removed = 0;
    // An object under an inactive parent counts as removed too, even if it was never switched off
    // itself.
    for (const engine::game_object* go : m_ailments)
        if (!go || !go->active_in_hierarchy()) ++removed;
    return removed;
}

}  // namespace game
