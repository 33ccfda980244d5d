/*
 * Builds the sandbox colon as a mesh from a few sine waves. A heading that swings with distance is
 * summed into a centre line, a second set of waves gives the wall radius, and rings of vertices
 * placed around the line are joined into walls and, if asked, capped at both ends. Nothing is kept
 * between calls, so equal parameters give an equal mesh, and code that samples the path or the
 * radius agrees with the mesh as long as it passes the same parameters.
 */
#include "content/colon_test_tube.h"

#include <algorithm>
#include <cmath>

#include "engine/resources.h"

namespace content {

using engine::vec3;

namespace {

// Heading of the centre line: slow turns left and right, up and down (degrees).
float yaw_at(float s) { return 32.0f * std::sin(s * 2.0f * engine::math::pi / 40.0f); }
float pitch_at(float s) { return 9.0f * std::sin(s * 2.0f * engine::math::pi / 27.0f + 0.7f); }

// Unit vector for the two angles: zero yaw and pitch give +z. Pitch stays within 9 degrees, so the
// result never nears vertical and the cross product with (0, 1, 0) in colon_test_path() cannot
// vanish.
vec3 heading(float s) {
    const float yaw = yaw_at(s) * engine::math::deg2rad;
    const float pitch = pitch_at(s) * engine::math::deg2rad;
    return vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
}

}  // namespace

colon_test_path_point colon_test_path(float s, const colon_test_tube_params& p) {
    s = std::clamp(s, 0.0f, p.length);
    // Integrate the heading in small steps so that the line is the same wherever it is sampled.
    constexpr float c_step = 0.05f;
    vec3 pos(0.0f);
    float t = 0.0f;
    // Midpoint rule from the origin: for s = 0.12 two whole steps reach 0.10 and the line after
    // the loop adds 0.02 along the heading at 0.11. The cost grows with s, about 960 steps at 48
    // units.
    while (t + c_step <= s) {
        pos += heading(t + c_step * 0.5f) * c_step;
        t += c_step;
    }
    if (s > t) pos += heading((t + s) * 0.5f) * (s - t);
    colon_test_path_point out;
    out.position = pos;
    out.forward = glm::normalize(heading(s));
    const vec3 right = glm::normalize(glm::cross(vec3(0, 1, 0), out.forward));
    out.up = glm::normalize(glm::cross(out.forward, right));
    return out;
}

float colon_test_radius(float s, float angle, const colon_test_tube_params& p) {
    // Haustra: slow swellings along the tube, and a slight unevenness around it.
    const float along = std::sin(s * 0.9f) * 0.7f + std::sin(s * 0.37f + 1.3f) * 0.3f;
    const float around = std::sin(angle * 3.0f + s * 0.5f) * 0.25f;
    // The two sums together reach at most 1.25 in size, so the default radius of 1.75 stays
    // between 1.4375 and 2.0625.
    return p.radius + p.bulge * (along + around);
}

std::shared_ptr<engine::mesh> make_colon_test_tube(const colon_test_tube_params& p) {
    auto m = std::make_shared<engine::mesh>();
    m->name = "colon_test_tube";
    const int rings = std::max(p.rings, 1);
    const int seg = std::max(p.segments, 3);
    for (int i = 0; i <= rings; ++i) {
        const float s = p.length * float(i) / float(rings);
        const colon_test_path_point c = colon_test_path(s, p);
        const vec3 right = glm::normalize(glm::cross(c.up, c.forward));
        for (int j = 0; j < seg; ++j) {
            const float a = 2.0f * engine::math::pi * float(j) / float(seg);
            const vec3 out = right * std::cos(a) + c.up * std::sin(a);
            m->positions.push_back(c.position + out * colon_test_radius(s, a, p));
            m->normals.push_back(-out);
            // Flesh: pink with darker folds where the wall swells inwards.
            const float fold = 0.5f + 0.5f * std::sin(s * 0.9f + a * 2.0f);
            m->colors.push_back(engine::color(0.72f - 0.18f * fold, 0.30f - 0.10f * fold, 0.30f - 0.08f * fold, 0.0f));
            m->uvs.push_back(engine::vec2(float(j) / float(seg), s / 4.0f));
        }
    }
    // Wound so that the faces point into the tube (towards the centre line).
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            const uint32_t a = uint32_t(i * seg + j), b = uint32_t(i * seg + (j + 1) % seg);
            // With 16 segments the last quad of the first ring gap has a = 15, b = 0, c = 31, d =
            // 16: the modulo joins the seam without doubled vertices.
            const uint32_t c = a + uint32_t(seg), d = b + uint32_t(seg);
            m->indices.insert(m->indices.end(), {a, b, c, b, d, c});
        }
    if (p.closed_ends) {
        for (int end = 0; end < 2; ++end) {
            const float s = end == 0 ? 0.0f : p.length;
            const colon_test_path_point c = colon_test_path(s, p);
            const uint32_t centre = uint32_t(m->positions.size());
            m->positions.push_back(c.position);
            m->normals.push_back(end == 0 ? c.forward : -c.forward);
            m->colors.push_back(engine::color(0.45f, 0.16f, 0.18f, 0.0f));
            m->uvs.push_back(engine::vec2(0.5f, s / 4.0f));
            // First vertex of the ring being closed, 640 for the far end at the defaults.
            const uint32_t base = uint32_t(end == 0 ? 0 : rings * seg);
            for (int j = 0; j < seg; ++j) {
                const uint32_t a = base + uint32_t(j), b = base + uint32_t((j + 1) % seg);
                if (end == 0) m->indices.insert(m->indices.end(), {centre, b, a});
                else m->indices.insert(m->indices.end(), {centre, a, b});
            }
        }
    }
    m->local_bounds.min = m->local_bounds.max = m->positions.front();
    for (const vec3& v : m->positions) {
        m->local_bounds.min = glm::min(m->local_bounds.min, v);
        m->local_bounds.max = glm::max(m->local_bounds.max, v);
    }
    return m;
}

namespace {
engine::resources::registrar s_reg{[] {
    engine::resources::register_generator<engine::mesh>("models/colon_test_tube", [] { return make_colon_test_tube(); });
}};
}  // namespace

}  // namespace content
