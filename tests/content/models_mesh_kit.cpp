// The procedural mesh toolkit: shapes face outwards, operations keep meshes well formed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "content/models/mesh_kit.h"
#include "content/models/noise.h"
#include "engine/mesh.h"

namespace {

using namespace content::models;

constexpr float c_pi = engine::math::pi;
const color c_grey{0.5f, 0.5f, 0.5f, 1.0f};

// Signed volume by the divergence theorem: positive when every triangle faces out of the solid.
float signed_volume(const mesh& m) {
    // Each term is the signed volume of the tetrahedron from the origin to one triangle. On a
    // closed mesh the parts outside the solid cancel, so the origin may lie anywhere; on an open
    // mesh such as a disc the sum would depend on its position. The total is kept in double so
    // that many small terms do not lose precision.
    double v = 0.0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                   c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

struct shape_case {
    // Also becomes the suffix of the generated test's name, so it must be unique in the list and
    // hold only letters, digits and underscores.
    std::string name;
    std::function<mesh()> make;
    // Must be positive: the test multiplies it by the tolerance to get the allowed error, so the
    // sphere's 4.19 at 0.04 allows about 0.17.
    float expected_volume;
    float tolerance;  // relative; the shapes are low-poly approximations
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the struct's raw bytes.
void PrintTo(const shape_case& c, std::ostream* os) { *os << c.name; }

class shape_volume : public testing::TestWithParam<shape_case> {};

TEST_P(shape_volume, FacesOutwardsAndEnclosesTheRightVolume) {
    const shape_case& c = GetParam();
    mesh m = c.make();
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.colors.size(), m.positions.size());
    const float v = signed_volume(m);
    EXPECT_GT(v, 0.0f) << c.name << " is wound inside out";
    EXPECT_NEAR(v, c.expected_volume, c.expected_volume * c.tolerance) << c.name;
}

// Expected values are those of the ideal solids, and the tolerance covers the facets. A regular
// 32-gon inscribed in a unit circle has area 16 sin(11.25°), about 3.121, which is 0.6% under pi
// and well within 2%. The capsule's length of 2 counts only the straight part; its two caps add
// one whole sphere of radius 0.5.
INSTANTIATE_TEST_SUITE_P(
    mesh_kit, shape_volume,
    testing::Values(
        shape_case{"box", [] { return box({1.0f, 2.0f, 3.0f}, c_grey); }, 6.0f, 1e-4f},
        shape_case{"sphere", [] { return sphere(1.0f, 24, 16, c_grey); }, 4.0f / 3.0f * c_pi, 0.04f},
        shape_case{"capsule", [] { return capsule(0.5f, 2.0f, 24, 8, c_grey); },
                   c_pi * 0.25f * 2.0f + 4.0f / 3.0f * c_pi * 0.125f, 0.04f},
        shape_case{"cylinder", [] { return cylinder(1.0f, 2.0f, 32, c_grey); }, 2.0f * c_pi, 0.02f},
        shape_case{"cone", [] { return cone(1.0f, 3.0f, 32, c_grey); }, c_pi, 0.02f},
        shape_case{"torus", [] { return torus(2.0f, 0.5f, 32, 16, c_grey); },
                   2.0f * c_pi * c_pi * 2.0f * 0.25f, 0.04f},
        shape_case{"lathe", [] { return lathe({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}, 32, c_grey); },
                   c_pi, 0.02f},
        shape_case{"extrude", [] { return extrude({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {0.5f, 0.5f, 0.5f}, 32, c_grey); },
                   c_pi * 0.25f * 2.0f, 0.02f},
        shape_case{"extrude_curved",
                   [] {
                       // Seventeen points on a quarter circle of radius 2, from (2, 0, 0) to (0,
                       // 0, 2). The single radius given to extrude has to hold along the whole
                       // path, so the volume is 0.04 pi times a length of pi, about 0.395.
                       std::vector<vec3> arc;
                       for (int i = 0; i <= 16; ++i) {
                           const float a = 0.5f * c_pi * static_cast<float>(i) / 16.0f;
                           arc.push_back({2.0f * std::cos(a), 0.0f, 2.0f * std::sin(a)});
                       }
                       return extrude(arc, {0.2f}, 24, c_grey);
                   },
                   // Pappus: area times the distance the centre travels.
                   c_pi * 0.04f * (0.5f * c_pi * 2.0f), 0.04f},
        shape_case{"prism", [] { return prism({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2.0f, c_grey); }, 2.0f, 1e-4f},
        shape_case{"mirrored_box", [] {
                       mesh m = box({1.0f, 1.0f, 1.0f}, c_grey);
                       // A negative scale on one axis reverses the winding, so transform has to
                       // turn the triangles back for the volume to come out as +2 rather than -2.
                       transform(m, trs({0, 0, 0}, {0, 0, 0}, {-1.0f, 2.0f, 1.0f}));
                       return m;
                   },
                   2.0f, 1e-4f}),
    [](const testing::TestParamInfo<shape_case>& info) { return info.param.name; });

TEST(mesh_kit, SmoothNormalsOfASpherePointAwayFromItsCentre) {
    mesh m = sphere(0.7f, 12, 8, c_grey);
    smooth_shade(m);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
        // The sphere is centred on the origin, so a vertex's normalized position is its outward
        // direction. The 0.9 allows about 26 degrees of deviation on this coarse mesh.
        EXPECT_GT(glm::dot(m.normals[i], glm::normalize(m.positions[i])), 0.9f) << "vertex " << i;
    }
}

TEST(mesh_kit, DiscFacesUp) {
    mesh m = disc(1.0f, 8, c_grey);
    smooth_shade(m);
    for (const vec3& n : m.normals) EXPECT_GT(n.y, 0.999f);
}

TEST(mesh_kit, FlatShadingGivesEachTriangleItsFaceNormal) {
    mesh m = sphere(1.0f, 6, 4, c_grey);
    const size_t triangles = m.triangle_count();
    flat_shade(m);
    EXPECT_EQ(m.triangle_count(), triangles);
    ASSERT_EQ(m.positions.size(), triangles * 3);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (size_t t = 0; t < triangles; ++t) {
        // Positions are read without going through the indices, so this also requires the corners
        // to be stored in triangle order, three to a triangle and none shared.
        const vec3 a = m.positions[3 * t], b = m.positions[3 * t + 1], c = m.positions[3 * t + 2];
        const vec3 face = glm::normalize(glm::cross(b - a, c - a));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(glm::dot(m.normals[3 * t + k], face), 1.0f, 1e-4f);
    }
}

TEST(mesh_kit, MergeOffsetsIndicesAndTransformsPositionsAndNormals) {
    mesh a = box({1, 1, 1}, c_grey);
    smooth_shade(a);
    mesh b = disc(1.0f, 6, color{1, 0, 0, 1});
    smooth_shade(b);
    // Taken before the merge, which grows a in place; they mark where the appended part begins.
    const size_t a_vertices = a.positions.size(), a_indices = a.indices.size();
    // Turned upside down and lifted: the disc's normals must now point down.
    merge(a, b, trs({0, 5, 0}, {180, 0, 0}));
    ASSERT_EQ(a.positions.size(), a_vertices + b.positions.size());
    ASSERT_EQ(a.normals.size(), a.positions.size());
    ASSERT_EQ(a.colors.size(), a.positions.size());
    ASSERT_EQ(a.indices.size(), a_indices + b.indices.size());
    // An appended index that was not shifted by a_vertices would point into the box and fail here.
    for (size_t i = a_indices; i < a.indices.size(); ++i) EXPECT_GE(a.indices[i], a_vertices);
    for (size_t i = a_vertices; i < a.positions.size(); ++i) {
        // The disc is flat at y = 0, so the half turn about x leaves it there and the lift puts it
        // at 5. The normals must take the turn but not the lift.
        EXPECT_NEAR(a.positions[i].y, 5.0f, 1e-5f);
        EXPECT_LT(a.normals[i].y, -0.999f);
        EXPECT_EQ(a.colors[i], (color{1, 0, 0, 1}));
    }
}

TEST(mesh_kit, MergeGivesNormalsToAPartThatHasNone) {
    mesh a = box({1, 1, 1}, c_grey);
    smooth_shade(a);
    merge(a, box({1, 1, 1}, c_grey), trs({3, 0, 0}));
    // Normals pair with positions by index, so a merged part without normals must not leave the
    // array short.
    EXPECT_EQ(a.normals.size(), a.positions.size());
}

TEST(mesh_kit, BendKeepsTheBaseAndTheLengthOfTheSpine) {
    // A thin column along y, bent a quarter turn.
    mesh m = lathe({{0.0f, 0.0f}, {0.01f, 0.0f}, {0.01f, 0.5f}, {0.01f, 1.0f}, {0.0f, 1.0f}}, 4, c_grey);
    bend(m, 90.0f, 1.0f);
    // The spine keeps its length of 1 as the arc of a quarter circle: R = 1 / (pi / 2), about
    // 0.637.
    const float radius = 1.0f / (0.5f * c_pi);
    // The base stays put; the top pole ends a quarter circle round, at (R, R).
    EXPECT_NEAR(m.positions[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(m.positions[0].y, 0.0f, 1e-5f);
    // Relies on lathe storing vertices in profile order, with the bottom pole first and the top
    // pole last.
    const vec3 top = m.positions.back();
    EXPECT_NEAR(top.x, radius, 1e-4f);
    EXPECT_NEAR(top.y, radius, 1e-4f);
    // No bend leaves the mesh as it was.
    mesh straight = box({1, 1, 1}, c_grey);
    const mesh before = straight;
    bend(straight, 0.0f, 1.0f);
    // Length over angle has no finite value at zero degrees, yet the positions must come back
    // exactly equal.
    EXPECT_EQ(straight.positions, before.positions);
}

TEST(mesh_kit, DisplacementIsBoundedDeterministicAndSeeded) {
    const mesh base = sphere(1.0f, 12, 8, c_grey);
    mesh a = base, b = base, c = base, zero = base;
    displace(a, 0.1f, 3.0f, 7);
    displace(b, 0.1f, 3.0f, 7);
    displace(c, 0.1f, 3.0f, 8);
    displace(zero, 0.0f, 3.0f, 7);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_NE(a.positions, c.positions);
    EXPECT_EQ(zero.positions, base.positions);
    float moved = 0.0f;
    for (size_t i = 0; i < base.positions.size(); ++i) {
        const float d = glm::length(a.positions[i] - base.positions[i]);
        // The limit applies to the length of the whole offset, not to each axis.
        EXPECT_LE(d, 0.1f + 1e-5f);
        moved = std::max(moved, d);
    }
    // Without this, a displace that did nothing would still pass the bound above.
    EXPECT_GT(moved, 0.01f);
}

TEST(mesh_kit, AimTurnsUpOntoTheDirection) {
    // The directions include straight down, where the cross product with up vanishes and gives no
    // rotation axis, and one that is not of unit length.
    for (const vec3& d : {vec3{1, 0, 0}, vec3{0, 0, -1}, vec3{0, -1, 0}, vec3{0.3f, 0.4f, 0.5f}}) {
        const mat4 t = aim_y({1, 2, 3}, d);
        const vec3 tip = vec3(t * engine::vec4(0, 1, 0, 1));
        const vec3 want = vec3{1, 2, 3} + glm::normalize(d);
        EXPECT_NEAR(glm::length(tip - want), 0.0f, 1e-5f);
        // A determinant of 1 rules out scaling and mirroring; a mirrored frame would give -1 and
        // turn parts inside out.
        EXPECT_NEAR(glm::determinant(glm::mat3(t)), 1.0f, 1e-4f);
    }
}

TEST(mesh_kit, ColourHelpersStayInRange) {
    // Red would reach 1.6 and is clamped to 1, blue simply doubles to 0.2, and alpha is left
    // alone.
    const color c = scale(color{0.8f, 0.5f, 0.1f, 0.7f}, 2.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 1.0f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 0.7f);
    // Unclamped, a weight of 1.5 would extrapolate past white to 1.5.
    const color m = mix(color{0, 0, 0, 1}, color{1, 1, 1, 1}, 1.5f);
    EXPECT_EQ(m, (color{1, 1, 1, 1}));
}

TEST(hash_noise, IsDeterministicBoundedAndDependsOnTheSeed) {
    int differing = 0;
    for (int i = 0; i < 200; ++i) {
        // The negative y steps take the samples below zero, down to about -21.9, so rounding
        // towards zero in the lattice lookup would not go unexercised.
        const vec3 p{static_cast<float>(i) * 0.37f, static_cast<float>(i) * -0.11f, 1.5f};
        const float a = fractal_noise(p, 3), b = fractal_noise(p, 3), c = fractal_noise(p, 4);
        EXPECT_EQ(a, b);
        EXPECT_GE(a, -1.0f);
        EXPECT_LE(a, 1.0f);
        if (a != c) ++differing;
        const float h = hash01(static_cast<uint32_t>(i), 9);
        EXPECT_GE(h, 0.0f);
        EXPECT_LE(h, 1.0f);
    }
    EXPECT_GT(differing, 150);
    // Value noise is continuous: nearby points give nearby values.
    EXPECT_NEAR(value_noise({0.5f, 0.5f, 0.5f}, 1), value_noise({0.5001f, 0.5f, 0.5f}, 1), 1e-3f);
}

TEST(hash_noise, StreamUnitVectorsAreUnitAndSpread) {
    noise_stream rng(5);
    vec3 sum{0.0f};
    for (int i = 0; i < 2000; ++i) {
        const vec3 v = rng.unit_vector();
        EXPECT_NEAR(glm::length(v), 1.0f, 1e-4f);
        sum += v;
    }
    // The mean of 2000 independent unit vectors has a typical length of 1 / sqrt(2000), about
    // 0.022, so 0.08 leaves room for chance but catches a lopsided spread. The fixed seed keeps
    // the result repeatable.
    EXPECT_LT(glm::length(sum / 2000.0f), 0.08f);
}

TEST(engine_mesh, BoundsCoverEveryPointAndAnEmptyMeshHasZeroBounds) {
    engine::mesh m;
    m.recalculate_bounds();
    EXPECT_EQ(m.local_bounds.min, vec3{0.0f});
    EXPECT_EQ(m.local_bounds.max, vec3{0.0f});
    // The extremes are spread over the points, so no single one gives a whole corner: the minimum
    // takes x and z from the second and y from the first.
    m.positions = {{1, -2, 3}, {-4, 5, 0}, {0, 0, 9}};
    m.recalculate_bounds();
    EXPECT_EQ(m.local_bounds.min, (vec3{-4, -2, 0}));
    EXPECT_EQ(m.local_bounds.max, (vec3{1, 5, 9}));
    EXPECT_EQ(m.local_bounds.center(), (vec3{-1.5f, 1.5f, 4.5f}));
}

TEST(engine_mesh, NormalsAreUnitEvenForLooseVerticesAndBadIndices) {
    engine::mesh m;
    m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {5, 5, 5}};
    // The second triangle points past the end and is skipped; vertex 3 is on no triangle.
    m.indices = {0, 1, 2, 0, 1, 99};
    const uint64_t version = m.version;
    m.recalculate_normals();
    ASSERT_EQ(m.normals.size(), 4u);
    // The edges (0, 0, 1) and (1, 0, 0) have the cross product (0, 1, 0), so the valid triangle
    // faces up.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.normals[i].y, 1.0f, 1e-6f);
    // No face adds to this vertex, and normalizing a zero sum would give NaN. Only the unit length
    // is required, not a direction.
    EXPECT_NEAR(glm::length(m.normals[3]), 1.0f, 1e-6f);
    EXPECT_GT(m.version, version);
}

}  // namespace
