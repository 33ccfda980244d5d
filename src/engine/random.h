#pragma once
// The random generator: one seedable generator so that tests and replays repeat.
// Float ranges include both ends; integer ranges exclude the upper end.
#include <cstdint>

#include "engine/math.h"

namespace engine::random {

void seed(uint32_t s);
float value();                      // 0..1 inclusive
float range(float min, float max);  // min..max inclusive
int range(int min, int max);        // min..max-1; min when max <= min
vec3 on_unit_sphere();
vec3 inside_unit_sphere();
vec2 inside_unit_circle();
quat rotation_uniform();

}  // namespace engine::random
