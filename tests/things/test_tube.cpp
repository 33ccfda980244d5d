// The straight test tube the thing tests stand in: radius 2 around the z axis, -10 to 10.
#include <cmath>

#include "engine/math.h"
#include "engine/mesh.h"
#include "engine/resources.h"

namespace {

std::shared_ptr<engine::mesh> make_tube() {
    auto m = std::make_shared<engine::mesh>();
    constexpr int c_rings = 40, c_segments = 32;
    for (int i = 0; i <= c_rings; ++i) {
        const float z = -10.0f + 20.0f * float(i) / float(c_rings);
        for (int j = 0; j < c_segments; ++j) {
            const float a = 2.0f * engine::math::pi * float(j) / float(c_segments);
            m->positions.push_back({2.0f * std::cos(a), 2.0f * std::sin(a), z});
            m->colors.push_back({0.7f, 0.3f, 0.3f, 1.0f});
        }
    }
    for (int i = 0; i < c_rings; ++i)
        for (int j = 0; j < c_segments; ++j) {
            const uint32_t a = uint32_t(i * c_segments + j), b = uint32_t(i * c_segments + (j + 1) % c_segments);
            m->indices.insert(m->indices.end(), {a, b, a + c_segments, b, b + c_segments, a + c_segments});
        }
    m->recalculate_bounds();
    m->recalculate_normals();
    return m;
}

engine::resources::registrar s_reg{[] {
    engine::resources::register_generator<engine::mesh>("models/test_straight_tube", make_tube);
}};

}  // namespace
