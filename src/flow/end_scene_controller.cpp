/*
 * Judges the play-through, shows the matching closing dialogue, then fades out and loads the next
 * scene. awake gathers the scene objects, start picks the good or bad lines and music and builds
 * the dialogue updater, and update steps that updater until it finishes. The change to m_state 1
 * starts the picture fade, the music fade and the final wait with one shared length. start has to
 * run before update, which uses the updater without a null check.
 */
#include "flow/end_scene_controller.h"

#include <algorithm>

#include "audio/audio_controller.h"
#include "audio/music_player.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_services.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "flow/continue_press.h"
#include "flow/story_support.h"
#include "menus/fade_to_black_graphic.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"

namespace game {

static engine::component_registrar<end_scene_controller> s_end_scene_controller_reg{
    "end_scene_controller", 0, [](engine::fields<end_scene_controller>& f) {
        f.field("m_start_timer", &end_scene_controller::m_start_timer);
        f.field("m_is_good", &end_scene_controller::m_is_good);
        f.field("m_state", &end_scene_controller::m_state);
        f.field("m_fade_start_time", &end_scene_controller::m_fade_start_time);
    }};

// Counts the levels whose first number, as a percentage of the second, is strictly above
// c_good_ratio; a row of {3, 4} scores 75. The rows are repaired in place, so the caller's data
// can come back longer or changed.
bool end_scene_controller::judge_play_through(std::vector<std::vector<int32_t>>& _rows) {
    int32_t good = 0;
    for (size_t level = 0; level < 5; ++level) {
        // Missing levels are added as {0, 0} and score 0 percent, so a short list is judged as if
        // those levels had no successes.
        if (level >= _rows.size()) _rows.resize(level + 1, {0, 0});
        std::vector<int32_t>& row = _rows[level];
        if (row.size() < 2) row.resize(2, 0);
        // Raises the divisor to at least 1, so {0, 0} becomes {0, 1} and gives 0 instead of a
        // division by zero.
        row[1] = std::max(row[1], 1);
        if (double(row[0]) / double(row[1]) * 100.0 > c_good_ratio) ++good;
    }
    return good >= c_good_levels_needed;
}

// A new touch is added on top of the shared test, which ignores touch when passed false. Touch
// therefore works here even with a gamepad connected, while the keyboard does not.
bool end_scene_controller::continue_pressed() {
    namespace in = engine::input;
    const bool touch = in::touch_count() > 0 && in::first_touch().phase == in::touch_phase::began;
    return continue_press::dialogue_scene(false) || touch;
}

void end_scene_controller::awake() {
    m_text = help_lib::find_component<engine::text_label>("/2d_canvas/text");
    m_delay = help_lib::find_component<engine::image>("/2d_canvas/delay");
    m_continue = help_lib::find_component<engine::text_label>("/2d_canvas/continue");
    m_end_text = help_lib::find_component<engine::text_label>("/2d_canvas/end_text");
    engine::window::set_target_frame_rate(-1);
    engine::window::set_vsync_count(game_options::s_vsync);
    m_state = 0;
    m_fade_to_black = help_lib::get_fade_to_black();
}

void end_scene_controller::start() {
    persistent_data* progress = help_lib::get_persistent_data();
    std::vector<std::vector<int32_t>> none;
    // m_prog is passed by reference, so the repairs made while judging stay in the persistent
    // data. Without that data a temporary empty list is judged instead.
    m_is_good = judge_play_through(progress ? progress->m_prog : none);

    const int32_t lang = game_options::s_language;
    const language_strings* ls = help_lib::get_language_strings();
    std::vector<std::string> lines;
    // Without language strings the list stays empty; the updater then finishes after its first gap
    // and the scene still moves on to its ending.
    if (ls) lines = (m_is_good ? ls->m_lvl_5_outro_dialogue_good : ls->m_lvl_5_outro_dialogue_bad)[lang].entries();
    auto* track = help_lib::find_component<audio_controller>(m_is_good ? "/good_music" : "/bad_music");
    if (music_player* player = help_lib::get_music_player(); player && track) player->play(track, c_music_fade_in);

    // The updater times its first gap from this moment, so that gap overlaps the still time in
    // update and does not follow it.
    m_dialogue_updater = std::make_unique<dialogue_updater>(std::move(lines), 0);
    if (m_continue && ls) m_continue->set_text(ls->m_pause_menu[lang][0]);
    if (m_text) m_text->set_text("");
    help_lib::resize_2d_render_texture(help_lib::find_component<engine::camera>("/2d_camera"),
                                       help_lib::find_component<engine::raw_image>("/render_canvas/2d_raw_image"));
    m_start_timer = engine::clock::time();
    story_support::show(m_continue, false);
    if (m_end_text) {
        if (ls) m_end_text->set_text(ls->m_the_end[lang][0]);
        story_support::show(m_end_text, false);
    }
}

void end_scene_controller::update() {
    const float now = engine::clock::time();
    if (m_state == 0) {
        // Nothing advances before the still time is over or while the Steam overlay check holds,
        // so presses made then are not passed to the dialogue.
        if (help_lib::is_steam_overlay_enabled() || !(now - m_start_timer > c_still_time)) return;
        m_dialogue_updater->on_update(m_text, continue_pressed());
        // Called after the updater so that the indicator shows this frame's wait, including the
        // drop to zero when a line is dismissed.
        story_support::update_wait_indicator(m_delay, m_continue, m_dialogue_updater->m_wait_t);
        if (!m_dialogue_updater->is_finished()) return;
        // Reached once, because m_state leaves 0 right after it.
        help_lib::try_unlock_achievement(m_is_good ? help_lib::s_ach_good_end : help_lib::s_ach_bad_end);
        m_state = 1;
        if (m_fade_to_black) {
            // The length is set before the object and its component are switched on, so the fade
            // has it from the moment it becomes active.
            m_fade_to_black->m_fade_time = c_fade_out_time;
            m_fade_to_black->object().set_active(true);
            m_fade_to_black->set_enabled(true);
        }
        if (music_player* player = help_lib::get_music_player()) player->stop(c_fade_out_time);
        m_fade_start_time = now;
        story_support::show(m_continue, false);
        if (m_delay) m_delay->object().set_active(false);
        story_support::show(m_end_text, true);
        return;
    }
    // The wait is timed here and not read from the fade graphic, so the next scene loads even if
    // no graphic was found.
    if (now - m_fade_start_time > c_fade_out_time) {
        // Switching off first keeps a later update from requesting the scene a second time.
        set_enabled(false);
        if (engine::runtime* rt = engine::runtime::current()) rt->load_scene(c_next_scene);
    }
}

}  // namespace game
