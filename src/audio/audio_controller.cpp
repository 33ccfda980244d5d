/*
 * Runs the volume of one audio source through a three-state fade. play and stop only record the
 * state, start time and length; update then works out the volume each frame and closes the fade.
 * The scene volume read in awake is the base for every later volume, so awake has to run before
 * play.
 */
#include "audio/audio_controller.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "persistence/help_lib_options.h"

namespace game {

static engine::component_registrar<audio_controller> s_audio_controller_reg{
    "audio_controller", 0, [](engine::fields<audio_controller>& f) {
        f.field("m_audio", &audio_controller::m_audio);
        f.field("m_fade_state", &audio_controller::m_fade_state);
        f.field("m_start_time", &audio_controller::m_start_time);
        f.field("m_fade_target_time", &audio_controller::m_fade_target_time);
        f.field("m_starting_volume", &audio_controller::m_starting_volume);
        f.field("m_is_playing", &audio_controller::m_is_playing);
        f.field("m_is_music", &audio_controller::m_is_music);
    }};

void audio_controller::awake() {
    m_audio = object().get_component<engine::audio_source>();
    if (!m_audio) {
        engine::log_error("audio_controller on \"" + object().path() + "\" has no audio source");
        // m_audio stays null here, and play, stop, refresh_volume and update each return early on
        // that.
        return;
    }
    // Must be read before a fade changes the source's volume, or the scene's value would be lost.
    m_starting_volume = m_audio->volume();
    m_is_music = m_audio->clip() && m_audio->clip()->length() > c_music_min_length;
    if (m_is_music) {
        m_audio->set_priority(128);
        m_audio->set_loop(true);
    }
    m_fade_state = 0;
    m_is_playing = false;
    m_audio->set_doppler_level(0.0f);
}

float audio_controller::get_volume() const {
    return m_starting_volume * (m_is_music ? help_lib::get_music_volume() : help_lib::get_sound_volume());
}

void audio_controller::play(float _fade_time) {
    if (!m_audio) return;
    if (m_fade_state == 1 || m_is_playing) return;
    m_fade_state = 1;
    // Silenced before the source starts, so no sound escapes at the old volume before update
    // raises it.
    m_audio->set_volume(0.0f);
    m_start_time = engine::clock::time();
    m_fade_target_time = std::max(_fade_time, c_min_fade_in);
    m_audio->play();
    m_is_playing = true;
}

void audio_controller::stop(float _fade_time) {
    if (!m_audio) return;
    if (!m_is_playing || m_fade_state == 2) return;
    m_fade_state = 2;
    m_start_time = engine::clock::time();
    m_fade_target_time = std::max(_fade_time, c_min_fade_out);
}

void audio_controller::refresh_volume() {
    if (m_audio) m_audio->set_volume(get_volume());
}

void audio_controller::update() {
    if (!m_audio) return;
    if (m_fade_state == 0) {
        // A clip without looping has ended by itself.
        if (m_is_playing && !m_audio->is_playing()) m_is_playing = false;
        return;
    }
    // A 2 s fade begun at 10 has t = 0.25 at 10.5, so a full volume of 0.4 gives 0.1 fading in and
    // 0.3 fading out. The minimum lengths set by play and stop keep the divisor above zero.
    const float t = engine::math::clamp01((engine::clock::time() - m_start_time) / m_fade_target_time);
    // The volume option is read every frame of a fade, so a change applies at once.
    if (m_fade_state == 2) {
        m_audio->set_volume(get_volume() * (1.0f - t));
        if (engine::math::approximately(t, 1.0f)) {
            m_fade_state = 0;
            m_audio->stop();
            m_is_playing = false;
        }
    } else {
        m_audio->set_volume(get_volume() * t);
        if (engine::math::approximately(t, 1.0f)) m_fade_state = 0;
    }
}

}  // namespace game
