#pragma once
// cinematic_camera: the scripted camera of a level intro. It plays one camera move at a time:
// set (set_next_camera_move), started (the camera jumps to pose a), then glided towards pose b by
// the intro controller calling on_update() each frame; after the move's duration it holds pose b
// until the next move starts. On the object of the intro's 3D camera.
#include "engine/component.h"
#include "engine/math.h"
#include "flow/camera_move_data.h"

namespace engine {
class camera;
class transform;
}  // namespace engine

namespace game {

class cinematic_camera : public engine::component {
public:
    // ---- the current move (copied by set_next_camera_move)
    engine::vec3 m_position_a{0.0f};
    engine::quat m_rotation_a{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fov_a = 60.0f;
    engine::vec3 m_position_b{0.0f};
    engine::quat m_rotation_b{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fov_b = 60.0f;
    // Game time at which the glide started, and its length (1 after creation). A length of 0 or
    // less is a cut: the camera shows pose b at once.
    float m_start_time = 0.0f;
    float m_duration = 1.0f;
    // The camera on this object and its transform (found on creation).
    engine::camera* m_cam = nullptr;
    engine::transform* m_cam_transform = nullptr;

    // ---- life cycle
    void awake() override;

    // ---- playing moves
    // Copies both poses, both fields of view and the duration; does not move the camera.
    void set_next_camera_move(const camera_move_data& _move);
    // Starts the glide now: the camera jumps to pose a (pose b for a cut).
    void start_camera_move();
    // Restarts the glide of the current move from now.
    void reset_start_time();
    // One frame of the glide: position by linear interpolation, rotation by normalised linear
    // interpolation, field of view linearly, all by t = (now - start) / duration in 0..1.
    void on_update();

    // The glide's progress at game time `_now`: 0..1, and 1 for a cut.
    float progress(float _now) const;

private:
    void place(float _t);
};

}  // namespace game
