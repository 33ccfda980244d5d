/*
 * Blends one stored camera pose into another over game time. set_next_camera_move only stores the
 * data, start_camera_move stamps the start time, and on_update then passes the clock through
 * progress into place, which writes the transform and the field of view. awake has to run first,
 * because place uses the cached transform without a null check.
 */
#include "flow/cinematic_camera.h"

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace game {

static engine::component_registrar<cinematic_camera> s_cinematic_camera_reg{
    "cinematic_camera", 0, [](engine::fields<cinematic_camera>& f) {
        f.field("m_position_a", &cinematic_camera::m_position_a);
        f.field("m_rotation_a", &cinematic_camera::m_rotation_a);
        f.field("m_fov_a", &cinematic_camera::m_fov_a);
        f.field("m_position_b", &cinematic_camera::m_position_b);
        f.field("m_rotation_b", &cinematic_camera::m_rotation_b);
        f.field("m_fov_b", &cinematic_camera::m_fov_b);
        f.field("m_start_time", &cinematic_camera::m_start_time);
        f.field("m_duration", &cinematic_camera::m_duration);
    }};

void cinematic_camera::awake() {
    m_cam = object().get_component<engine::camera>();
    m_cam_transform = &get_transform();
    m_duration = 1.0f;
    if (!m_cam) engine::log_error("cinematic_camera on \"" + object().path() + "\" has no camera; it moves the object only");
}

void cinematic_camera::set_next_camera_move(const camera_move_data& _move) {
    m_position_a = _move.position_a;
    m_rotation_a = _move.rotation_a;
    m_fov_a = _move.fov_a;
    m_position_b = _move.position_b;
    m_rotation_b = _move.rotation_b;
    m_fov_b = _move.fov_b;
    m_duration = _move.duration;
}

void cinematic_camera::start_camera_move() {
    m_start_time = engine::clock::time();
    // Placing the camera here, with zero time elapsed, puts pose a on screen at once instead of
    // leaving the old pose up until the next on_update.
    place(progress(m_start_time));
}

void cinematic_camera::reset_start_time() { m_start_time = engine::clock::time(); }

void cinematic_camera::on_update() { place(progress(engine::clock::time())); }

float cinematic_camera::progress(float _now) const {
    // Written as a negated test so that a NaN duration also counts as a cut; it also keeps a zero
    // length out of the division below.
    if (!(m_duration > 0.0f)) return 1.0f;
    return engine::math::clamp01((_now - m_start_time) / m_duration);
}

void cinematic_camera::place(float _t) {
    const engine::vec3 p = engine::math::lerp(m_position_a, m_position_b, _t);
    const engine::quat q = engine::math::nlerp(m_rotation_a, m_rotation_b, _t);
    m_cam_transform->set_position_and_rotation(p, q);
    // From 60 to 40 degrees, t = 0.25 gives 60 + 0.25 * -20 = 55.
    if (m_cam) m_cam->m_field_of_view = m_fov_a + _t * (m_fov_b - m_fov_a);
}

}  // namespace game
