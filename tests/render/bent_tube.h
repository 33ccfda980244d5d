#pragma once
// A stand-in colon for the tests of what a tube hides: straight, a quarter turn, straight again.
#include <cmath>

#include "engine/math.h"
#include "engine/mesh.h"

namespace test_tubes {
using namespace engine;

inline constexpr uint32_t c_around = 32;

// A tube along +z for `_straight` units, then a quarter turn of radius 3 into +x and as far
// again; its wall swells in folds. Rings every quarter unit, laid out as mesh::tube says.
inline mesh bent_tube(float _straight = 10.0f, float _radius = 1.5f) {
    mesh m;
    const float turn = 3.0f * glm::half_pi<float>();
    const float length = 2.0f * _straight + turn;
    const int rings = int(length / 0.25f) + 1;
    for (int k = 0; k < rings; ++k) {
        const float s = length * float(k) / float(rings - 1);
        vec3 centre, forward;
        if (s <= _straight) {
            centre = {0.0f, 0.0f, s};
            forward = {0.0f, 0.0f, 1.0f};
        } else if (s <= _straight + turn) {
            const float a = (s - _straight) / 3.0f;
            centre = {3.0f - 3.0f * std::cos(a), 0.0f, _straight + 3.0f * std::sin(a)};
            forward = {std::sin(a), 0.0f, std::cos(a)};
        } else {
            centre = {3.0f + (s - _straight - turn), 0.0f, _straight + 3.0f};
            forward = {1.0f, 0.0f, 0.0f};
        }
        const vec3 up(0.0f, 1.0f, 0.0f), side = glm::cross(up, forward);
        for (uint32_t j = 0; j < c_around; ++j) {
            const float th = glm::two_pi<float>() * float(j) / float(c_around);
            const float r = _radius * (1.0f + 0.12f * std::sin(s * 2.5f));
            m.positions.push_back(centre + (side * std::cos(th) + up * std::sin(th)) * r);
        }
    }
    for (int k = 0; k + 1 < rings; ++k)
        for (uint32_t j = 0; j < c_around; ++j) {
            const uint32_t a = uint32_t(k) * c_around + j, b = uint32_t(k) * c_around + (j + 1) % c_around;
            m.indices.insert(m.indices.end(), {a, a + c_around, b, b, a + c_around, b + c_around});
        }
    m.tube = {uint32_t(rings), c_around};
    return m;
}

}  // namespace test_tubes
