// The exterior approach's one model: the patient's body seen from outside, a puckered opening
// gathered into folds in a field of skin, the dark way in at its centre. Facing -z (towards the
// camera, which creeps in along +z), the opening's mouth at z = 0 and the way in going deeper.
#include <cmath>
#include <vector>

#include "content/models/mesh_kit.h"
#include "content/models/noise.h"
#include "engine/mesh.h"
#include "engine/resources.h"

namespace content {

namespace {

namespace kit = content::models;

engine::mesh make_colon_ext_body() {
    // Profile about the axis: (radius, depth into the body), from deep inside out to the skin.
    const std::vector<engine::vec2> profile = {
        {0.0f, -6.0f}, {0.18f, -5.5f}, {0.3f, -3.5f}, {0.32f, -1.8f}, {0.3f, -0.8f}, {0.34f, -0.3f},
        {0.5f, 0.05f}, {0.75f, 0.16f}, {1.0f, 0.12f}, {1.3f, 0.02f}, {1.8f, -0.05f}, {2.6f, -0.02f},
        {3.6f, 0.05f}, {5.0f, 0.1f}, {7.0f, 0.0f}};
    engine::mesh m = kit::lathe(profile, 72, engine::color::white());
    const engine::color skin{0.78f, 0.52f, 0.46f, 1.0f};
    const engine::color rim{0.66f, 0.24f, 0.24f, 1.0f};
    const engine::color inside{0.42f, 0.05f, 0.07f, 1.0f};
    for (size_t i = 0; i < m.positions.size(); ++i) {
        engine::vec3& p = m.positions[i];
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        const float a = std::atan2(p.z, p.x);
        // Folds gather towards the opening and fade out over the skin.
        const float gather = std::exp(-std::pow((r - 0.55f) / 0.5f, 2.0f));
        const float fold = std::sin(a * 11.0f + r * 3.0f) * gather;
        p.y += 0.07f * fold;
        const float k = 1.0f + 0.08f * fold;
        p.x *= k;
        p.z *= k;
        const float n = kit::fractal_noise({p.x * 2.5f, p.y * 2.5f, p.z * 2.5f}, 4242u, 3);
        engine::color c = r < 0.45f ? kit::mix(inside, rim, std::clamp((p.y + 0.8f) / 0.8f, 0.0f, 1.0f))
                                    : kit::mix(rim, skin, std::clamp((r - 0.45f) / 1.2f, 0.0f, 1.0f));
        // Deeper is darker: the light of the probe does not reach.
        if (p.y < -0.8f) c = kit::mix(c, {0.05f, 0.0f, 0.0f, 1.0f}, std::clamp((-p.y - 0.8f) / 2.0f, 0.0f, 1.0f));
        c = kit::scale(c, 0.9f + 0.18f * n);
        c.a = 1.0f;
        m.colors[i] = c;
    }
    // Axis along -z (the opening faces the camera at negative z).
    kit::transform(m, kit::trs(engine::vec3{0.0f}, engine::vec3{-90.0f, 0.0f, 0.0f}));
    kit::smooth_shade(m);
    kit::finish(m, "colon_ext_body");
    return m;
}

const engine::resources::registrar s_colon_ext_body{[] {
    engine::resources::register_generator<engine::mesh>(
        "models/colon_ext_body", [] { return std::make_shared<engine::mesh>(make_colon_ext_body()); });
}};

}  // namespace

}  // namespace content
