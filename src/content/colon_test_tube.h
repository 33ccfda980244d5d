#pragma once
// The test colon: a procedurally generated, gently curving tube with bulging walls, closed at
// both ends. It gives the sandbox scene (and the physics tests and benchmarks) a colon to fly
// through before the real stages exist. Registered as the mesh resource "models/colon_test_tube".
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"

namespace content {

struct colon_test_tube_params {
    float length = 48.0f;      // along the centre line
    float radius = 1.75f;      // mean wall radius
    float bulge = 0.25f;       // how far the wall swells in and out of the mean radius
    int rings = 40;            // ring gaps along the length
    int segments = 16;         // vertices around each ring
    bool closed_ends = true;   // a fan of triangles closing each end
};

// A point of the centre line `s` units from the start: position and direction of travel.
struct colon_test_path_point {
    engine::vec3 position{0.0f};
    engine::vec3 forward{0.0f, 0.0f, 1.0f};
    engine::vec3 up{0.0f, 1.0f, 0.0f};
};
colon_test_path_point colon_test_path(float s, const colon_test_tube_params& p = {});
// The wall radius at `s` units along, `angle` radians around.
float colon_test_radius(float s, float angle, const colon_test_tube_params& p = {});

// The tube mesh (positions, inward normals, vertex colours, uvs).
std::shared_ptr<engine::mesh> make_colon_test_tube(const colon_test_tube_params& p = {});

}  // namespace content
