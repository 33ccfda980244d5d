#pragma once
// cutter: tool 3, a spinning saw on an arm at the lower right of the view. While the fire control
// is held the arm thrusts towards the aimed point (3 units at most), the blade spins up, and
// whatever the blade touches is worn down: fleshy things burst into gibs, the wall opens
// bleeding wounds, metal throws sparks and fat throws chips. Health is contact time: each frame
// of cutting takes the frame time off the thing hit. The blade turns bloody at its first kill.
//
// The cutter's object (template "tools/cutter") sits under "/3d_camera"; its children
// "cutter_blade" (the drill loop's audio source, spun about its x axis) and "cutter_bolt" (the
// impact sounds) come with it. The four contact effects are the particle table's shared
// instances, moved to the hit point and switched by their emission multiplier.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "probe/tool.h"

namespace engine {
class audio_source;
class material;
class texture2d;
}  // namespace engine

namespace game {

class particle_emission_controller;

class cutter : public tool<cutter> {
public:
    // ---- scene data
    std::shared_ptr<engine::material> m_material;  // the blade's; its main texture shows clean or bloody
    std::shared_ptr<engine::texture2d> m_clean_texture;
    std::shared_ptr<engine::texture2d> m_bloody_texture;

    // ---- arm animation
    static constexpr int32_t c_anim_state_none = 0;
    static constexpr int32_t c_anim_state_to_target = 1;
    static constexpr int32_t c_anim_state_to_origin = 2;
    // ---- the particle class of a frame: index of the effect to run (-1 none)
    static constexpr int32_t c_play_particles_none = -1;
    static constexpr int32_t c_play_particles_blood = 0;
    static constexpr int32_t c_play_particles_metal = 1;
    static constexpr int32_t c_play_particles_fatberg = 2;
    static constexpr int32_t c_play_particles_cream = 3;

    static constexpr float c_raycast_distance = 3.0f;
    static constexpr float c_anim_time = 0.2f;           // thrust and retract
    static constexpr float c_thrust_short_of_target = 0.25f;
    static constexpr float c_blade_spin_up_rate = 2.0f;   // per second
    static constexpr float c_blade_spin_down_rate = 0.6f;
    static constexpr float c_blade_degrees_per_second = 1200.0f;
    static constexpr float c_wound_spacing = 1.0f;        // between wound fountains
    static constexpr float c_paint_radius = 1.25f;
    static constexpr float c_colon_wound_time = 1.5f;     // the wall's hp after each wound timer

    // ---- state (reset when the scene starts)
    int32_t m_anim_state = c_anim_state_none;
    float m_anim_start_time = 0.0f;
    engine::vec3 m_anim_start_position{0.0f};
    engine::quat m_anim_start_rotation{1, 0, 0, 0};
    engine::vec3 m_anim_target_position{0.0f};
    engine::quat m_anim_target_rotation{1, 0, 0, 0};
    float m_blade_speed_mult = 0.0f;     // 0..1
    float m_sound_impact_timer = -1.0f;  // seconds before the next impact sound may play
    bool m_fire_button_down = false;     // a thrust is in progress
    // Every wound fountain opened in the wall (kept when the laser cauterises one).
    std::vector<engine::transform*> m_colon_blood_foundtain_list;

    // ---- found on creation and when the scene starts
    engine::transform* m_blade_transform = nullptr;      // "cutter_blade"
    engine::audio_source* m_blade_audio = nullptr;       // on "cutter_blade": the drill loop
    engine::audio_source* m_impact_audio = nullptr;      // on "cutter_bolt": impact one-shots
    engine::audio_source* m_colon_damage_audio = nullptr;  // on "cutter_colon_damage_audio"
    particle_emission_controller* m_blood_spray = nullptr;
    particle_emission_controller* m_metal_sparks = nullptr;
    particle_emission_controller* m_fatberg_chips = nullptr;
    particle_emission_controller* m_cream_spray = nullptr;

    cutter();

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;  // the switch animation
    void on_destroy() override;

    // ---- the tool pattern
    void weapon_state_update();
    void on_game_pause();
    void stop_all_sounds_and_particles();
    void on_put_away();

    // The particle class of the last update (tests and the sound check read it).
    int32_t last_particle_class() const { return m_last_particle_class; }

private:
    // Wears the thing hit as the damage table says; returns the frame's particle class, or
    // sets `_end_frame` when the frame must end at once (a shell worn down).
    int32_t cut(thing& _thing, const tool_aim& _aim, bool& _end_frame);
    void burst(thing& _thing, bool _paint);
    void open_wound(const engine::raycast_hit& _hit);
    bool can_create_colon_blood_fountain(engine::vec3 _p) const;
    void make_cutter_bloody();
    void try_impact_sound(thing_type _kind);
    void play_drill_impact_flesh_sound(engine::audio_source& _a);
    void play_drill_impact_metal_sound(engine::audio_source& _a);
    void play_drill_impact_fatberg_sound(engine::audio_source& _a);
    // Towards the hit target, 0.25 short of it, looking along the reach.
    void compute_thrust_pose();
    void set_effects(int32_t _particle_class, engine::vec3 _point);
    void arm_pose_update();
    void blade_update();
    std::vector<particle_emission_controller*> emitters() const;

    int32_t m_last_particle_class = c_play_particles_none;
};

namespace help_lib {
// The scene's cutter, or null.
inline cutter* get_cutter() { return cutter::get(); }
}  // namespace help_lib

}  // namespace game
