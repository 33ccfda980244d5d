/*
 * Owns one looping audio source and lets callers ask for it every frame: a start request while it
 * plays and a stop request while it is silent are both harmless. awake must run before start,
 * which uses m_audio unchecked.
 */
#include "probe/servo_sound_audio_source.h"

#include "audio/sound_clips.h"
#include "core/help_lib_lookup.h"
#include "engine/audio.h"
#include "engine/registry.h"
#include "persistence/help_lib_options.h"

namespace game {

void servo_sound_audio_source::awake() {
    generic_singleton::awake();
    // A scene loaded back from a dump already carries the source this made.
    m_audio = object().get_component<engine::audio_source>();
    if (!m_audio) m_audio = object().add_component<engine::audio_source>();
    m_audio->set_play_on_awake(false);
    m_audio->set_loop(true);
}

void servo_sound_audio_source::start() {
    if (sound_clips* clips = help_lib::get_sound()) m_audio->set_clip(clips->m_servo_motor);
    m_audio->set_loop(true);
}

void servo_sound_audio_source::play_if_not_already_playing(float _volume) {
    // Returning early keeps a tool's per-frame calls from restarting the clip.
    if (!m_audio || m_audio->is_playing()) return;
    // A sound option of 0.5 with the factor 0.65 gives 0.325. It is read only when playback
    // starts, so a changed option is heard from the next start.
    m_audio->set_volume(help_lib::get_sound_volume() * _volume);
    m_audio->play();
}

void servo_sound_audio_source::stop_playing_if_already_playing() {
    if (m_audio) help_lib::stop_audio_if_playing(*m_audio);
}

namespace {
engine::component_registrar<servo_sound_audio_source> s_reg{"servo_sound_audio_source", 0};
}

}  // namespace game
