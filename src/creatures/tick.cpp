/*
 * Moves a tick between a resting clip and a squirm clip, with the scream following the second. A
 * routine plays the resting clip after a short random wait, on_damaged switches to the squirm, and
 * on_snap_back fades back and silences it.
 */
#include "creatures/tick.h"

#include "core/help_lib_clips.h"
#include "creatures/creature_anim.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "persistence/help_lib_options.h"

namespace game {

namespace {
engine::component_registrar<tick> s_reg{"tick", 0};
}  // namespace

void tick::awake() {
    grabbable::awake();
    m_anim = object().get_component<engine::animation>();
    m_audio = object().get_component<engine::audio_source>();
}

void tick::start() {
    thing::start();
    start_routine(play_start());
    // Drawn at random, so how long a tick lasts does not depend on its scream.
    m_hp = engine::random::range(1.0f, 3.0f);
    if (m_audio) m_audio->set_pitch(engine::random::range(1.0f, 1.4f));
}

engine::routine tick::play_start() {
    co_await engine::wait_seconds(engine::random::range(0.05f, 1.0f));
    if (m_anim) m_anim->play(help_lib::s_tick_clips[0]);
}

void tick::on_damaged() {
    const std::string& squirm = help_lib::s_tick_clips[1];
    if (m_anim && !m_anim->is_playing(squirm)) {
        m_anim->cross_fade(squirm, 0.3f);
        // Inside the test, so the speed is set on the switch into the squirm and not at each hurt.
        creature_anim::set_every_state_speed(m_anim, 2.0f);
    }
    if (m_audio && !m_audio->is_playing()) {
        // The volume setting is read as a scream starts; a change shows at the next one.
        m_audio->set_volume(help_lib::get_sound_volume() * 0.6f);
        m_audio->play();
    }
}

void tick::on_snap_back() {
    if (m_anim) m_anim->cross_fade(help_lib::s_tick_clips[0], 1.0f);
    if (m_audio) m_audio->stop();
}

}  // namespace game
