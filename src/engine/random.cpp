/*
 * Draws floats, integers, points and rotations from one shared Mersenne Twister, so an extra draw
 * anywhere shifts the results of later calls.
 */
#include "engine/random.h"

#include <cmath>
#include <random>

namespace engine::random {

namespace {
std::mt19937& gen() {
    static std::mt19937 g(12345u);
    return g;
}
}  // namespace

void seed(uint32_t s) { gen().seed(s); }

float value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    const uint32_t bits = gen()() >> 8;
    return float(bits) / float((1u << 24) - 1u);
}

float range(float min, float max) { return min + (max - min) * value(); }

int range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both its ends, hence max - 1: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(gen());
}

vec3 on_unit_sphere() {
    // Slices of equal height on a sphere have equal area, so an even z and an even angle spread
    // the points evenly.
    const float z = range(-1.0f, 1.0f);
    const float a = range(0.0f, 2.0f * math::pi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the cube of the radius: a draw of 0.125 gives radius 0.5.
vec3 inside_unit_sphere() { return on_unit_sphere() * std::cbrt(value()); }

vec2 inside_unit_circle() {
    const float a = range(0.0f, 2.0f * math::pi);
    // Area grows with the square of the radius: a draw of 0.25 gives radius 0.5.
    const float r = std::sqrt(value());
    return {r * std::cos(a), r * std::sin(a)};
}

quat rotation_uniform() {
    // Shoemake's method: uniform over the rotation group.
    const float u1 = value(), u2 = range(0.0f, 2.0f * math::pi), u3 = range(0.0f, 2.0f * math::pi);
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace engine::random
