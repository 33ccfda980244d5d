#include "engine/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

void mesh::recalculate_bounds() {
    if (positions.empty()) {
        local_bounds = bounds{};
        return;
    }
    vec3 lo = positions.front();
    vec3 hi = positions.front();
    for (const vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    local_bounds.min = lo;
    local_bounds.max = hi;
}

void mesh::recalculate_normals() {
    normals.assign(positions.size(), vec3{0.0f});
    const size_t vertex_count = positions.size();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A bad index is the generator's mistake; skip the triangle rather than read past the end.
        if (a >= vertex_count || b >= vertex_count || c >= vertex_count) continue;
        // The cross product's length is twice the triangle's area, so big faces weigh more.
        const vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex on no (or only degenerate) triangles still gets a unit normal.
        n = (len > 1e-12f && std::isfinite(len)) ? n / len : vec3{0.0f, 1.0f, 0.0f};
    }
    mark_changed();
}

}  // namespace engine
