#pragma once
// flusher: tool 5, a water jet. While the fire control is held a stream shoots along the
// centre ray; its reach grows at 10 units a second until it meets the aimed surface (5.5 units
// at most). Where it lands it splashes, wets the wall once a second, and starts washing away a
// loose thing it strikes (or a pearl where it lies): the thing drifts back along the route
// until it is out of sight and is then removed (thing::on_flush_update). Fixed things stay.
//
// The flusher's object (template "tools/flusher") sits under "/3d_camera"; the jet is the
// first emission controller in its hierarchy (the particle system at the nozzle's mouth); the
// stream loop plays on the audio source of its own object. The splash is the particle table's
// shared instance, moved to where the stream lands.
#include <cstdint>

#include "engine/math.h"
#include "probe/tool.h"

namespace engine {
class audio_source;
}

namespace game {

class particle_emission_controller;

class flusher : public tool<flusher> {
public:
    static constexpr float c_raycast_distance = 5.5f;
    static constexpr float c_flush_volume = 0.7f;          // stream loudness factor
    static constexpr float c_stream_speed = 10.0f;         // reach growth, units per second
    static constexpr float c_aim_degrees_per_second = 100.0f;
    static constexpr float c_wetting_interval = 1.0f;      // seconds between wettings
    static constexpr float c_wetting_radius = 1.5f;

    // ---- state (reset when the scene starts)
    float m_flush_progress = 0.0f;        // the stream's reach, units
    float m_last_distance = c_raycast_distance;
    float m_stream_volume_mult = 0.0f;    // loudness basis of the stream sound
    float m_flush_timer = 0.0f;           // until the next wetting of the wall

    // ---- found on creation
    particle_emission_controller* m_stream = nullptr;
    particle_emission_controller* m_splash = nullptr;
    engine::audio_source* m_audio = nullptr;  // the stream loop

    flusher();

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;  // the switch animation

    // ---- the tool pattern
    void weapon_state_update();
    void on_game_pause();
    void stop_all_sounds_and_particles();
    void on_put_away();

private:
    void set_stream_and_splash(float _mult);
};

namespace help_lib {
// The scene's flusher, or null.
inline flusher* get_flusher() { return flusher::get(); }
}  // namespace help_lib

}  // namespace game
