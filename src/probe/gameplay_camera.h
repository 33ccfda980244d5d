#pragma once
// The probe camera: the player's first-person view on a physics body that flies freely through
// the colon. Keyboard, mouse or gamepad give a movement command in the camera's own axes and turn
// the view; each physics step the command becomes the body's velocity. Every tool aims with the
// centre ray.
//
// It has no per-frame callback of its own: while the level is in its play state the level
// controller calls on_update() each frame and on_fixed_update() each physics step; in every other
// state neither runs, so the probe neither reads input nor imposes a velocity.
//
// Scene fields: "speed" (3, units per second per axis, before the 0.75 of the physics step),
// "roatSpeed" (3, the look speed multiplier), "m_jitter_weight" (0; the cutter sets it while
// drilling). The rigid body, its collider and the camera's other settings are scene data.
#include "core/generic_singleton.h"
#include "engine/math.h"
#include "engine/physics.h"

namespace engine {
class transform;
class rigidbody;
class light;
class camera;
}  // namespace engine

namespace game {

class gameplay_camera : public generic_singleton<gameplay_camera> {
public:
    // ---- scene data
    float speed = 3.0f;
    float roatSpeed = 3.0f;
    float m_jitter_weight = 0.0f;

    // ---- found on creation
    engine::transform* m_ctransform = nullptr;
    engine::rigidbody* m_rigidbody = nullptr;
    engine::camera* m_camera = nullptr;    // null when the object has no camera
    engine::light* spot_light = nullptr;   // on the child "spot_light", if there is one

    // ---- state (reset when the scene starts)
    // Movement command in the camera's axes (x right, y up, z forward), units per second.
    engine::vec3 m_movement{0.0f};
    // Accumulated yaw (x) and pitch (y), degrees.
    engine::vec2 m_rotation{0.0f};
    engine::quat m_start_rotation{1.0f, 0.0f, 0.0f, 0.0f};

    // ---- life cycle
    void awake() override;
    void start() override;

    // ---- driven by the level controller in its play state
    // Input to movement command and look; once per frame.
    void on_update();
    // The movement command becomes the body's velocity; once per physics step.
    void on_fixed_update();

    // ---- aiming
    // From the physics position (not the transform's) along the camera's forward direction.
    engine::ray get_ray_from_cam_centre() const;

    // ---- used by the tools and panels
    // Turns the view by the given input (before sensitivity, inversion and look speed).
    void rotation_step(float _ax, float _ay);
    // Stops the probe dead (the tool description panel): no command, no velocity.
    void stop_probe();

    static constexpr float c_acceleration = 2.0f;    // command units per second
    static constexpr float c_velocity_scale = 0.75f; // command to body velocity
    static constexpr float c_pitch_limit = 80.0f;    // degrees
    static constexpr float c_mouse_scale = 0.05f;    // degrees per pixel before the multipliers
    static constexpr float c_stick_scale = 35.0f;    // degrees per second at full stick
    static constexpr float c_jitter_range = 0.6f;
    static constexpr float c_spot_light_range = 180.0f;
};

namespace help_lib {
// The probe's camera, or null.
inline gameplay_camera* get_gameplay_camera() { return gameplay_camera::get(); }
}  // namespace help_lib

}  // namespace game
