/*
 * Gives each worm its own sound, pitch, idle clip and speed, so that neighbours differ. The sounds
 * are set up in start, while the idle clip waits for a routine with a random delay. A pluck runs
 * the thing base first and then plays the chosen sound.
 */
#include "creatures/worm.h"

#include "core/help_lib_clips.h"
#include "creatures/creature_anim.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "persistence/help_lib_options.h"

namespace game {

namespace {
engine::component_registrar<worm> s_reg{"worm", 0, [](engine::fields<worm>& f) {
    f.field("m_clips", &worm::m_clips);
    f.field("m_squirm_clips", &worm::m_squirm_clips);
    f.field("m_squirm_audio", &worm::m_squirm_audio);
}};
}  // namespace

void worm::awake() {
    grabbable::awake();
    m_anim = object().get_component<engine::animation>();
    m_audio = object().get_component<engine::audio_source>();
}

void worm::start() {
    thing::start();
    m_hp = 1.5f;
    if (m_audio) {
        // The upper bound is left out of the draw, so three clips give an index of 0, 1 or 2. An
        // empty list is skipped and the source keeps the clip it had.
        if (!m_clips.empty()) m_audio->set_clip(m_clips[size_t(engine::random::range(0, int(m_clips.size())))]);
        m_audio->set_pitch(engine::random::range(1.0f, 1.4f));
    }
    creature_anim::start_squirm(m_squirm_audio, m_squirm_clips, 0.3f);
    start_routine(play_start());
}

engine::routine worm::play_start() {
    co_await engine::wait_seconds(engine::random::range(0.05f, 1.0f));
    if (!m_anim) co_return;
    m_anim->play(help_lib::s_worm_clips[size_t(engine::random::range(0, 2))]);
    creature_anim::set_every_state_speed(m_anim, 0.8f, 1.0f);
}

void worm::start_pluck(engine::vec3 _grab_vector, float _spread_mult, float _force_mult) {
    thing::start_pluck(_grab_vector, _spread_mult, _force_mult);
    // A sound still playing is left to finish, so a second pluck does not cut it short.
    if (m_audio && !m_audio->is_playing()) {
        m_audio->set_volume(help_lib::get_sound_volume() * 0.3f);
        m_audio->play();
    }
}

}  // namespace game
