#pragma once
// Mesh data: what procedural generators produce and renderers draw. A mesh is plain data; the
// renderer uploads it and re-uploads when `version` changes (a component that writes vertices
// every step calls mark_changed()).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct bounds {
    vec3 min{0.0f};
    vec3 max{0.0f};
    vec3 center() const { return (min + max) * 0.5f; }
    vec3 size() const { return max - min; }
};

struct mesh {
    std::string name;
    std::vector<vec3> positions;
    std::vector<vec3> normals;      // empty or one per position
    std::vector<color> colors;      // empty (white) or one per position
    std::vector<vec2> uvs;          // empty or one per position
    std::vector<uint32_t> indices;  // triangle list
    bounds local_bounds;
    uint64_t version = 1;

    void recalculate_bounds();
    void recalculate_normals();  // smooth normals from the triangles
    void mark_changed() { ++version; }
    size_t triangle_count() const { return indices.size() / 3; }
};

}  // namespace engine
