/*
 * Plays the consultation before a level: a timed title card, then the dialogue with its camera
 * moves, then a fade and the next scene. awake() collects the scene's objects, and start() uses
 * the level index to choose the lines, moves, patient and titles. update() reads the continue
 * press once and passes it to the handler of the current state. States 0 to 2 are the card's timed
 * steps, 3 waits for a press, -1 is the dialogue and 4 the fade-out. Objects that were not found
 * are skipped, so a scene lacking some of them still runs through.
 */
#include "flow/level_intro_controller.h"

#include "audio/audio_controller.h"
#include "audio/music_player.h"
#include "core/help_lib.h"
#include "core/psx_dither_image_effect.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "flow/cinematic_camera.h"
#include "flow/cinematic_data.h"
#include "flow/continue_press.h"
#include "flow/story_support.h"
#include "menus/fade_to_black_graphic.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"

namespace game {

static engine::component_registrar<level_intro_controller> s_level_intro_controller_reg{
    "level_intro_controller", 0, [](engine::fields<level_intro_controller>& f) {
        f.field("m_timer", &level_intro_controller::m_timer);
        f.field("m_state", &level_intro_controller::m_state);
        f.field("m_lvl_index", &level_intro_controller::m_lvl_index);
    }};

namespace {

// The patients by level index, as the scene names them.
constexpr const char* c_patient_paths[5] = {"/old_lady_model", "/pica_model", "/fisherman_model", "/tubby_man_model",
                                            "/funny_man_model"};

engine::text_label* find_label(std::string_view _path) { return help_lib::find_component<engine::text_label>(_path); }

// The index counts from 0 and the member names from 1, so level 2 uses the lvl_3 table. The result
// points into _ls and must not outlive it.
const string_table* intro_table(const language_strings& _ls, int32_t _level) {
    switch (_level) {
        case 0: return &_ls.m_lvl_1_intro_dialogue;
        case 1: return &_ls.m_lvl_2_intro_dialogue;
        case 2: return &_ls.m_lvl_3_intro_dialogue;
        case 3: return &_ls.m_lvl_4_intro_dialogue;
        case 4: return &_ls.m_lvl_5_intro_dialogue;
        default: return nullptr;
    }
}

}  // namespace

void level_intro_controller::awake() {
    m_state = 0;
    m_lvl_index = -1;
    m_doctor = engine::find_object("/doctor_model");
    m_patients.clear();
    // A patient that is not found is stored as null instead of being left out, because the
    // position in the list is the level index.
    for (const char* path : c_patient_paths) m_patients.push_back(engine::find_object(path));
    m_cinematic_cam = help_lib::find_object<cinematic_camera>();
    engine::camera* cam_2d = help_lib::find_component<engine::camera>("/2d_camera");
    auto* cam_3d = help_lib::find_component<engine::camera>("/3d_camera");
    auto* raw_3d = help_lib::find_component<engine::raw_image>("/canvas/raw_image_3d");
    auto* raw_2d = help_lib::find_component<engine::raw_image>("/canvas/raw_image_2d");
    m_text = find_label("/ui_canvas/text");
    m_continue = find_label("/ui_canvas/continue");
    m_delay = help_lib::find_component<engine::image>("/ui_canvas/delay");
    m_title_canvas = engine::find_object("/title_canvas");
    m_title_text = {find_label("/title_canvas/day"), find_label("/title_canvas/title")};
    m_title_continue = find_label("/title_canvas/continue");
    m_whoosh_sound = help_lib::find_component<audio_controller>("/horror_whoosh_sound");

    m_cam_2d = cam_2d;
    m_cam_3d = cam_3d;
    m_raw_image_2d = raw_2d;
    m_raw_image_3d = raw_3d;
    engine::window::set_target_frame_rate(-1);
    engine::window::set_vsync_count(game_options::s_vsync);
}

void level_intro_controller::start() {
    // Sized when the scene starts rather than when it is built, so that the scene as loaded
    // still names its two render-target assets (a dump of it loads back); both come before the
    // first frame is drawn.
    help_lib::resize_2d_render_texture(m_cam_2d, m_raw_image_2d);
    help_lib::resize_3d_render_texture(m_cam_3d, m_raw_image_3d);
    // Found before anything below, since the lines, camera moves, patient and title texts are all
    // chosen by it.
    m_lvl_index = story_support::current_level_index("level_intro_scene");

    if (PSX_Dither_ImageEffect* dither = help_lib::get_dither_effect())
        dither->set_enabled(game_options::s_dithering == 1);

    const int lang = game_options::s_language;
    std::vector<std::string> lines;
    const language_strings* ls = help_lib::get_language_strings();
    if (ls) lines = (*intro_table(*ls, m_lvl_index))[lang].entries();
    else engine::log_error("level_intro_scene: no language_strings; the consultation has no lines");
    if (const cinematic_data* cd = help_lib::get_cinematic_data()) m_cam_moves = cd->level_moves(m_lvl_index);
    // Created even with no lines, because dialogue_update() uses it without a null test.
    m_dialogue_updater = std::make_unique<dialogue_updater>(std::move(lines), 0);

    const std::string continue_text = ls ? ls->m_pause_menu[lang][0] : std::string();
    if (m_text) m_text->set_text("");
    if (m_continue) m_continue->set_text(continue_text);
    story_support::show(m_continue, false);

    // Leaves only this level's patient active; with index 2 that is the third entry, the
    // fisherman.
    for (size_t i = 0; i < m_patients.size(); ++i)
        if (m_patients[i]) m_patients[i]->set_active(int32_t(i) == m_lvl_index);

    // Only the first move starts whatever its line; the others wait for theirs. Without moves
    // the camera keeps the pose the scene gave it.
    if (!m_cam_moves.empty()) begin_move(m_cam_moves.front());

    // The canvas is switched on as a whole and its labels are hidden one by one, so that
    // title_card_update() can reveal them in turn.
    help_lib::enable_canvas_components(m_title_canvas, true);
    if (m_title_text[0]) m_title_text[0]->set_text(ls ? ls->m_days[lang][m_lvl_index] : std::string());
    if (m_title_text[1]) m_title_text[1]->set_text(ls ? ls->m_titles[lang][m_lvl_index] : std::string());
    for (engine::text_label* l : m_title_text) story_support::show(l, false);
    story_support::show(m_title_continue, false);
    if (m_title_continue) m_title_continue->set_text(continue_text);

    if (m_delay) m_delay->set_fill_amount(0.0f);
    m_timer = c_day_delay;
}

void level_intro_controller::update() {
    // Read in every state but acted on only in state 3 and in the dialogue, so a press cannot
    // shorten the timed part of the card. The press that closes the card is not passed to the
    // dialogue either, which first runs on the next frame.
    const bool pressed = continue_press::intro();
    const float dt = engine::clock::delta_time();
    switch (m_state) {
        case 0:
        case 1:
        case 2:
        case 3: title_card_update(dt, pressed); break;
        case -1: dialogue_update(pressed); break;
        case 4: fade_out_update(dt); break;
        default: break;
    }
}

// The two animations play even when the scene has no cinematic camera. The range test protects
// both the patient list and the clip table, which share the level index.
void level_intro_controller::begin_move(const camera_move_data& _move) {
    if (m_cinematic_cam) {
        m_cinematic_cam->set_next_camera_move(_move);
        m_cinematic_cam->start_camera_move();
    }
    story_support::play_clip(m_doctor, help_lib::s_doctor_clips, _move.doctor_anim);
    if (m_lvl_index >= 0 && size_t(m_lvl_index) < m_patients.size())
        story_support::play_clip(m_patients[size_t(m_lvl_index)], help_lib::s_patient_clips[size_t(m_lvl_index)],
                                 _move.patient_anim);
}

void level_intro_controller::title_card_update(float _dt, bool _continue_pressed) {
    if (m_state == 3) {
        if (!_continue_pressed) return;
        if (m_title_canvas) m_title_canvas->set_active(false);
        // The first move was already started in start(), behind the card. Its start time is set
        // again here so that the time spent on the card does not count as part of the shot.
        if (m_cinematic_cam) m_cinematic_cam->reset_start_time();
        m_state = -1;
        return;
    }
    m_timer -= _dt;
    // Each step sets the timer afresh instead of adding to what is left, so a delay runs from the
    // frame in which the step before it took place.
    if (m_timer >= 0.0f) return;
    if (m_state == 0) {
        story_support::show(m_title_text[0], true);
        if (m_whoosh_sound) m_whoosh_sound->play(0.0f);
        m_timer = c_title_delay;
        m_state = 1;
    } else if (m_state == 1) {
        story_support::show(m_title_text[1], true);
        m_timer = c_prompt_delay;
        m_state = 2;
    } else {
        story_support::show(m_title_continue, true);
        m_state = 3;
        // The music begins together with the prompt. It goes through the music player if there is
        // one; otherwise the source is started directly with the same fade.
        auto* music = help_lib::find_component<audio_controller>("/music_audio");
        if (music_player* player = help_lib::get_music_player()) player->play(music, c_music_fade);
        else if (music) music->play(c_music_fade);
    }
}

void level_intro_controller::dialogue_update(bool _continue_pressed) {
    // With no moves (broken camera data) the camera was never given a pose: it holds the scene's.
    if (m_cinematic_cam && !m_cam_moves.empty()) m_cinematic_cam->on_update();
    // Has to run before the tests below, which read the flag, the index and the wait value it
    // leaves behind.
    m_dialogue_updater->on_update(m_text, _continue_pressed);
    story_support::update_wait_indicator(m_delay, m_continue, m_dialogue_updater->m_wait_t);
    if (m_dialogue_updater->m_on_next_dialogue) {
        // The move that belongs to the line about to be shown, if any; otherwise the shot holds.
        for (const camera_move_data& move : m_cam_moves)
            if (move.dialogue_index == m_dialogue_updater->m_index) {
                begin_move(move);
                break;
            }
    } else if (m_dialogue_updater->is_finished()) {
        if (fade_to_black_graphic* fade = help_lib::get_fade_to_black()) {
            fade->m_fade_time = c_fade_out_time;
            fade->object().set_active(true);
        }
        m_timer = c_after_fade;
        m_state = 4;
    }
}

void level_intro_controller::fade_out_update(float _dt) {
    // A scene without the fade goes on as if it had finished.
    const fade_to_black_graphic* fade = help_lib::get_fade_to_black();
    if (fade && !fade->m_is_finished) return;
    // The wait set at the end of the dialogue starts to run only once the picture is black.
    m_timer -= _dt;
    if (m_timer >= 0.0f) return;
    // Comes before the load because the timer stays below zero: another update would advance the
    // sequence a second time and miss out a step.
    set_enabled(false);
    story_support::advance_and_load_next();
}

}  // namespace game
