/*
 * Switches a louse between a resting clip and a panic clip, with a scream that goes with the
 * second. The start step sizes the hit points from the scream and launches the routine that plays
 * the first clip. From then on on_damaged moves it into panic and on_snap_back brings it back.
 */
#include "creatures/louse.h"

#include "core/help_lib_clips.h"
#include "creatures/creature_anim.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/audio_clip.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "persistence/help_lib_options.h"

namespace game {

namespace {
engine::component_registrar<louse> s_reg{"louse", 0, [](engine::fields<louse>& f) {
    f.field("m_squirm_clips", &louse::m_squirm_clips);
    f.field("m_squirm_audio", &louse::m_squirm_audio);
}};
}  // namespace

void louse::awake() {
    grabbable::awake();
    m_anim = object().get_component<engine::animation>();
    m_audio = object().get_component<engine::audio_source>();
}

void louse::start() {
    // A scream of 3 seconds gives 2.9 hit points; with no source or clip, m_hp keeps the value it
    // had.
    thing::start();
    // One hit point per second of contact: it dies just before its scream ends.
    if (m_audio && m_audio->clip()) m_hp = m_audio->clip()->length() - 0.1f;
    start_routine(play_start());
    if (m_audio) m_audio->set_pitch(engine::random::range(0.8f, 1.2f));
    creature_anim::start_squirm(m_squirm_audio, m_squirm_clips, 0.3f);
}

// The random wait puts lice that start together out of step.
engine::routine louse::play_start() {
    co_await engine::wait_seconds(engine::random::range(0.05f, 1.0f));
    if (!m_anim) co_return;
    m_anim->play(help_lib::s_louse_clips[0]);
    creature_anim::set_every_state_speed(m_anim, 0.8f, 1.0f);
}

// Further calls change nothing while the panic clip and the scream are running; if the scream has
// ended, the next call starts it again.
void louse::on_damaged() {
    const std::string& panic = help_lib::s_louse_clips[1];
    if (m_anim && !m_anim->is_playing(panic)) m_anim->cross_fade(panic, 0.6f);
    if (m_audio && !m_audio->is_playing()) {
        m_audio->set_volume(help_lib::get_sound_volume() * 0.75f);
        m_audio->play();
    }
}

void louse::on_snap_back() {
    if (m_anim) m_anim->cross_fade(help_lib::s_louse_clips[0], 1.0f);
    // Stopping also lets the next on_damaged pass its is_playing test and scream at once.
    if (m_audio) m_audio->stop();
}

}  // namespace game
