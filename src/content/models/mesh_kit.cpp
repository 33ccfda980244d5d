/*
 * Builds indexed triangle meshes in code and reshapes them in place. Round solids go through
 * lathe, which turns a profile into rings of vertices: sphere, capsule, cylinder and cone prepare
 * that profile, and the last two add disc caps through merge. extrude shares the ring stitching,
 * while box, torus, disc and prism emit their own triangles. The primitives fill positions,
 * colours and indices but leave normals empty, and displace and bend refresh normals only where
 * some exist. finish belongs last, because it fills in missing normals and colours and measures
 * the bounds of the final positions.
 */
#include "content/models/mesh_kit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "content/models/noise.h"

namespace content::models {

namespace {

constexpr float c_two_pi = 2.0f * engine::math::pi;

uint32_t add_vertex(mesh& m, const vec3& p, const color& c) {
    // p may refer to an element of m.positions itself, as it does when prism copies its rim.
    // push_back copes with that even when it reallocates, but p must not be read after this line.
    m.positions.push_back(p);
    m.colors.push_back(c);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

void add_triangle(mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// Rings of `segments` vertices, each ring running from +x towards +z about its axis, stacked
// bottom to top: the quads between neighbouring rings face outwards.
void stitch_rings(mesh& m, const std::vector<uint32_t>& lower, const std::vector<uint32_t>& upper) {
    // Both rings need the same vertex count and the same starting angle, since vertex j of one is
    // joined to vertex j of the other. The modulo closes the loop without a duplicate seam vertex.
    const size_t n = lower.size();
    for (size_t j = 0; j < n; ++j) {
        const size_t k = (j + 1) % n;
        add_triangle(m, lower[j], upper[j], lower[k]);
        add_triangle(m, lower[k], upper[j], upper[k]);
    }
}

// The points of each vertex welded by position, so that normals used for displacement do not
// split along seams where shapes repeat a vertex.
std::vector<vec3> welded_normals(const mesh& m) {
    std::map<std::tuple<int, int, int>, uint32_t> ids;
    std::vector<uint32_t> id_of(m.positions.size(), 0);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        // Positions snap to a grid of 1/10000 unit, so copies that differ only by rounding
        // normally share a key. Details finer than that are welded together too.
        const vec3 q = m.positions[i] * 10000.0f;
        const auto key = std::make_tuple(static_cast<int>(std::lround(q.x)),
                                         static_cast<int>(std::lround(q.y)),
                                         static_cast<int>(std::lround(q.z)));
        // The size is read before the insertion, so new keys get the dense ids 0, 1, 2 and so on,
        // which index sums below. A known key keeps its first id.
        const auto [it, inserted] = ids.emplace(key, static_cast<uint32_t>(ids.size()));
        id_of[i] = it->second;
    }
    std::vector<vec3> sums(ids.size(), vec3{0.0f});
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const vec3& a = m.positions[m.indices[t]];
        const vec3& b = m.positions[m.indices[t + 1]];
        const vec3& c = m.positions[m.indices[t + 2]];
        // The cross product is left unnormalised on purpose: its length is twice the triangle's
        // area, so large faces weigh more in the sum than slivers.
        const vec3 face = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) sums[id_of[m.indices[t + k]]] += face;
    }
    // Up is the fallback for vertices that no triangle uses or whose face normals cancel out,
    // which avoids a division by zero.
    std::vector<vec3> out(m.positions.size(), vec3{0.0f, 1.0f, 0.0f});
    for (size_t i = 0; i < out.size(); ++i) {
        const vec3 s = sums[id_of[i]];
        const float len = glm::length(s);
        if (len > 1e-12f) out[i] = s / len;
    }
    return out;
}

}  // namespace

mat4 trs(const vec3& position, const vec3& euler_deg, const vec3& scale) {
    // Each glm call multiplies on the right, so the step written last acts on a point first.
    // Translation is therefore not affected by the rotation or the scale.
    mat4 t = glm::translate(mat4{1.0f}, position);
    t = glm::rotate(t, glm::radians(euler_deg.y), vec3{0, 1, 0});
    t = glm::rotate(t, glm::radians(euler_deg.x), vec3{1, 0, 0});
    t = glm::rotate(t, glm::radians(euler_deg.z), vec3{0, 0, 1});
    return glm::scale(t, scale);
}

mat4 aim_y(const vec3& position, const vec3& direction, const vec3& scale) {
    const float len = glm::length(direction);
    const vec3 y = len > 1e-9f ? direction / len : vec3{0, 1, 0};
    // The reference axis must not be nearly parallel to y, or the cross product shrinks towards
    // zero and cannot be normalised. Above 0.9 along z the x axis takes over.
    const vec3 ref = std::abs(y.z) < 0.9f ? vec3{0, 0, 1} : vec3{1, 0, 0};
    const vec3 x = glm::normalize(glm::cross(y, ref));
    // x, y and z form a right-handed frame, so positive scales never mirror the mesh. A direction
    // of (0, 1, 0) gives x = (1, 0, 0) and z = (0, 0, 1), which is no rotation at all.
    const vec3 z = glm::cross(x, y);
    mat4 t{1.0f};
    t[0] = engine::vec4(x * scale.x, 0.0f);
    t[1] = engine::vec4(y * scale.y, 0.0f);
    t[2] = engine::vec4(z * scale.z, 0.0f);
    t[3] = engine::vec4(position, 1.0f);
    return t;
}

mesh box(const vec3& size, const color& c) {
    mesh m;
    const vec3 h = size * 0.5f;
    // Each face: its outward normal and two edges with cross(u, v) == normal.
    const vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    // Every face gets four vertices of its own, 24 in total, so neighbouring faces can have
    // different normals along an edge. displace still moves the copies of a corner together
    // because it welds them by position.
    for (const auto& f : faces) {
        const vec3 n = f[0] * h, u = f[1] * h, v = f[2] * h;
        const uint32_t p0 = add_vertex(m, n - u - v, c);
        const uint32_t p1 = add_vertex(m, n + u - v, c);
        const uint32_t p2 = add_vertex(m, n + u + v, c);
        const uint32_t p3 = add_vertex(m, n - u + v, c);
        add_triangle(m, p0, p1, p2);
        add_triangle(m, p0, p2, p3);
    }
    return m;
}

// Walks the profile from bottom to top and remembers whether the last point was a ring or a pole,
// which decides how the next one is joined. A profile running from top to bottom would turn the
// triangles inward. Two poles in a row are not connected, and an end that is not a pole stays
// open.
mesh lathe(const std::vector<vec2>& profile, int segments, const color& c) {
    mesh m;
    segments = std::max(segments, 3);
    std::vector<uint32_t> previous;
    uint32_t previous_pole = 0;
    bool previous_is_pole = false;
    for (size_t k = 0; k < profile.size(); ++k) {
        const float r = profile[k].x, y = profile[k].y;
        // A negative radius counts as a pole as well. A tiny positive one makes a full ring, so
        // callers pass exactly 0 where they want the surface closed.
        if (r <= 0.0f) {
            const uint32_t pole = add_vertex(m, {0.0f, y, 0.0f}, c);
            // A pole above a ring closes the top; a ring above this pole will close the bottom.
            if (!previous.empty() && !previous_is_pole) {
                for (size_t j = 0; j < previous.size(); ++j)
                    add_triangle(m, previous[j], pole, previous[(j + 1) % previous.size()]);
            }
            // The pole replaces the ring as the thing to join to; a left-over ring would otherwise
            // still look like the current lower edge.
            previous.clear();
            previous_pole = pole;
            previous_is_pole = true;
            continue;
        }
        std::vector<uint32_t> ring(static_cast<size_t>(segments));
        for (int j = 0; j < segments; ++j) {
            const float a = c_two_pi * static_cast<float>(j) / static_cast<float>(segments);
            ring[static_cast<size_t>(j)] = add_vertex(m, {r * std::cos(a), y, r * std::sin(a)}, c);
        }
        if (previous_is_pole) {
            for (size_t j = 0; j < ring.size(); ++j)
                add_triangle(m, previous_pole, ring[j], ring[(j + 1) % ring.size()]);
        } else if (!previous.empty()) {
            stitch_rings(m, previous, ring);
        }
        previous = std::move(ring);
        previous_is_pole = false;
    }
    return m;
}

mesh sphere(float radius, int segments, int rings, const color& c) {
    rings = std::max(rings, 2);
    std::vector<vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float t = engine::math::pi * static_cast<float>(i) / static_cast<float>(rings);
        // The end radii are set to 0 by hand because sin(pi) is not exactly zero in floating
        // point, and lathe needs an exact pole. With radius 1 and 4 rings the radii are 0, 0.707,
        // 1, 0.707, 0, so 8 segments give 3 × 8 + 2 = 26 vertices.
        const float r = (i == 0 || i == rings) ? 0.0f : radius * std::sin(t);
        profile.push_back({r, -radius * std::cos(t)});
    }
    return lathe(profile, segments, c);
}

mesh capsule(float radius, float length, int segments, int rings, const color& c) {
    rings = std::max(rings, 1);
    std::vector<vec2> profile;
    const float h = length * 0.5f;
    // The lower hemisphere runs from its pole out to the equator, and the next loop goes back in
    // the opposite order to keep the profile rising. Radius 1, length 2 and 2 rings give (0, -2),
    // (0.707, -1.707), (1, -1), (1, 1), (0.707, 1.707), (0, 2). The straight wall is the band
    // between the two equators, and the total height is length plus twice the radius.
    for (int i = 0; i <= rings; ++i) {
        const float t = 0.5f * engine::math::pi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({i == 0 ? 0.0f : radius * std::sin(t), -h - radius * std::cos(t)});
    }
    for (int i = rings; i >= 0; --i) {
        const float t = 0.5f * engine::math::pi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({i == 0 ? 0.0f : radius * std::sin(t), h + radius * std::cos(t)});
    }
    return lathe(profile, segments, c);
}

mesh cylinder(float radius, float height, int segments, const color& c, bool caps) {
    const float h = height * 0.5f;
    mesh side = lathe({{radius, -h}, {radius, h}}, segments, c);
    if (caps) {
        // The caps bring their own rim vertices, so the rim can stay a hard edge under smooth
        // normals.
        mesh top = disc(radius, segments, c);
        merge(side, top, trs({0, h, 0}));
        // Half a turn about x makes the disc face down and sends rim angle a to -a, which is again
        // one of the rim angles. The cap therefore meets the wall for odd segment counts too,
        // which a half turn about z would not achieve.
        merge(side, top, trs({0, -h, 0}, {180, 0, 0}));
    }
    return side;
}

mesh cone(float radius, float height, int segments, const color& c, bool cap) {
    mesh m = lathe({{radius, 0.0f}, {0.0f, height}}, segments, c);
    if (cap) merge(m, disc(radius, segments, c), trs({0, 0, 0}, {180, 0, 0}));
    return m;
}

mesh torus(float major_radius, float minor_radius, int major_segments, int minor_segments,
           const color& c) {
    mesh m;
    major_segments = std::max(major_segments, 3);
    minor_segments = std::max(minor_segments, 3);
    for (int i = 0; i < major_segments; ++i) {
        const float phi = c_two_pi * static_cast<float>(i) / static_cast<float>(major_segments);
        for (int j = 0; j < minor_segments; ++j) {
            const float th = c_two_pi * static_cast<float>(j) / static_cast<float>(minor_segments);
            const float r = major_radius + minor_radius * std::cos(th);
            add_vertex(m, {r * std::cos(phi), minor_radius * std::sin(th), r * std::sin(phi)}, c);
        }
    }
    auto at = [&](int i, int j) {
        // Wrapping both indices joins the last row to the first in both directions, so no seam
        // vertices are repeated. With 8 by 6 segments at(7, 5) is 47, the last vertex, and at(8,
        // 6) is 0 again.
        return static_cast<uint32_t>((i % major_segments) * minor_segments + (j % minor_segments));
    };
    for (int i = 0; i < major_segments; ++i)
        for (int j = 0; j < minor_segments; ++j) {
            const uint32_t a = at(i, j), b = at(i, j + 1), cc = at(i + 1, j), d = at(i + 1, j + 1);
            add_triangle(m, a, b, cc);
            add_triangle(m, cc, b, d);
        }
    return m;
}

mesh disc(float radius, int segments, const color& c) {
    mesh m;
    segments = std::max(segments, 3);
    const uint32_t centre = add_vertex(m, vec3{0.0f}, c);
    for (int j = 0; j < segments; ++j) {
        const float a = c_two_pi * static_cast<float>(j) / static_cast<float>(segments);
        add_vertex(m, {radius * std::cos(a), 0.0f, radius * std::sin(a)}, c);
    }
    for (int j = 0; j < segments; ++j) {
        const uint32_t a = 1 + static_cast<uint32_t>(j);
        const uint32_t b = 1 + static_cast<uint32_t>((j + 1) % segments);
        // b comes before a because the rim runs from +x towards +z, which is clockwise seen from
        // above; the swap makes the face point to +y. The centre is vertex 0, hence the offset of
        // 1 above.
        add_triangle(m, centre, b, a);
    }
    return m;
}

mesh extrude(const std::vector<vec3>& path, const std::vector<float>& radii, int sides,
             const color& c, bool caps) {
    mesh m;
    if (path.size() < 2) return m;
    sides = std::max(sides, 3);
    // Parallel-transported frames keep the tube from twisting along a curving path.
    auto tangent_at = [&](size_t k) {
        // The ends use their single neighbouring segment, and inner points use the chord between
        // both neighbours, so a ring at a bend is tilted halfway into the turn when the segments
        // are equally long.
        const vec3 d = (k == 0) ? path[1] - path[0]
                       : (k + 1 == path.size()) ? path[k] - path[k - 1]
                                                : path[k + 1] - path[k - 1];
        const float len = glm::length(d);
        return len > 1e-9f ? d / len : vec3{0, 1, 0};
    };
    vec3 t = tangent_at(0);
    vec3 n = std::abs(t.y) < 0.9f ? glm::normalize(glm::cross(t, vec3{0, 1, 0}))
                                  : glm::normalize(glm::cross(t, vec3{1, 0, 0}));
    std::vector<uint32_t> previous, first;
    for (size_t k = 0; k < path.size(); ++k) {
        const vec3 tk = tangent_at(k);
        // Remove the part of the old normal along the new tangent.
        n = n - tk * glm::dot(n, tk);
        // Projection shortens the normal, so it has to be brought back to unit length or the tube
        // would thin out at bends. With n = (1, 0, 0) and tk = (0.6, 0.8, 0) the remainder is
        // (0.64, -0.48, 0), which becomes (0.8, -0.6, 0).
        n = glm::length(n) > 1e-6f ? glm::normalize(n) : glm::normalize(glm::cross(tk, vec3{0, 0, 1}));
        // cross(n, b) == -tangent, the same hand as the lathe's rings about +y.
        const vec3 b = glm::cross(n, tk);
        // A radius list shorter than the path repeats its last entry, so a single value gives a
        // tube of constant width. An empty list means 0.05.
        const float r = radii.empty() ? 0.05f : radii[std::min(k, radii.size() - 1)];
        std::vector<uint32_t> ring(static_cast<size_t>(sides));
        for (int j = 0; j < sides; ++j) {
            const float a = c_two_pi * static_cast<float>(j) / static_cast<float>(sides);
            ring[static_cast<size_t>(j)] =
                add_vertex(m, path[k] + (n * std::cos(a) + b * std::sin(a)) * r, c);
        }
        if (!previous.empty()) stitch_rings(m, previous, ring);
        // The first ring is copied before the move below empties it, because the start cap needs
        // it after the loop.
        if (k == 0) first = ring;
        previous = std::move(ring);
        t = tk;
    }
    // These fans reuse the vertices of the end rings, unlike the caps of cylinder, so smooth
    // normals blend across the rim.
    if (caps) {
        const uint32_t start = add_vertex(m, path.front(), c);
        for (size_t j = 0; j < first.size(); ++j)
            add_triangle(m, start, first[j], first[(j + 1) % first.size()]);
        const uint32_t end = add_vertex(m, path.back(), c);
        for (size_t j = 0; j < previous.size(); ++j)
            add_triangle(m, previous[j], end, previous[(j + 1) % previous.size()]);
    }
    return m;
}

mesh prism(const std::vector<vec2>& outline, float depth, const color& c) {
    mesh m;
    if (outline.size() < 3) return m;
    const float h = depth * 0.5f;
    vec2 centre{0.0f};
    for (const vec2& p : outline) centre += p;
    // This is the mean of the corner points, not the centre of area, so many points crowded on one
    // side pull the fan centre towards them.
    centre /= static_cast<float>(outline.size());
    const size_t n = outline.size();
    // Caps are fans from the centroid, so the outline must be star-shaped about it.
    const uint32_t front_centre = add_vertex(m, {centre.x, centre.y, h}, c);
    std::vector<uint32_t> front(n), back(n);
    for (size_t i = 0; i < n; ++i) front[i] = add_vertex(m, {outline[i].x, outline[i].y, h}, c);
    const uint32_t back_centre = add_vertex(m, {centre.x, centre.y, -h}, c);
    for (size_t i = 0; i < n; ++i) back[i] = add_vertex(m, {outline[i].x, outline[i].y, -h}, c);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (i + 1) % n;
        add_triangle(m, front_centre, front[i], front[k]);
        add_triangle(m, back_centre, back[k], back[i]);
    }
    // Sides get their own vertices so flat shading of the caps does not bleed into them.
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (i + 1) % n;
        const uint32_t b0 = add_vertex(m, m.positions[back[i]], c);
        const uint32_t b1 = add_vertex(m, m.positions[back[k]], c);
        const uint32_t f1 = add_vertex(m, m.positions[front[k]], c);
        const uint32_t f0 = add_vertex(m, m.positions[front[i]], c);
        // The winding relies on a counter-clockwise outline; a clockwise one turns walls and caps
        // inside out. An outline of n points yields 6n + 2 vertices, so a square has 26.
        add_triangle(m, b0, b1, f1);
        add_triangle(m, b0, f1, f0);
    }
    return m;
}

void transform(mesh& m, const mat4& t) {
    // The inverse transpose keeps normals perpendicular under uneven scaling. Stretching x by 2
    // turns (0.707, 0.707, 0) into (0.354, 0.707, 0), then (0.447, 0.894, 0) after normalising.
    // The matrix must be invertible, so no scale factor may be zero.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(t)));
    for (vec3& p : m.positions) p = vec3(t * engine::vec4(p, 1.0f));
    for (vec3& n : m.normals) {
        const vec3 q = normal_matrix * n;
        const float len = glm::length(q);
        n = len > 1e-12f ? q / len : vec3{0, 1, 0};
    }
    // A mirroring transform turns the triangles inside out; swap two corners to keep them facing out.
    if (glm::determinant(glm::mat3(t)) < 0.0f)
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
    m.mark_changed();
}

void merge(mesh& into, const mesh& part, const mat4& t) {
    // Working on a copy leaves part untouched and also allows a mesh to be merged into itself, as
    // part is not read again.
    mesh copy = part;
    // Keep the attribute arrays parallel: a side without normals gets them before joining.
    if (copy.normals.empty() && !into.normals.empty()) copy.recalculate_normals();
    if (into.normals.empty() && !copy.normals.empty() && !into.positions.empty())
        into.recalculate_normals();
    if (copy.colors.empty()) copy.colors.assign(copy.positions.size(), color::white());
    if (into.colors.empty()) into.colors.assign(into.positions.size(), color::white());
    // This comes after the normals are filled in, so that new and existing ones alike pass through
    // the normal matrix.
    transform(copy, t);
    // Must be taken before the positions are appended. A 16-sided cylinder wall has 32 vertices,
    // so index 0 of its first cap becomes 32; that cap adds 17, so the second starts at 49.
    const uint32_t base = static_cast<uint32_t>(into.positions.size());
    into.positions.insert(into.positions.end(), copy.positions.begin(), copy.positions.end());
    into.normals.insert(into.normals.end(), copy.normals.begin(), copy.normals.end());
    into.colors.insert(into.colors.end(), copy.colors.begin(), copy.colors.end());
    for (uint32_t i : copy.indices) into.indices.push_back(base + i);
    into.mark_changed();
}

void displace(mesh& m, float amplitude, float frequency, uint32_t seed, int octaves) {
    // All normals are taken from the undisturbed shape before any vertex moves, so the result does
    // not depend on vertex order. Vertices at the same position get the same normal and noise
    // value and move together, which keeps seams closed.
    const std::vector<vec3> normals = welded_normals(m);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const float k = fractal_noise(m.positions[i] * frequency, seed, octaves);
        m.positions[i] += normals[i] * (k * amplitude);
    }
    if (!m.normals.empty()) m.recalculate_normals();
    m.mark_changed();
}

void bend(mesh& m, float angle_deg, float length) {
    // A near-zero angle would make the radius below grow without limit, so the mesh is left as it
    // is.
    if (std::abs(angle_deg) < 1e-4f || length <= 0.0f) return;
    const float angle = glm::radians(angle_deg);
    const float radius = length / angle;
    for (vec3& p : m.positions) {
        // The line x = 0 keeps its length and the plane y = 0 stays in place. Bending 90 degrees
        // over length 2 gives a radius of 1.273 and moves (0, 2, 0) to (1.273, 1.273, 0). Only
        // vertices move, so a shape needs rings along y to look curved: the wall of cylinder has
        // just two and stays straight between them.
        const float theta = angle * p.y / length;
        const float d = radius - p.x;
        p = {radius - d * std::cos(theta), d * std::sin(theta), p.z};
    }
    if (!m.normals.empty()) m.recalculate_normals();
    m.mark_changed();
}

void paint(mesh& m, const std::function<color(const vec3&, const color&)>& fn) {
    // If the counts do not match, the old colours are all dropped and fn receives white.
    if (m.colors.size() != m.positions.size()) m.colors.assign(m.positions.size(), color::white());
    // fn sees the current positions, so a pattern painted before displace or bend follows the
    // surface, while one painted afterwards is laid over the final shape.
    for (size_t i = 0; i < m.positions.size(); ++i) m.colors[i] = fn(m.positions[i], m.colors[i]);
    m.mark_changed();
}

void mottle(mesh& m, float amount, float frequency, uint32_t seed) {
    paint(m, [&](const vec3& p, const color& c) {
        // scale clamps the channels, so bright colours can lose part of the lightening, and alpha
        // stays as it was.
        return scale(c, 1.0f + amount * fractal_noise(p * frequency, seed, 2));
    });
}

void flat_shade(mesh& m) {
    mesh out;
    out.name = m.name;
    const bool has_colors = m.colors.size() == m.positions.size();
    // Output follows the index list, so there is one vertex per index and vertices that no
    // triangle uses disappear.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        const vec3 face = glm::cross(b - a, c - a);
        const float len = glm::length(face);
        const vec3 n = len > 1e-12f ? face / len : vec3{0, 1, 0};
        for (int k = 0; k < 3; ++k) {
            const uint32_t src = m.indices[t + static_cast<size_t>(k)];
            out.positions.push_back(m.positions[src]);
            out.normals.push_back(n);
            out.colors.push_back(has_colors ? m.colors[src] : color::white());
            out.indices.push_back(static_cast<uint32_t>(out.positions.size() - 1));
        }
    }
    // The rebuilt mesh continues the old version count, so replacing m still registers as a
    // change. UVs and bounds are not carried over; finish clears the first and recomputes the
    // second.
    out.version = m.version + 1;
    m = std::move(out);
}

void smooth_shade(mesh& m) { m.recalculate_normals(); }

void finish(mesh& m, const std::string& name) {
    // Normals of matching size are kept, which is what lets the facets from flat_shade survive
    // this step.
    if (m.normals.size() != m.positions.size()) m.recalculate_normals();
    if (m.colors.size() != m.positions.size()) m.colors.assign(m.positions.size(), color::white());
    m.uvs.clear();
    m.name = name;
    m.recalculate_bounds();
    m.mark_changed();
}

color scale(const color& c, float k) {
    // Clamping each channel separately can shift the hue: (0.8, 0.4, 0.2) times 1.5 gives (1, 0.6,
    // 0.3), because red would have reached 1.2.
    auto f = [&](float v) { return std::clamp(v * k, 0.0f, 1.0f); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

color mix(const color& a, const color& b, float t) {
    // Values outside 0 to 1 return an end colour instead of extrapolating. Alpha is blended too,
    // unlike in scale.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace content::models
