/*
 * Stateless helpers for scalars, vectors and rotations, in degrees at the interface and radians
 * inside. The scalar functions are the base: clamp01 limits most blend factors, repeat carries the
 * wrapping, and the vector versions reuse them. Rotations are built from angle_axis, and
 * look_rotation falls back on from_to_rotation when its up vector is no help. Degenerate input
 * such as a zero axis mostly yields a neutral result instead of a division by zero.
 */
#include "engine/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

color lerp(const color& a, const color& b, float t) {
    t = math::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

bool approximately(float a, float b) {
    // The tolerance scales with the larger value: near 1000 it is 0.001. The tiny floor keeps it
    // above zero, so 0 equals 0 under the strict comparison.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

// NaN fails both comparisons and passes through.
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// Also works for a descending range: a = 10, b = 0, v = 8 gives -2 / -10 = 0.2.
float inverse_lerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + sign(target - current) * max_delta;
}

float repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // floor, unlike fmod, wraps negatives upwards: repeat(-30, 360) is -30 + 360 = 330. The clamp
    // catches rounding just outside the range.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float ping_pong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // Folds a double-length cycle: t = 3 with length 2 gives 2 - |3 - 2| = 1.
    return length - std::fabs(t - length);
}

float smooth_step(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt, float max_speed) {
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * dt;
    // A rational approximation of exp(-x), the spring's decay over dt.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original_to = target;
    const float max_change = max_speed * smooth_time;
    // Limiting the distance caps the speed: max_speed 10 with smooth_time 0.5 chases a point at
    // most 5 away. The real target stays in original_to for the overshoot test.
    change = std::clamp(change, -max_change, max_change);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Never overshoot the target.
    if ((original_to - current > 0.0f) == (output > original_to)) {
        output = original_to;
        // The velocity becomes 0, as output was just set to the target; the dt test avoids 0 / 0
        // on a zero-length step.
        velocity = dt > 0.0f ? (output - original_to) / dt : 0.0f;
    }
    return output;
}

float delta_angle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    // From 10 to 350, repeat gives 340, which becomes -20; exactly 180 stays positive.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float round_half_even(float v) { return std::nearbyint(v); }
int round_to_int(float v) { return int(std::nearbyint(v)); }
float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

vec3 move_towards(const vec3& current, const vec3& target, float max_delta) {
    const vec3 d = target - current;
    const float dist = glm::length(d);
    // The zero test matters for a negative max_delta, where the first test fails and d / dist
    // would be 0 / 0.
    if (dist <= max_delta || dist == 0.0f) return target;
    return current + d / dist * max_delta;
}

vec3 lerp(const vec3& a, const vec3& b, float t) { return a + (b - a) * clamp01(t); }

vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time, float dt,
                 float max_speed) {
    // Each axis is damped alone, so max_speed limits each component, and a diagonal move can be
    // faster.
    return {smooth_damp(current.x, target.x, velocity.x, smooth_time, dt, max_speed),
            smooth_damp(current.y, target.y, velocity.y, smooth_time, dt, max_speed),
            smooth_damp(current.z, target.z, velocity.z, smooth_time, dt, max_speed)};
}

vec3 project_on_plane(const vec3& v, const vec3& normal) {
    const float sq = glm::dot(normal, normal);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length lets normal have any length.
    return v - normal * (glm::dot(v, normal) / sq);
}

float angle(const vec3& from, const vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN.
    return std::acos(std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * rad2deg;
}

quat identity() { return quat(1, 0, 0, 0); }

quat angle_axis(float deg, const vec3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-12f) return identity();
    return glm::angleAxis(deg * deg2rad, axis / len);
}

quat unit(const quat& q) {
    const float len2 = glm::dot(q, q);
    if (std::fabs(len2 - 1.0f) <= 4.0f * std::numeric_limits<float>::epsilon()) return q;
    return glm::normalize(q);
}

quat euler(float x_deg, float y_deg, float z_deg) {
    // Applied z first, then x, then y.
    return angle_axis(y_deg, up()) * angle_axis(x_deg, right()) * angle_axis(z_deg, forward());
}
quat euler(const vec3& deg) { return euler(deg.x, deg.y, deg.z); }

static float wrap360(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which must become 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

vec3 to_euler(const quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; the rotation is Ry * Rx * Rz.
    const float m12 = m[2][1];
    float x = 0, y = 0, z = 0;
    // m12 is -sin(x). Within about 0.26 degrees of straight up or down, y and z turn about the
    // same axis, so the other branch sets z to 0 and lets y carry the whole turn.
    if (std::fabs(m12) < 0.99999f) {
        x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = m12 < 0 ? pi / 2 : -pi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(x * rad2deg), wrap360(y * rad2deg), wrap360(z * rad2deg)};
}

quat from_to_rotation(const vec3& from, const vec3& to) {
    const vec3 f = glm::normalize(from), t = glm::normalize(to);
    const float d = glm::dot(f, t);
    if (d > 0.999999f) return identity();
    if (d < -0.999999f) {
        // Opposite vectors have no unique axis, so any perpendicular one serves; the second cross
        // product covers f lying along x.
        vec3 axis = glm::cross(vec3(1, 0, 0), f);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(vec3(0, 1, 0), f);
        return glm::angleAxis(pi, glm::normalize(axis));
    }
    const vec3 axis = glm::cross(f, t);
    // 1 + cos and sin are in the ratio of the half-angle's cos and sin, so normalising is enough:
    // x to y gives (1, 0, 0, 1) / sqrt(2), 90 degrees about z.
    return glm::normalize(quat(1.0f + d, axis.x, axis.y, axis.z));
}

quat look_rotation(const vec3& forward_dir, const vec3& up_dir) {
    const float len = glm::length(forward_dir);
    if (len < 1e-9f) return identity();
    const vec3 f = forward_dir / len;
    vec3 r = glm::cross(up_dir, f);
    // With up_dir parallel to the view there is no right vector, so take the shortest turn from
    // +z.
    if (glm::dot(r, r) < 1e-12f) return from_to_rotation(forward(), f);
    r = glm::normalize(r);
    const vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns
    return glm::normalize(glm::quat_cast(m));
}

quat nlerp(const quat& a, const quat& b, float t) {
    t = clamp01(t);
    // b and -b are the same rotation; the sign nearer a gives the short way round.
    quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    const float l = glm::length(r);
    return l > 0.0f ? r / l : identity();
}

quat slerp(const quat& a, const quat& b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

float angle(const quat& a, const quat& b) {
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Differences under about
    // 0.16 degrees read as 0, which makes rotate_towards snap to its goal.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * rad2deg;
}

quat rotate_towards(const quat& from, const quat& to, float max_degrees) {
    const float a = angle(from, to);
    if (a == 0.0f) return to;
    // With 90 degrees left and a limit of 30, the factor is 1/3.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, max_degrees / a)));
}

}  // namespace math
}  // namespace engine
