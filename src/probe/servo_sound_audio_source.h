#pragma once
// servo_sound_audio_source: the looping motor heard while a tool moves into or out of view and
// while the grabber's jaws move. One per base scene; it adds its own audio source on creation
// (not playing, looping) and takes the servo clip of the sound table when the scene starts.
// Every caller passes c_default_volume.
#include "core/generic_singleton.h"

namespace engine {
class audio_source;
}

namespace game {

class servo_sound_audio_source : public generic_singleton<servo_sound_audio_source> {
public:
    static constexpr float c_default_volume = 0.65f;

    engine::audio_source* m_audio = nullptr;  // added on creation

    void awake() override;
    void start() override;

    // Starts the servo at sound volume × `_volume` unless it already plays (a playing servo keeps
    // its volume).
    void play_if_not_already_playing(float _volume);
    void stop_playing_if_already_playing();
};

namespace help_lib {
// The scene's servo sound, or null.
inline servo_sound_audio_source* get_servo_sound() { return servo_sound_audio_source::get(); }
}  // namespace help_lib

}  // namespace game
