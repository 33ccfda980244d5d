#pragma once
// Audio: sources that play clips on scene objects, and the listener that hears them.
//
// An audio_source keeps its own playback state in game time: play() starts it at its time,
// each frame the time advances by the frame time × pitch (after the late updates, once the
// output has started the clip, so nothing of its start is skipped), and a clip without looping
// stops by itself at its end. That state is the truth the game reads (is_playing, time),
// whatever the output is; the audio system mirrors it to the output once per frame, after the
// late updates: real speakers through OpenAL Soft, an in-memory loopback mix (tests, tools),
// or nothing (headless, or no sound card: the game then runs silently and says so once).
//
// Spatial blend 0 plays the clip as it is (2D, centred); 1 places it at its object's world
// position, heard from the listener, fading linearly to silence at max_distance. Doppler level
// scales the pitch shift from the source's and the listener's motion (0: none). When more sources
// play than the output has voices, the least important (highest priority number, 0 = most
// important, 128 default) go on silently in game time and are heard again when a voice frees.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/system.h"

namespace engine {

template <class T>
class fields;

class audio_source : public component {
public:
    // ---- data (scene fields: "clip", "volume", "pitch", "loop", "play_on_awake",
    //      "spatial_blend", "max_distance", "doppler_level", "priority", "mute")
    const std::shared_ptr<audio_clip>& clip() const { return m_clip; }
    // Changing the clip stops the source.
    void set_clip(std::shared_ptr<audio_clip> _clip);
    float volume() const { return m_volume; }
    void set_volume(float _volume);  // clamped to 0..1
    float pitch() const { return m_pitch; }
    void set_pitch(float _pitch);    // clamped to 0.01..10
    bool loop() const { return m_loop; }
    void set_loop(bool _loop) { m_loop = _loop; }
    bool play_on_awake() const { return m_play_on_awake; }
    void set_play_on_awake(bool _play) { m_play_on_awake = _play; }
    float spatial_blend() const { return m_spatial_blend; }
    void set_spatial_blend(float _blend);  // 0 = 2D .. 1 = 3D
    float max_distance() const { return m_max_distance; }
    void set_max_distance(float _distance);
    float doppler_level() const { return m_doppler_level; }
    void set_doppler_level(float _level);  // 0..5
    int priority() const { return m_priority; }
    void set_priority(int _priority);      // 0 (most important) .. 256
    bool mute() const { return m_mute; }
    void set_mute(bool _mute) { m_mute = _mute; }

    // ---- playback
    // Starts from the current time (0 after a stop or a finished clip); a paused source
    // restarts from 0 too, as play() always means "from the start" unless time was set.
    void play();
    void stop();
    void pause();
    void unpause();
    // Playing and not paused.
    bool is_playing() const { return m_playing && !m_paused; }
    bool is_paused() const { return m_playing && m_paused; }
    // Playback position in seconds; setting it (clamped into the clip) seeks, also while playing.
    float time() const { return m_time; }
    void set_time(float _seconds);

    // ---- engine use
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void on_destroy() override;
    ~audio_source() override;
    // The output voice it holds (-1: none, or playing silently for want of one).
    int voice() const { return m_voice; }
    // Bumped on every play, stop, pause and seek: the output restarts its voice from `time`.
    uint64_t command_serial() const { return m_serial; }
    // Velocity from the last two frames (for Doppler), world units per second.
    vec3 velocity() const { return m_velocity; }
    static void describe_fields(fields<audio_source>& _f);

private:
    friend class audio_system;
    std::shared_ptr<audio_clip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_play_on_awake = true;
    float m_spatial_blend = 0.0f;
    float m_max_distance = 500.0f;
    float m_doppler_level = 1.0f;
    int m_priority = 128;
    bool m_mute = false;

    // Advances the playback time by `_dt` × pitch; a clip without looping stops at its end.
    void advance(float _dt);

    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0.0f;
    // Pitch including the Doppler shift, as last sent to the output; time advances by it.
    float m_effective_pitch = 1.0f;
    int m_voice = -1;
    uint64_t m_serial = 0;
    vec3 m_last_position{0.0f};
    vec3 m_velocity{0.0f};
    bool m_has_last_position = false;
};

// The ears: on the 3D camera. The most recently enabled active listener is the one heard
// from; without one, the world origin looking along +z.
class audio_listener : public component {
public:
    void on_enable() override;
    void on_disable() override;
    ~audio_listener() override;
};

namespace audio {

enum class output_mode {
    device,    // the default output device; silent (with one log line) when there is none
    loopback,  // rendered into memory, 44100 Hz stereo float, readable with loopback_output()
    silent,    // no output at all
};

// The audio system to add to a runtime. The game's shell adds it by itself (silent when
// --headless); tests add their own.
std::unique_ptr<system> make_system(output_mode _mode);

// The mode actually running (device falls back to silent), of the current runtime's audio
// system; silent when there is none.
output_mode current_mode();
// Interleaved stereo samples rendered so far by a loopback system (empty otherwise), and
// clearing them.
const std::vector<float>& loopback_output();
void clear_loopback_output();
constexpr int c_loopback_rate = 44100;

// Renders `_clip` alone (as a 2D source at full volume, pitch 1) through a loopback output and
// returns the stereo mix; empty with a message when loopback rendering is unavailable.
std::vector<float> render_clip(const audio_clip& _clip, std::string& _error);
// Writes 16-bit PCM WAV (samples -1..1, clipped), safely (temporary file, then rename).
bool write_wav(const std::string& _path, const std::vector<float>& _samples, int _channels, int _rate,
               std::string& _error);

}  // namespace audio
}  // namespace engine
