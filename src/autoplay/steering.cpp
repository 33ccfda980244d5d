/*
 * Route geometry and key steering for the probe. Projecting a point onto the route's polyline
 * gives the centre-line position from which the approach, clearance, vantage and outside tests
 * work, casting rays outwards against the colon layer. The spots found this way become goals for
 * move_to, which turns the remaining offset into held keys. Nothing is kept between calls, so each
 * result reflects the route and wall as passed or hit at that moment.
 */
#include "autoplay/steering.h"

#include <algorithm>
#include <cmath>

#include "autoplay/aiming.h"
#include "core/help_lib_constants.h"
#include "engine/physics.h"
#include "probe/gameplay_camera.h"

namespace game::autoplay {

using engine::vec3;
namespace in = engine::input;

// Clamping lets callers ask for one past either end, as travel may when it rounds up; an empty
// route yields the origin.
vec3 route_map::point(int _i) const {
    if (m_points.empty()) return vec3(0.0f);
    return m_points[size_t(std::clamp(_i, 0, size() - 1))];
}

// Projects the point onto each segment and keeps the closest result; on a tie the earlier segment
// wins. An empty route hands back the point itself, so callers measure zero distance from the
// centre line.
vec3 route_map::nearest(vec3 _p, int& _segment, vec3& _forward) const {
    _segment = 0;
    _forward = vec3(0, 0, 1);
    if (m_points.empty()) return _p;
    if (m_points.size() == 1) return m_points[0];
    float best = 1e30f;
    vec3 best_point = m_points[0];
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        const vec3 a = m_points[i], b = m_points[i + 1];
        const vec3 ab = b - a;
        const float l2 = glm::dot(ab, ab);
        // A zero-length segment counts as its start point, avoiding a division by zero, and leaves
        // the forward direction as it was.
        const float t = l2 > 1e-8f ? std::clamp(glm::dot(_p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
        const vec3 q = a + ab * t;
        const float d = glm::dot(_p - q, _p - q);
        if (d < best) {
            best = d;
            best_point = q;
            _segment = int(i);
            if (l2 > 1e-8f) _forward = ab / std::sqrt(l2);
        }
    }
    return best_point;
}

// Measured in waypoints, not distance: with points at z 0, 10 and 14, a position beside z 12 lies
// halfway along segment 1 and gives 1.5.
float route_map::progress(vec3 _p) const {
    int seg = 0;
    vec3 f;
    const vec3 q = nearest(_p, seg, f);
    if (m_points.size() < 2) return 0.0f;
    const float l = glm::length(point(seg + 1) - point(seg));
    return float(seg) + (l > 1e-5f ? glm::length(q - point(seg)) / l : 0.0f);
}

vec3 approach_point(const route_map& _route, vec3 _target, float _standoff, int _variant) {
    int seg = 0;
    vec3 forward;
    const vec3 centre = _route.nearest(_target, seg, forward);
    vec3 inward = centre - _target;
    const float depth = glm::length(inward);
    inward = depth > 1e-4f ? inward / depth : vec3(0, 1, 0);
    // Tries after the first come from further back, from ahead, and from the side.
    static const float c_back[] = {0.5f, 1.1f, -0.6f, 0.2f};
    static const float c_side[] = {0.0f, 0.0f, 0.0f, 0.7f};
    // The tiny offset keeps normalize from dividing by zero when forward and inward are parallel.
    const vec3 side = glm::normalize(glm::cross(forward, inward) + vec3(1e-6f));
    const int v = _variant % 4;
    vec3 dir = inward - forward * c_back[v] + side * c_side[v];
    dir = glm::normalize(dir);
    vec3 p = _target + dir * _standoff;
    // Keep the probe's body clear of the wall: look from the centre line towards the point.
    const vec3 out = p - centre;
    const float reach = glm::length(out);
    if (reach > 1e-3f) {
        engine::raycast_hit hit;
        // The ray runs 0.6 past the point to catch a wall just behind it. With the point 1.8 out
        // and the wall at 2.0, the point is pulled in to 1.4; the floor of zero stops it crossing
        // the centre line.
        if (engine::physics::raycast(centre, out / reach, hit, reach + 0.6f, 1u << help_lib::c_physics_layer_colon))
            if (hit.distance - 0.6f < reach) p = centre + out / reach * std::max(hit.distance - 0.6f, 0.0f);
    }
    return p;
}

// Casts from the route position nearest the candidate itself, whereas approach_point casts from
// the one nearest its target.
vec3 clear_of_wall(const route_map& _route, vec3 _p) {
    int seg = 0;
    vec3 forward;
    const vec3 centre = _route.nearest(_p, seg, forward);
    const vec3 out = _p - centre;
    const float reach = glm::length(out);
    if (reach <= 1e-3f) return _p;
    engine::raycast_hit hit;
    if (engine::physics::raycast(centre, out / reach, hit, reach + 0.6f, 1u << help_lib::c_physics_layer_colon) &&
        hit.distance - 0.6f < reach)
        return centre + out / reach * std::max(hit.distance - 0.6f, 0.0f);
    return _p;
}

// Tries 25 directions at two distances and keeps the spot closest to the probe from which part of
// the thing is visible. On failure the output spot is left untouched.
bool find_vantage(const route_map& _route, const probe_view& _probe, const thing_view& _t, float _standoff,
                  float _reach, vec3& _spot) {
    int seg = 0;
    vec3 forward;
    const vec3 centre = _route.nearest(_t.m_position, seg, forward);
    vec3 inward = centre - _t.m_position;
    const float depth = glm::length(inward);
    inward = depth > 1e-4f ? inward / depth : vec3(0, 1, 0);
    const vec3 side = glm::normalize(glm::cross(forward, inward) + vec3(1e-6f));
    const float radii[] = {_standoff, std::min(_standoff + 1.0f, _reach - 0.4f)};
    static const float c_offsets[] = {0.0f, -0.6f, 0.6f, -1.4f, 1.4f};
    float best = 1e30f;
    for (const float r : radii)
        for (const float b : c_offsets)
            for (const float c : c_offsets) {
                const vec3 dir = glm::normalize(inward + forward * b + side * c);
                const vec3 spot = clear_of_wall(_route, _t.m_position + dir * r);
                const float cost = glm::length(spot - _probe.m_position);
                // Costlier candidates are dropped before the sight test. The wall clearance may
                // also have moved a spot almost onto the thing, hence the minimum distance.
                if (cost >= best || glm::length(spot - _t.m_position) < 0.5f) continue;
                vec3 seen;
                if (!visible_point(_probe, spot, _t, _reach - 0.1f, seen)) continue;
                best = cost;
                _spot = spot;
            }
    return best < 1e30f;
}

// The ray stops at the point, so only a wall between it and the centre line counts. At 3.0 out
// with a margin of 0.5, a wall at 2.4 means outside, one at 2.6 does not.
bool outside_tube(const route_map& _route, vec3 _p, float _margin) {
    int seg = 0;
    vec3 forward;
    const vec3 centre = _route.nearest(_p, seg, forward);
    const vec3 out = _p - centre;
    const float d = glm::length(out);
    if (d < 1e-3f) return false;
    engine::raycast_hit hit;
    return engine::physics::raycast(centre, out / d, hit, d, 1u << help_lib::c_physics_layer_colon) &&
           hit.distance + _margin < d;
}

bool move_to(controls& _c, const probe_view& _probe, vec3 _goal, float _max_speed, float _tolerance) {
    // Into the probe's own axes, since the keys and the movement command are relative to where it
    // faces.
    const vec3 e = glm::inverse(_probe.m_orientation) * (_goal - _probe.m_position);
    // The command for each axis that still stops in time: the command slows by the camera's
    // acceleration, and the body moves at c_velocity_scale of it.
    const float a = gameplay_camera::c_acceleration;
    const float k = gameplay_camera::c_velocity_scale;
    const in::key plus[3] = {in::key::d, in::key::e, in::key::w};
    const in::key minus[3] = {in::key::a, in::key::q, in::key::s};
    for (int i = 0; i < 3; ++i) {
        const float dist = std::abs(e[i]);
        // Stopping from command c covers k*c*c/(2a), solved here for c; the 0.8 leaves room to
        // brake. With a = 2, k = 1 and 1 unit to go, that is 1.6. Passing the probe's own position
        // as goal makes every axis want zero, which brakes it.
        float want = dist < _tolerance * 0.5f ? 0.0f : std::min(_max_speed, 0.8f * std::sqrt(2.0f * a * dist / k));
        if (e[i] < 0.0f) want = -want;
        const float cur = _probe.m_movement[i];
        // The 0.2 band keeps opposite keys from alternating around the wanted speed; inside it, a
        // key is held only while the probe is still slower than wanted.
        if (want > cur + 0.2f) _c.hold(plus[i]);
        else if (want < cur - 0.2f) _c.hold(minus[i]);
        else if (std::abs(want) > 0.05f && std::abs(cur) < std::abs(want)) _c.hold(want > 0 ? plus[i] : minus[i]);
    }
    return glm::length(_goal - _probe.m_position) < _tolerance;
}

}  // namespace game::autoplay
