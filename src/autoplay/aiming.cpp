/*
 * Works out where to look and how to turn there: one function measures how far off the view is,
 * one turns a wanted direction into mouse pixels for this frame, and one picks a point on a thing
 * that a ray can reach. Nothing is kept between calls; the look state comes in with the probe
 * view, while sensitivity and inversion are read from the options.
 */
#include "autoplay/aiming.h"

#include <algorithm>
#include <cmath>

#include "core/help_lib_constants.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "persistence/help_lib_options.h"
#include "probe/gameplay_camera.h"
#include "things/thing.h"

namespace game::autoplay {

using engine::vec3;

namespace {
constexpr float c_deg = 57.29577951308232f;
}

float aim_error(const probe_view& _probe, vec3 _point) {
    const vec3 d = _point - _probe.m_position;
    const float len = glm::length(d);
    // A point this close gives no usable direction and counts as aimed at.
    if (len < 1e-5f) return 0.0f;
    // Rounding can push the dot product just past 1, where acos would give NaN.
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
    // Takes the short way round: from a look yaw of 350 to a wanted 10 the difference of -340
    // becomes +20.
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
    // At 0.1 degrees per pixel a 5 degree turn takes 50 pixels; a negative factor flips the sign.
    if (std::abs(per_x) > 1e-6f) px.x = d_yaw / per_x;
    if (std::abs(per_y) > 1e-6f) px.y = d_pitch / per_y;
    return px;
}

bool visible_point(const probe_view& _probe, vec3 _from, const thing_view& _t, float _reach, vec3& _point) {
    if (!_t.m_thing) return false;
    const engine::quat to_look = glm::inverse(_probe.m_start_rotation);
    // The 1.5 degree margin is wider than the 0.5 in mouse_towards, so the pitch to an accepted
    // point, as seen from `_from`, is not clamped there.
    const float max_sin = std::sin((gameplay_camera::c_pitch_limit - 1.5f) / c_deg);
    const auto sees = [&](vec3 _p) {
        const vec3 d = _p - _from;
        const float len = glm::length(d);
        if (len < 1e-3f || len > _reach) return false;
        if (std::abs((to_look * d).y) > max_sin * len) return false;
        engine::raycast_hit hit;
        // The ray may run 0.5 past the point, as the surface can lie behind it, but not past the
        // reach.
        if (!engine::physics::raycast(_from, d / len, hit, std::min(_reach, len + 0.5f), uint32_t(help_lib::c_scan_mask)))
            return false;
        // Compares the owning thing, so striking another collider of the same thing counts too.
        return hit.hit_collider && hit.hit_collider->object().get_component_in_parent<thing>() == _t.m_thing;
    };
    if (sees(_t.m_position)) {
        _point = _t.m_position;
        return true;
    }
    // The middle of each collider, then points a third of the way out towards its faces.
    for (const engine::collider* c : _t.m_thing->m_collider) {
        if (!c) continue;
        const engine::bounds b = c->world_bounds();
        const vec3 m = b.center(), h = b.size() * 0.3f;
        const vec3 points[] = {m,
                               m + vec3(h.x, 0, 0), m - vec3(h.x, 0, 0),
                               m + vec3(0, h.y, 0), m - vec3(0, h.y, 0),
                               m + vec3(0, 0, h.z), m - vec3(0, 0, h.z)};
        for (const vec3& q : points)
            if (sees(q)) {
                _point = q;
                return true;
            }
    }
    // `_point` keeps the value it came in with.
    return false;
}

}  // namespace game::autoplay
