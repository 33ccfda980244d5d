/*
 * Runs a text-only dialogue scene: start picks one list of lines, and update plays it and then
 * moves the game on to its next step. The lines are the new-game opening when there is no saved
 * progress or it stands at step 0, and otherwise a table chosen from the current level's saved
 * row. awake finds the labels and the delay image that the two later methods use. start also
 * builds the dialogue updater, which update dereferences without a check, so it has to run before
 * the first update.
 */
#include "flow/level_intro_outro_controller.h"

#include <algorithm>

#include "core/help_lib.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "flow/continue_press.h"
#include "flow/story_support.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"

namespace game {

static engine::component_registrar<level_intro_outro_controller> s_level_intro_outro_controller_reg{
    "level_intro_outro_controller", 0, [](engine::fields<level_intro_outro_controller>& f) {
        f.field("m_start_timer", &level_intro_outro_controller::m_start_timer);
        f.field("m_ultra", &level_intro_outro_controller::m_ultra);
    }};

namespace {

const string_table* good_table(const language_strings& _ls, int _level) {
    switch (_level) {
        case 0: return &_ls.m_lvl_1_outro_dialogue_good;
        case 1: return &_ls.m_lvl_2_outro_dialogue_good;
        case 2: return &_ls.m_lvl_3_outro_dialogue_good;
        case 3: return &_ls.m_lvl_4_outro_dialogue_good;
        case 4: return &_ls.m_lvl_5_outro_dialogue_good;
        default: return nullptr;
    }
}

const string_table* bad_table(const language_strings& _ls, int _level) {
    switch (_level) {
        case 0: return &_ls.m_lvl_1_outro_dialogue_bad;
        case 1: return &_ls.m_lvl_2_outro_dialogue_bad;
        case 2: return &_ls.m_lvl_3_outro_dialogue_bad;
        case 3: return &_ls.m_lvl_4_outro_dialogue_bad;
        case 4: return &_ls.m_lvl_5_outro_dialogue_bad;
        default: return nullptr;
    }
}

}  // namespace

void level_intro_outro_controller::awake() {
    m_text = help_lib::find_component<engine::text_label>("/2d_canvas/text");
    m_continue = help_lib::find_component<engine::text_label>("/2d_canvas/continue");
    m_delay = help_lib::find_component<engine::image>("/2d_canvas/delay");
    engine::window::set_target_frame_rate(-1);
    engine::window::set_vsync_count(game_options::s_vsync);
    // choose_outcome sets this flag but never clears it, so it has to be false before start runs.
    m_ultra = false;
}

// Turns the row into a percentage and picks the table from it. With row {5, 7} the ratio is about
// 71.4, above c_good_ratio, so the good table is returned; {7, 10} gives 70 and the bad one.
const string_table* level_intro_outro_controller::choose_outcome(const language_strings& _ls, int _level,
                                                                 std::vector<int32_t>& _row, bool& _ultra) {
    if (_level < 0 || _level > 4) return nullptr;
    // Both entries are read below, so a short row is padded with zeros first. An empty row becomes
    // {0, 0}, then {0, 1}, which gives ratio 0 and the bad table.
    if (_row.size() < 2) _row.resize(2, 0);
    // A level whose stages held nothing counts over one, so the ratio stays a number.
    _row[1] = std::max(_row[1], 1);
    // The casts keep the fraction; dividing the integers would turn 5 / 7 into 0.
    const double ratio = double(_row[0]) / double(_row[1]) * 100.0;
    if (ratio > c_good_ratio) return good_table(_ls, _level);
    // The divisor is at least 1 here, so the ratio is negative only when the first entry is: {-1,
    // 4} gives -25.
    if (ratio < 0.0 && _level == 1) {
        _ultra = true;
        return &_ls.m_lvl_2_outro_dialogue_ultra_bad;
    }
    return bad_table(_ls, _level);
}

void level_intro_outro_controller::start() {
    const int lang = game_options::s_language;
    const language_strings* ls = help_lib::get_language_strings();
    persistent_data* progress = help_lib::get_persistent_data();
    std::vector<std::string> lines;
    // The missing string table is tested first because both other branches dereference it. The
    // scene still runs in that case, with an empty list of lines.
    if (!ls) {
        engine::log_error("level_intro_outro_scene: no language_strings; the dialogue has no lines");
    } else if (!progress || progress->m_seq == 0) {
        lines = ls->m_new_game_intro[lang].entries();
    } else {
        const int32_t level = story_support::current_level_index("level_intro_outro_scene");
        // Adds {0, 0} rows up to this level, so that the reference passed below names an existing
        // row. With two saved rows and level 3, the list grows to four.
        if (size_t(level) >= progress->m_prog.size()) progress->m_prog.resize(size_t(level) + 1, {0, 0});
        if (const string_table* table = choose_outcome(*ls, level, progress->m_prog[size_t(level)], m_ultra))
            lines = (*table)[lang].entries();
    }
    m_dialogue_updater = std::make_unique<dialogue_updater>(std::move(lines), 0);
    if (m_continue) m_continue->set_text(ls ? ls->m_pause_menu[lang][0] : std::string());
    if (m_text) m_text->set_text("");

    help_lib::resize_2d_render_texture(help_lib::find_component<engine::camera>("/2d_camera"),
                                       help_lib::find_object<engine::raw_image>());
    // The music setting is scaled down for this scene: a setting of 5 gives 5 / 10 * 0.4 = 0.2.
    if (auto* source = help_lib::find_object<engine::audio_source>())
        source->set_volume(float(game_options::s_music_volume) / 10.0f * 0.4f);

    m_start_timer = engine::clock::time();
    story_support::show(m_continue, false);
}

void level_intro_outro_controller::update() {
    // Until the hold is over, no press is read and the dialogue does not advance.
    if (!(engine::clock::time() - m_start_timer > c_still_time)) return;
    const bool pressed = continue_press::dialogue_scene(true);
    // The updater runs before the indicator, which then shows this frame's m_wait_t.
    m_dialogue_updater->on_update(m_text, pressed);
    story_support::update_wait_indicator(m_delay, m_continue, m_dialogue_updater->m_wait_t);
    if (!m_dialogue_updater->is_finished()) return;
    // Disabling the component first keeps a later update from advancing the sequence a second
    // time.
    set_enabled(false);
    // The ultra-bad ending's achievement is a placeholder in this build.
    if (m_ultra) help_lib::try_unlock_achievement(help_lib::s_ach_oops);
    story_support::advance_and_load_next();
}

}  // namespace game
