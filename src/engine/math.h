#pragma once
// The game's math types and helpers. Axes: x right, y up, z forward (left-handed, as the game
// reads them). GLM carries the arithmetic; these helpers give the few operations the game names.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;

// An RGBA colour, four floats in 0..1.
struct color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    constexpr color() = default;
    constexpr color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const color&) const = default;
    static constexpr color white() { return {1, 1, 1, 1}; }
    static constexpr color black() { return {0, 0, 0, 1}; }
    static constexpr color clear() { return {0, 0, 0, 0}; }
};
color lerp(const color& a, const color& b, float t);

namespace math {
constexpr float pi = 3.14159265358979323846f;
constexpr float deg2rad = pi / 180.0f;
constexpr float rad2deg = 180.0f / pi;

inline vec3 right() { return {1, 0, 0}; }
inline vec3 up() { return {0, 1, 0}; }
inline vec3 forward() { return {0, 0, 1}; }

// |a - b| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float).
bool approximately(float a, float b);
float clamp01(float v);
float lerp(float a, float b, float t);          // t clamped to 0..1
float inverse_lerp(float a, float b, float v);  // clamped to 0..1; 0 when a == b
float move_towards(float current, float target, float max_delta);
float ping_pong(float t, float length);
float repeat(float t, float length);
float smooth_step(float from, float to, float t);
// Critically damped spring towards target; velocity is carried between calls.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed = 1e30f);
float delta_angle(float current, float target);  // shortest signed difference in degrees
int round_to_int(float v);                       // round half to even
float round_half_even(float v);
float sign(float v);  // 1 for v >= 0, else -1

vec3 move_towards(const vec3& current, const vec3& target, float max_delta);
vec3 lerp(const vec3& a, const vec3& b, float t);  // t clamped
vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time,
                 float dt, float max_speed = 1e30f);
vec3 project_on_plane(const vec3& v, const vec3& normal);
float angle(const vec3& from, const vec3& to);  // degrees, 0..180

// Rotations. Euler angles are degrees applied z, then x, then y (roll, pitch, yaw).
quat identity();
// `q` normalised; one already of unit length comes back unchanged, so a written rotation reads
// back bit for bit.
quat unit(const quat& q);
quat euler(float x_deg, float y_deg, float z_deg);
quat euler(const vec3& deg);
vec3 to_euler(const quat& q);  // degrees in 0..360
quat angle_axis(float deg, const vec3& axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
quat look_rotation(const vec3& forward, const vec3& up = {0, 1, 0});
quat from_to_rotation(const vec3& from, const vec3& to);
quat nlerp(const quat& a, const quat& b, float t);  // normalised lerp, t clamped, shortest path
quat slerp(const quat& a, const quat& b, float t);  // t clamped
quat rotate_towards(const quat& from, const quat& to, float max_degrees);
float angle(const quat& a, const quat& b);  // degrees
}  // namespace math

}  // namespace engine
