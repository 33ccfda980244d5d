#include "creatures/shell.h"

#include "audio/music_player.h"
#include "audio/sound_clips.h"
#include "creatures/stage_end.h"
#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "flow/level_controller.h"
#include "menus/flash_ui.h"
#include "persistence/help_lib_options.h"

namespace game {

namespace {
engine::component_registrar<shell> s_reg{"shell", 0};
}  // namespace

void shell::awake() {
    grabbable::awake();
    m_audio = object().get_component<engine::audio_source>();
    if (m_audio) {
        m_audio->set_play_on_awake(false);
        m_audio->set_loop(false);
    }
}

void shell::start() {
    thing::start();
    if (m_audio)
        if (sound_clips* clips = help_lib::get_sound()) m_audio->set_clip(clips->m_shell_explosion);
    m_hp = c_hp;
}

void shell::on_flush_completion() {
    thing::on_flush_completion();
    // After a blast the stage is already on its way out.
    if (!m_has_exploded) stage_end::fade_out_to_next_level();
}

void shell::on_death() {
    if (m_has_exploded) return;
    m_has_exploded = true;
    if (m_audio) {
        m_audio->set_volume(help_lib::get_sound_volume() * 0.9f);
        m_audio->play();
    }
    if (flash_ui* flash = help_lib::get_flash_ui()) flash->object().set_active(true);
    level_controller* lc = help_lib::get_level_controller();
    if (lc) lc->m_ultra_bad = true;
    if (music_player* music = help_lib::get_music_player()) music->stop(0.0f);
    if (lc) lc->m_game_state = level_controller::c_wait_state;
    // The wait runs on the controller: the blast may take the shell's own object out of play,
    // and its routines with it.
    if (lc) lc->start_routine(end_after_blast(c_end_delay));
    else start_routine(end_after_blast(c_end_delay));
}

engine::routine shell::end_after_blast(float _delay) {
    co_await engine::wait_seconds(_delay);
    stage_end::fade_out_to_next_level();
}

}  // namespace game
