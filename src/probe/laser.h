#pragma once
// laser: tool 4, an emitter that projects a burning beam along the centre ray, up to 5.5 units.
// While the fire control is held it spins up (0.075 s to full power at twice the frame time);
// a fully spun beam scorches the wall (a burn mark each time the wall's wound timer runs out),
// cauterises blood fountains, and bursts fat, parasites and the eye. Flesh smokes under it,
// metal throws sparks. The beam is a two-point line renderer whose width follows the spin.
//
// The laser's object (template "tools/laser") sits under "/3d_camera"; its beam is the first
// line renderer in its hierarchy; the hum loop plays on its own audio source, the burn one-shot
// on "laser_poof_audio", made when the scene starts. The smoke and the sparks are the particle
// table's shared instances (the sparks are the cutter's too), moved and switched by rate.
#include <cstdint>

#include "engine/math.h"
#include "probe/tool.h"

namespace engine {
class audio_source;
class line_renderer;
}  // namespace engine

namespace game {

class particle_emission_controller;

class laser : public tool<laser> {
public:
    static constexpr float c_raycast_distance = 5.5f;
    static constexpr float c_laser_width = 0.11f;        // full beam width
    static constexpr float c_spin_up_time_max = 0.15f;   // seconds of spin for full power
    static constexpr float c_aim_degrees_per_second = 100.0f;
    static constexpr float c_colon_wound_time = 1.5f;    // the wall's hp after each burn
    // Effect classes of a frame.
    static constexpr int32_t c_use_none = -1;
    static constexpr int32_t c_use_sparks = 0;
    static constexpr int32_t c_use_smoke = 1;

    // ---- state (reset when the scene starts)
    float m_spin_up_time = 0.0f;  // 0..0.15

    // ---- found on creation and when the scene starts
    engine::line_renderer* m_beam = nullptr;
    particle_emission_controller* m_sparks = nullptr;
    particle_emission_controller* m_smoke = nullptr;
    engine::audio_source* m_beam_audio = nullptr;  // the hum loop, on the laser's object
    engine::audio_source* m_poof_audio = nullptr;  // on "laser_poof_audio": the burn

    laser();

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;  // the switch animation

    // ---- the tool pattern
    void weapon_state_update();
    void on_game_pause();
    void stop_all_sounds_and_particles();
    void on_put_away();
    void on_moving_out();  // a lit beam fades while the laser leaves

    // The effect class of the last update (tests read it).
    int32_t last_effect_class() const { return m_last_effect_class; }
    bool fully_spun() const { return m_spin_up_time / c_spin_up_time_max >= 1.0f; }

private:
    // Burns the thing hit as the burn table says; sets `_end_frame` when the frame must end at
    // once (the shell worn down).
    void burn(thing& _thing, const tool_aim& _aim, bool& _end_frame);
    void poof(const engine::raycast_hit& _hit);
    void spin_up();
    void spin_down();
    void refresh_beam_effects();
    void set_effects(bool _on, int32_t _class, const engine::raycast_hit& _hit);

    int32_t m_last_effect_class = c_use_none;
};

namespace help_lib {
// The scene's laser, or null.
inline laser* get_laser() { return laser::get(); }
}  // namespace help_lib

}  // namespace game
