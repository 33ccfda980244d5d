#pragma once
// audio_controller: one audio source with fades. play() fades the sound in over a stated time,
// stop() fades it out and then stops it; both scale with the player's volume option: music
// (a clip longer than a minute) with the music volume, anything else with the sound volume.
// Music, monster roars, squirms, screams and cries go through it.
#include <cstdint>

#include "engine/audio.h"
#include "engine/component.h"

namespace game {

class audio_controller : public engine::component {
public:
    // ---- state (found or computed on creation; not scene data)
    engine::audio_source* m_audio = nullptr;  // the source on the same object
    int32_t m_fade_state = 0;                 // 0 steady (silent or playing), 1 fading in, 2 fading out
    float m_start_time = 0.0f;                // game time when the current fade began
    float m_fade_target_time = 0.0f;          // length of the current fade, seconds
    float m_starting_volume = 0.0f;           // the source's scene volume, before the option scaling
    bool m_is_playing = false;                // from play() until the fade-out or the clip ends
    bool m_is_music = false;                  // the clip is longer than 60 s

    // Clips longer than this are music.
    static constexpr float c_music_min_length = 60.0f;
    static constexpr float c_min_fade_in = 0.01f;
    static constexpr float c_min_fade_out = 0.05f;

    // ---- playing
    // Fades in over max(_fade_time, 0.01) s. Ignored while fading in or while it regards itself
    // as playing (so a sound fading out cannot be restarted before its fade ends).
    void play(float _fade_time);
    // Fades out over max(_fade_time, 0.05) s, then stops the source. Ignored unless playing and
    // not already fading out. A fade-out always starts from the full volume.
    void stop(float _fade_time);
    // Source volume = get_volume(); for volume option changes outside fades.
    void refresh_volume();
    // The full volume: the scene volume × the music or the sound volume option.
    float get_volume() const;

    // ---- engine callbacks
    void awake() override;
    void update() override;
};

}  // namespace game
