/*
 * Turns integers, points and seeds into repeatable pseudo-random values, all through one integer
 * hash. Point noise hashes the eight corners of a lattice cell and blends them; the fractal form
 * sums that at doubling frequencies. These functions keep no state, but the stream rehashes its
 * own on each draw, so its results depend on call order.
 */
#include "content/models/noise.h"

#include <algorithm>
#include <cmath>

namespace content::models {

uint32_t hash_u32(uint32_t x) {
    // lowbias32 by Chris Wellons: two multiply-xorshift rounds.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float hash01(uint32_t x, uint32_t seed) {
    // The 24 bits kept fit a float exactly, so both 0 and 1 can occur.
    return static_cast<float>(hash_u32(x ^ hash_u32(seed + 0x9e3779b9U)) >> 8) / 16777215.0f;
}

namespace {

float lattice(int x, int y, int z, uint32_t seed) {
    const uint32_t h = hash_u32(static_cast<uint32_t>(x) * 0x8da6b343U ^
                                static_cast<uint32_t>(y) * 0xd8163841U ^
                                static_cast<uint32_t>(z) * 0xcb1ab31fU ^ hash_u32(seed));
    return static_cast<float>(h >> 8) / 8388607.5f - 1.0f;
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
float fade(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float value_noise(const engine::vec3& p, uint32_t seed) {
    // Floor, not truncation, keeps fractions in range below zero: -0.25 gives cell -1, fraction
    // 0.75.
    const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy), z = static_cast<int>(fz);
    const float tx = fade(p.x - fx), ty = fade(p.y - fy), tz = fade(p.z - fz);
    auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    const float x00 = mix(lattice(x, y, z, seed), lattice(x + 1, y, z, seed), tx);
    const float x10 = mix(lattice(x, y + 1, z, seed), lattice(x + 1, y + 1, z, seed), tx);
    const float x01 = mix(lattice(x, y, z + 1, seed), lattice(x + 1, y, z + 1, seed), tx);
    const float x11 = mix(lattice(x, y + 1, z + 1, seed), lattice(x + 1, y + 1, z + 1, seed), tx);
    return mix(mix(x00, x10, ty), mix(x01, x11, ty), tz);
}

float fractal_noise(const engine::vec3& p, uint32_t seed, int octaves) {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += value_noise(p * frequency, seed + static_cast<uint32_t>(i) * 7919U) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    // Dividing by the summed weights (1.5 for two octaves) keeps the range; zero octaves give 0.
    return total > 0.0f ? sum / total : 0.0f;
}

float noise_stream::next01() {
    m_state = hash_u32(m_state + 0x6d2b79f5U);
    return static_cast<float>(m_state >> 8) / 16777215.0f;
}

float noise_stream::range(float lo, float hi) { return lo + (hi - lo) * next01(); }

engine::vec3 noise_stream::unit_vector() {
    const float z = range(-1.0f, 1.0f);
    const float a = range(0.0f, 2.0f * engine::math::pi);
    // Uniform z gives uniform area on the sphere; the clamp keeps rounding from making the root's
    // argument negative.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace content::models
