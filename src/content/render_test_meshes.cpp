// Meshes the renderer's own sandbox, tests and benchmark draw: a curving tube of flesh (1,280
// triangles, vertex colour as flesh, vertex alpha as wetness) and a lumpy ball. They are
// resources "models/render_test_tube" and "models/render_test_blob".
#include <algorithm>
#include <cmath>

#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace content {
using namespace engine;

namespace {

// Cheap smooth value noise from sines: enough for streaks and blotches on a sandbox mesh.
float wobble(float _a, float _b) {
    return 0.5f + 0.25f * std::sin(_a * 1.7f + std::sin(_b * 2.3f)) + 0.25f * std::sin(_b * 3.1f + std::cos(_a * 1.3f));
}

std::shared_ptr<mesh> make_tube() {
    auto m = std::make_shared<mesh>();
    m->name = "render_test_tube";
    // 32 around, 21 rings: 32 * 20 * 2 = 1,280 triangles.
    const int around = 32, rings = 21;
    const float length = 30.0f;
    for (int r = 0; r < rings; ++r) {
        float v = float(r) / float(rings - 1);
        float z = v * length - 2.0f;
        vec3 centre{std::sin(z * 0.12f) * 1.6f, std::sin(z * 0.07f + 1.0f) * 0.8f, z};
        for (int a = 0; a < around; ++a) {
            float u = float(a) / float(around);
            float th = u * 2.0f * math::pi;
            // Folds (haustra) along the length and lumps around it.
            float radius = 2.0f + 0.35f * std::sin(z * 0.9f) + 0.18f * std::sin(th * 5.0f + z * 0.6f);
            m->positions.push_back(centre + vec3(std::cos(th), std::sin(th), 0.0f) * radius);
            float n = wobble(th * 2.0f, z * 0.5f);
            float vein = std::pow(std::abs(std::sin(th * 7.0f + z * 0.35f + std::sin(z * 0.8f))), 18.0f);
            color flesh{0.78f - 0.25f * n - 0.3f * vein, 0.30f - 0.12f * n - 0.15f * vein, 0.28f - 0.1f * n - 0.1f * vein, 1.0f};
            // Wet in blotches; the floor of the tube is wettest.
            flesh.a = std::clamp(0.25f + 0.6f * wobble(th * 3.0f + 1.0f, z * 0.9f) + 0.3f * std::max(0.0f, -std::sin(th)), 0.0f, 1.0f);
            m->colors.push_back(flesh);
            m->uvs.push_back({u * 4.0f, v * 12.0f});
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int a = 0; a < around; ++a) {
            uint32_t i0 = uint32_t(r * around + a), i1 = uint32_t(r * around + (a + 1) % around);
            uint32_t j0 = i0 + uint32_t(around), j1 = i1 + uint32_t(around);
            m->indices.insert(m->indices.end(), {i0, j0, i1, i1, j0, j1});
        }
    m->local_bounds = {vec3(-4.0f, -4.0f, -2.0f), vec3(4.0f, 4.0f, length - 2.0f)};
    return m;
}

std::shared_ptr<mesh> make_blob() {
    auto m = std::make_shared<mesh>();
    m->name = "render_test_blob";
    const int lat = 8, lon = 12;
    for (int i = 0; i <= lat; ++i) {
        float phi = float(i) / float(lat) * math::pi;
        for (int j = 0; j <= lon; ++j) {
            float th = float(j) / float(lon) * 2.0f * math::pi;
            float r = 0.5f * (1.0f + 0.15f * std::sin(th * 3.0f) * std::sin(phi * 2.0f));
            vec3 d{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            m->positions.push_back(d * r);
            m->normals.push_back(d);
            float k = 0.8f + 0.2f * std::sin(th * 4.0f + phi * 3.0f);
            m->colors.push_back({k, k * 0.9f, k * 0.85f, 1.0f});
            m->uvs.push_back({float(j) / float(lon), float(i) / float(lat)});
        }
    }
    for (int i = 0; i < lat; ++i)
        for (int j = 0; j < lon; ++j) {
            uint32_t a = uint32_t(i * (lon + 1) + j), b = a + uint32_t(lon + 1);
            m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    m->local_bounds = {vec3(-0.6f), vec3(0.6f)};
    return m;
}

// A small tiling flesh picture: blotches and thin dark veins, 64 pixels square, point-sampled so
// its texels show at 480 lines.
std::shared_ptr<texture2d> make_flesh_texture() {
    const int n = 64;
    auto t = std::make_shared<texture2d>(n, n);
    t->m_name = "render_test_flesh";
    t->m_repeat = true;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = float(x) / n * 2.0f * math::pi, v = float(y) / n * 2.0f * math::pi;
            float blotch = wobble(u * 2.0f, v * 3.0f);
            float vein = std::pow(std::abs(std::sin(u * 2.0f + std::sin(v * 1.0f + std::cos(u * 3.0f)) * 1.7f)), 40.0f) +
                         0.6f * std::pow(std::abs(std::sin(v * 3.0f + std::sin(u * 2.0f) * 1.3f + std::cos(v * 1.0f))), 60.0f);
            float k = 0.75f + 0.3f * blotch - 0.45f * vein;
            t->set_pixel(x, y, color(std::clamp(k, 0.0f, 1.0f), std::clamp(k * 0.92f - 0.1f * vein, 0.0f, 1.0f),
                                     std::clamp(k * 0.9f, 0.0f, 1.0f), 1.0f));
        }
    return t;
}

}  // namespace

static resources::registrar s_render_test_meshes{[] {
    resources::register_generator<texture2d>("textures/render_test_flesh", [] { return make_flesh_texture(); });
    resources::register_generator<mesh>("models/render_test_tube", [] { return make_tube(); });
    resources::register_generator<mesh>("models/render_test_blob", [] { return make_blob(); });
}};

}  // namespace content
