// Helpers shared by the model generators.
#include <algorithm>
#include <cmath>

#include "content/models/model_builders.h"
#include "content/models/noise.h"

namespace content::models {

mesh tapered_tube(const std::vector<vec3>& path, float r0, float r1, int sides, const color& c,
                  bool caps) {
    std::vector<float> radii(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        // Radii follow the point index, not the distance along the path: three points from 0.05 to
        // 0.03 get 0.05, 0.04, 0.03. A single point takes r0 and avoids dividing by zero.
        const float t = path.size() > 1 ? static_cast<float>(i) / static_cast<float>(path.size() - 1) : 0.0f;
        radii[i] = r0 + (r1 - r0) * t;
    }
    mesh m = extrude(path, radii, sides, c, caps);
    smooth_shade(m);
    return m;
}

std::vector<vec3> bezier(const vec3& a, const vec3& b, const vec3& c, int count) {
    std::vector<vec3> out;
    // At least two points, so count - 1 is never zero and both ends are included.
    count = std::max(count, 2);
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const float u = 1.0f - t;
        out.push_back(a * (u * u) + b * (2.0f * u * t) + c * (t * t));
    }
    return out;
}

mesh lump(float radius, const color& c, uint32_t seed, float roughness, int segments, int rings) {
    mesh m = sphere(radius, segments, rings, c);
    // Depth grows with the radius and frequency shrinks with it, so lumps keep their proportions
    // at any size; radius must not be zero.
    displace(m, radius * roughness, 2.2f / radius, seed, 2);
    flat_shade(m);
    return m;
}

}  // namespace content::models
