#include "autoplay/aiming.h"

#include <algorithm>
#include <cmath>

#include "persistence/help_lib_options.h"
#include "probe/gameplay_camera.h"

namespace game::autoplay {

using engine::vec3;

namespace {
constexpr float c_deg = 57.29577951308232f;
}

float aim_error(const probe_view& _probe, vec3 _point) {
    const vec3 d = _point - _probe.m_position;
    const float len = glm::length(d);
    if (len < 1e-5f) return 0.0f;
    return std::acos(std::clamp(glm::dot(d / len, _probe.m_forward), -1.0f, 1.0f)) * c_deg;
}

engine::vec2 mouse_towards(const probe_view& _probe, vec3 _direction, float _max_degrees) {
    const float len = glm::length(_direction);
    if (len < 1e-5f) return engine::vec2(0.0f);
    // The look angles the camera would need, in the frame it started in.
    const vec3 local = glm::inverse(_probe.m_start_rotation) * (_direction / len);
    const float yaw = std::atan2(local.x, local.z) * c_deg;
    const float lim = gameplay_camera::c_pitch_limit - 0.5f;
    const float pitch = std::clamp(std::asin(std::clamp(local.y, -1.0f, 1.0f)) * c_deg, -lim, lim);
    float d_yaw = std::remainder(yaw - _probe.m_rotation.x, 360.0f);
    float d_pitch = pitch - _probe.m_rotation.y;
    d_yaw = std::clamp(d_yaw, -_max_degrees, _max_degrees);
    d_pitch = std::clamp(d_pitch, -_max_degrees, _max_degrees);
    // Degrees per pixel as the camera turns them; a zero factor (no sensitivity) cannot turn.
    const float per_x = gameplay_camera::c_mouse_scale * help_lib::get_look_sensitivity() * help_lib::get_invert_x() *
                        _probe.m_look_speed;
    const float per_y = gameplay_camera::c_mouse_scale * help_lib::get_look_sensitivity() * help_lib::get_invert_y() *
                        _probe.m_look_speed;
    engine::vec2 px(0.0f);
    if (std::abs(per_x) > 1e-6f) px.x = d_yaw / per_x;
    if (std::abs(per_y) > 1e-6f) px.y = d_pitch / per_y;
    return px;
}

}  // namespace game::autoplay
