#pragma once
// grabber: tool 2, a pair of jaws on an arm in front of the lens. A press shoots the jaws at
// whatever the centre ray hits within 3 units:
//   - a loose thing is taken into the jaws and carried (it hangs from the hit target, so it
//     keeps its distance from the lens) while the fire control is held, and put down against
//     the wall where the probe looks when it is let go;
//   - a thing still fixed in the wall, or the wall itself, is pulled: the wall stretches after
//     the probe as it backs away; past 1.666 units it snaps back and a pluckable thing tears
//     loose with a spray of blood where it sat;
//   - anything else is only touched.
// The grabber writes the colon's grab vector and elastic phase (the wall and everything on it
// follow them, colon/wall_displacement.h), drives the wall's stretch creak by how fast the pull
// changes, and plays the grip sound of what it closed on when the jaws arrive.
//
// The grabber's object (template "tools/grabber") sits under "/3d_camera"; its children
// "grabber_upper_jaw_mesh" and "grabber_lower_jaw_mesh" open and close about their x axes; the
// grip sounds play on the audio source of its own object.
#include <cstdint>

#include "engine/math.h"
#include "engine/physics.h"
#include "probe/tool.h"

namespace engine {
class audio_source;
}

namespace game {

class thing;

class grabber : public tool<grabber> {
public:
    // ---- jaw animation
    static constexpr int32_t c_anim_state_none = 0;
    static constexpr int32_t c_anim_state_to_target = 1;
    static constexpr int32_t c_anim_state_to_origin = 2;

    static constexpr float c_raycast_distance = 3.0f;
    static constexpr float c_grab_length_max = 1.666f;  // a longer pull snaps the wall back
    static constexpr float c_jaw_angle_max = 25.0f;     // degrees, open
    static constexpr float c_anim_time = 0.2f;          // jaws out and back
    static constexpr float c_snap_back_time = 0.3f;     // the wall's elastic release
    static constexpr float c_jaws_short_of_target = 0.3f;
    static constexpr float c_pull_smoothing_time = 0.125f;

    // ---- found on creation
    engine::transform* m_upper_jaw = nullptr;  // "grabber_upper_jaw_mesh"
    engine::transform* m_lower_jaw = nullptr;  // "grabber_lower_jaw_mesh"
    engine::audio_source* m_audio = nullptr;   // the grip sounds

    // ---- state (reset when the scene starts)
    thing* m_active_thing = nullptr;  // carried, or being pulled
    bool m_is_deforming_colon = false;
    bool m_is_snapping_back = false;
    float m_snap_back_start_time = 0.0f;
    float m_last_grab_vector_mag = 0.0f;  // the smoothed pull length
    int32_t m_anim_state = c_anim_state_none;
    float m_anim_start_time = 0.0f;
    // Poses in the arm's parent (the camera's) space; jaw angles in degrees.
    engine::vec3 m_anim_start_position{0.0f};
    engine::quat m_anim_start_rotation{1, 0, 0, 0};
    float m_anim_start_jaw_angle = c_jaw_angle_max;
    engine::vec3 m_anim_target_position{0.0f};
    engine::quat m_anim_target_rotation{1, 0, 0, 0};
    float m_anim_target_jaw_angle = c_jaw_angle_max;
    // Where the pull is anchored (world). Things and splats on the wall weight their share of
    // the stretch from it; it keeps its value after a pull ends.
    engine::vec3 m_initial_grab_position{0.0f};
    float m_grab_distance = 0.0f;        // ray distance of the pull's hit
    engine::vec3 m_grab_offset{0.0f};    // hit point minus the anchor
    float m_smooth = 0.0f;               // rate state of the pull length's smoothing

    grabber();

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;  // the switch animation

    // ---- the tool pattern (the level controller's per-frame call is on_weapon_state_update)
    void on_weapon_state_update();
    void on_game_pause();
    void stop_all_sounds_and_particles();
    void on_put_away();

    // The current pull: where the seized point has been dragged from its anchor.
    engine::vec3 grab_vector(const engine::ray& _ray) const;

private:
    void press(bool _on_hit, const engine::raycast_hit& _hit);
    void pull(const engine::ray& _ray);
    void let_go(const engine::ray& _ray, bool _on_hit, const engine::raycast_hit& _hit);
    void snap_back(float _volume);
    // Drops what the jaws hold and lets the wall go, for a pause, a switch or the stage's end
    // (the let-go of the fire control may never reach the grabber then).
    void let_go_of_everything();
    void start_jaw_animation(engine::vec3 _position, engine::quat _rotation, float _jaw_angle, int32_t _state);
    void jaw_animation_update(bool _on_hit);
    void play_grip_sound(bool _on_hit);
    void set_jaws(float _angle);
    void stop_stretch_audio();
    float lower_jaw_angle() const;
};

namespace help_lib {
// The scene's grabber, or null.
inline grabber* get_grabber() { return grabber::get(); }
}  // namespace help_lib

}  // namespace game
