#pragma once
// Deterministic hash noise for the model generators: the same point and seed give the same value
// on every machine and every run, so a model is identical each time it is made.
#include <cstdint>

#include "engine/math.h"

namespace content::models {

// A 32-bit integer hash with good avalanche (every input bit changes about half the output bits).
uint32_t hash_u32(uint32_t x);
// A float in 0..1 from an integer and a seed.
float hash01(uint32_t x, uint32_t seed);
// Smooth value noise on the integer lattice, about -1..1.
float value_noise(const engine::vec3& p, uint32_t seed);
// A few octaves of value noise (each twice the frequency and half the amplitude), about -1..1.
float fractal_noise(const engine::vec3& p, uint32_t seed, int octaves = 3);

// A tiny deterministic random stream for placing bumps, spikes and the like.
class noise_stream {
public:
    explicit noise_stream(uint32_t seed) : m_state(seed) {}
    float next01();                      // 0..1
    float range(float lo, float hi);     // lo..hi
    engine::vec3 unit_vector();          // uniformly on the unit sphere

private:
    uint32_t m_state = 0;
};

}  // namespace content::models
