#pragma once
// A straight tube of radius 2 along z, from -10 to 10, open at both ends and seen from inside:
// the stand-in colon wall of the tests that need one to collide with or to draw.
#include <cmath>
#include <memory>

#include "engine/math.h"
#include "engine/mesh.h"

namespace test_support {

inline std::shared_ptr<engine::mesh> straight_tube(int _rings, int _segments, bool _coloured) {
    auto m = std::make_shared<engine::mesh>();
    for (int i = 0; i <= _rings; ++i) {
        const float z = -10.0f + 20.0f * float(i) / float(_rings);
        for (int j = 0; j < _segments; ++j) {
            const float a = 2.0f * engine::math::pi * float(j) / float(_segments);
            m->positions.push_back({2.0f * std::cos(a), 2.0f * std::sin(a), z});
            if (_coloured) m->colors.push_back({0.7f, 0.3f, 0.3f, 1.0f});
        }
    }
    for (int i = 0; i < _rings; ++i)
        for (int j = 0; j < _segments; ++j) {
            const uint32_t a = uint32_t(i * _segments + j), b = uint32_t(i * _segments + (j + 1) % _segments);
            m->indices.insert(m->indices.end(), {a, b, a + _segments, b, b + _segments, a + _segments});
        }
    m->recalculate_bounds();
    m->recalculate_normals();
    return m;
}

}  // namespace test_support
