#pragma once
// Our procedural mesh toolkit. Every shape comes out as an engine::mesh with one colour per vertex
// and no normals yet; a generator shapes it (noise, bending, painting), chooses flat or smooth
// shading, and merges the parts into one model with a transform each.
//
// Conventions: shapes are centred on the origin, round shapes have their axis along +y, and every
// triangle is wound so that cross(b - a, c - a) points out of the solid.
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"

namespace content::models {

using engine::color;
using engine::mat4;
using engine::mesh;
using engine::vec2;
using engine::vec3;

// ---- transforms --------------------------------------------------------------------------
// Scale, then rotate (Euler degrees applied z, then x, then y), then move.
mat4 trs(const vec3& position, const vec3& euler_deg = vec3{0.0f}, const vec3& scale = vec3{1.0f});
// Moves to `position` and turns +y to point along `direction` (scaled by `scale`).
mat4 aim_y(const vec3& position, const vec3& direction, const vec3& scale = vec3{1.0f});

// ---- primitives ----------------------------------------------------------------------------
mesh box(const vec3& size, const color& c);
// A latitude-longitude sphere with single pole vertices (no seams, so noise stays closed).
mesh sphere(float radius, int segments, int rings, const color& c);
// A cylinder of `length` between two hemispheres, along y.
mesh capsule(float radius, float length, int segments, int rings, const color& c);
mesh cylinder(float radius, float height, int segments, const color& c, bool caps = true);
// Base at y = 0, tip at y = height.
mesh cone(float radius, float height, int segments, const color& c, bool cap = true);
// Lying in the xz plane.
mesh torus(float major_radius, float minor_radius, int major_segments, int minor_segments,
           const color& c);
// A flat fan in the xz plane facing +y; two-sided discs are two discs back to back.
mesh disc(float radius, int segments, const color& c);

// A surface of revolution about y. `profile` holds (radius, y) points from bottom to top; a point
// with radius 0 closes the surface there with a single pole vertex.
mesh lathe(const std::vector<vec2>& profile, int segments, const color& c);
// A tube along `path` with a radius per path point (a ring of `sides` vertices each); the ends are
// closed when `caps` is set.
mesh extrude(const std::vector<vec3>& path, const std::vector<float>& radii, int sides,
             const color& c, bool caps = true);
// A flat shape (points in the xy plane, counter-clockwise) pushed `depth` along z, centred.
mesh prism(const std::vector<vec2>& outline, float depth, const color& c);

// ---- operations ----------------------------------------------------------------------------
void transform(mesh& m, const mat4& t);
// Appends `part` to `into`, transformed by `t` (normals follow the inverse transpose).
void merge(mesh& into, const mesh& part, const mat4& t = mat4{1.0f});
// Pushes each vertex along its smooth normal by amplitude × fractal noise(position × frequency).
void displace(mesh& m, float amplitude, float frequency, uint32_t seed, int octaves = 3);
// Bends the mesh about the z axis: a point at height y turns by angle × y / length around a
// centre of curvature on the +x side (a positive angle curls the top towards +x).
void bend(mesh& m, float angle_deg, float length);
// Replaces every vertex colour with fn(position, old colour).
void paint(mesh& m, const std::function<color(const vec3&, const color&)>& fn);
// Scales colours by 1 ± amount × noise, so flat colours look mottled.
void mottle(mesh& m, float amount, float frequency, uint32_t seed);
// Gives every triangle its own vertices and face normal (the faceted look).
void flat_shade(mesh& m);
// Smooth normals over shared vertices.
void smooth_shade(mesh& m);
// Sets bounds and name; the last step of every generator.
void finish(mesh& m, const std::string& name);

// Colour helpers.
constexpr color rgb(int r, int g, int b, float a = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, a};
}
color scale(const color& c, float k);
color mix(const color& a, const color& b, float t);

}  // namespace content::models
