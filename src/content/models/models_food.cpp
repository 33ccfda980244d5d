// What the patients eat and what it becomes: fat, gum, nuts, corn, sweets, droppings, shellfish.
#include <algorithm>
#include <cmath>

#include "content/models/model_builders.h"
#include "content/models/noise.h"

namespace content::models {

namespace {

constexpr float c_pi = engine::math::pi;
constexpr color c_fatberg_grey = rgb(176, 172, 150);

// Congealed grease with wet-wipe rags, hair and grit pressed into it.
void fatberg_colours(mesh& m, uint32_t seed) {
    paint(m, [seed](const vec3& p, const color&) {
        const float n = fractal_noise(p * 7.0f, seed, 3);
        const float bits = value_noise(p * 18.0f, seed + 1);
        color c = mix(c_fatberg_grey, c_bile, std::clamp(n * 1.8f + 0.35f, 0.0f, 0.85f));
        if (bits > 0.55f) c = rgb(222, 220, 206);       // rag
        else if (bits < -0.6f) c = rgb(58, 46, 32);     // hair and grit
        return scale(c, 0.85f + 0.3f * n);
    });
}

// One fan-shaped scallop valve. `dome` > 0 bulges up (the top), < 0 dishes down (the bottom).
mesh scallop_valve(float dome, uint32_t seed) {
    mesh m;
    const int na = 15, nt = 6;
    const float length = 0.3f, spread = 1.2f;
    const color outside = rgb(214, 120, 70), ribs = rgb(176, 70, 50), inside = rgb(240, 226, 214);
    // Row 0 is the hinge, the last row the wavy rim; two sheets (outer and inner) share the rim.
    auto point = [&](int i, int j, float offset) {
        const float a = spread * (static_cast<float>(i) / static_cast<float>(na - 1) - 0.5f) * 2.0f;
        const float t = 0.04f + 0.96f * static_cast<float>(j) / static_cast<float>(nt - 1);
        const float rib = 0.012f * std::abs(std::sin(a * 9.0f)) * t;
        // Both valves come back to y = 0 all round the outline, so a closed shell meets everywhere.
        const float along = std::sin(c_pi * t), across = std::cos(0.5f * c_pi * a / spread);
        const float bulge = std::pow(std::max(0.0f, along), 0.7f) * std::pow(std::max(0.0f, across), 0.6f);
        const float height = (dome * 0.6f + (dome > 0 ? rib : -rib)) * bulge;
        return vec3{std::sin(a) * t * length, height + offset, std::cos(a) * t * length};
    };
    const float thickness = dome > 0 ? -0.008f : 0.008f;
    for (int sheet = 0; sheet < 2; ++sheet) {
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        for (int j = 0; j < nt; ++j)
            for (int i = 0; i < na; ++i) {
                const vec3 p = point(i, j, sheet == 0 ? 0.0f : thickness);
                m.positions.push_back(p);
                const float a = static_cast<float>(i) * 9.0f * 2.4f / static_cast<float>(na - 1);
                const color o = mix(outside, ribs, std::abs(std::sin(a)) > 0.6f ? 0.6f : 0.0f);
                m.colors.push_back(sheet == 0 ? scale(o, 0.85f + 0.3f * hash01(i * 31 + j, seed)) : inside);
            }
        // The outer sheet faces away from the shell's hollow, the inner sheet into it.
        const bool outward_up = (dome > 0) == (sheet == 0);
        for (int j = 0; j + 1 < nt; ++j)
            for (int i = 0; i + 1 < na; ++i) {
                const uint32_t a = base + static_cast<uint32_t>(j * na + i), b = a + 1;
                const uint32_t c = a + static_cast<uint32_t>(na), d = c + 1;
                if (outward_up) m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
                else m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
            }
    }
    // The hinge "ears" either side of the beak.
    const std::vector<vec2> ear = {{-0.07f, 0.0f}, {0.07f, 0.0f}, {0.05f, 0.05f}, {-0.05f, 0.05f}};
    mesh ears = prism(ear, 0.01f, outside);
    flat_shade(ears);
    mesh valve;
    flat_shade(m);
    merge(valve, m);
    merge(valve, ears, trs({0.0f, dome > 0 ? 0.004f : -0.004f, 0.02f}, {90.0f, 0.0f, 0.0f}));
    return valve;
}

}  // namespace

mesh make_fatberg() {
    // A heap of congealed grease with rags, wipes and hair pressed into it.
    mesh m = sphere(0.45f, 14, 10, c_fatberg_grey);
    transform(m, trs({0, 0, 0}, {0, 0, 0}, {1.15f, 0.8f, 1.0f}));
    displace(m, 0.14f, 3.0f, 141, 3);
    fatberg_colours(m, 141);
    smooth_shade(m);
    mesh out;
    // Sunk a little into the wall it has grown against.
    merge(out, m, trs({0.0f, 0.3f, 0.0f}));
    noise_stream rng(142);
    for (int i = 0; i < 4; ++i) {
        const vec3 d = glm::normalize(rng.unit_vector() * vec3{1.0f, 0.5f, 1.0f} + vec3{0, 0.4f, 0});
        mesh rag = box({rng.range(0.12f, 0.2f), 0.012f, rng.range(0.08f, 0.14f)}, rgb(226, 228, 218));
        mottle(rag, 0.2f, 20.0f, 143 + static_cast<uint32_t>(i));
        flat_shade(rag);
        merge(out, rag, aim_y(vec3{0.0f, 0.3f, 0.0f} + d * vec3{0.5f, 0.36f, 0.44f}, d));
    }
    for (int i = 0; i < 6; ++i) {
        const vec3 d = glm::normalize(rng.unit_vector() + vec3{0, 0.5f, 0});
        const vec3 root = vec3{0.0f, 0.3f, 0.0f} + d * vec3{0.48f, 0.34f, 0.42f};
        merge(out, tapered_tube(bezier(root, root + d * 0.08f + rng.unit_vector() * 0.04f,
                                       root + d * 0.12f + rng.unit_vector() * 0.08f, 4),
                                0.005f, 0.002f, 3, rgb(40, 30, 24), false));
    }
    return out;
}

mesh make_fatberg_gib(int variant) {
    const uint32_t seed = 150 + static_cast<uint32_t>(variant) * 13;
    mesh m = sphere(0.1f, 8, 6, c_fatberg_grey);
    transform(m, trs({0, 0, 0}, {0, 0, 0}, {1.2f - 0.15f * variant, 0.8f + 0.1f * variant, 1.0f}));
    displace(m, 0.045f, 9.0f, seed, 2);
    fatberg_colours(m, seed);
    flat_shade(m);
    // Cloned at 0.3 to 0.5 of the fatberg's scale: modelled at about two thirds of its size.
    transform(m, trs(vec3{0.0f}, vec3{0.0f}, vec3{3.0f}));
    return m;
}

mesh make_chewing_gum() {
    // A chewed pink wad, squashed flat and pitted with tooth marks.
    mesh m = sphere(0.06f, 10, 7, rgb(238, 122, 172));
    transform(m, trs({0, 0, 0}, {0, 0, 0}, {1.35f, 0.55f, 1.0f}));
    displace(m, 0.014f, 30.0f, 17, 2);
    mottle(m, 0.12f, 40.0f, 18);
    smooth_shade(m);
    mesh out;
    merge(out, m, trs({0.0f, 0.02f, 0.0f}));
    return out;
}

mesh make_peanut() {
    // A peanut in its shell: two lobes with a waist, a netted surface.
    const std::vector<vec2> profile = {{0.0f, -0.075f}, {0.018f, -0.07f}, {0.03f, -0.055f}, {0.034f, -0.036f},
                                       {0.029f, -0.014f}, {0.024f, 0.0f},  {0.029f, 0.016f},  {0.033f, 0.036f},
                                       {0.029f, 0.056f},  {0.017f, 0.07f}, {0.0f, 0.076f}};
    mesh m = lathe(profile, 10, rgb(200, 160, 104));
    displace(m, 0.0035f, 90.0f, 23, 1);
    paint(m, [](const vec3& p, const color& c) {
        const float net = std::abs(value_noise(p * 110.0f, 24));
        return net < 0.12f ? scale(c, 0.7f) : c;
    });
    smooth_shade(m);
    mesh out;
    merge(out, m, trs({0, 0, 0}, {0.0f, 20.0f, 90.0f}));
    return out;
}

mesh make_sweetcorn() {
    // A little clump of corn kernels, undigested, bright yellow with pale caps.
    mesh m;
    const vec3 at[5] = {{0.0f, 0.0f, 0.0f}, {0.036f, -0.004f, 0.01f}, {-0.034f, -0.002f, 0.012f},
                        {0.008f, 0.0f, 0.038f}, {0.006f, 0.004f, -0.036f}};
    for (int i = 0; i < 5; ++i) {
        mesh k = sphere(0.024f, 8, 5, rgb(244, 196, 36));
        // Pinch the base into the wedge a kernel has where it sat on the cob.
        for (vec3& p : k.positions) {
            const float pinch = p.y < 0.0f ? 1.0f + p.y / 0.024f * 0.35f : 1.0f;
            p.x *= pinch * 1.1f;
            p.z *= pinch * 0.85f;
            p.y *= 1.15f;
        }
        paint(k, [](const vec3& p, const color& c) {
            if (p.y > 0.018f) return rgb(252, 232, 130);
            if (p.y < -0.02f) return rgb(236, 226, 190);
            return c;
        });
        smooth_shade(k);
        merge(m, k, trs(at[i] + vec3{0.0f, 0.028f, 0.0f}, {12.0f * i, 70.0f * i, 15.0f * (i % 2 ? 1 : -1)}));
    }
    return m;
}

mesh make_boiled_sweet() {
    // A glossy red humbug with a white stripe winding round it, still in its twisted wrapper.
    mesh m = sphere(0.045f, 12, 8, rgb(200, 24, 30));
    transform(m, trs({0, 0, 0}, {0, 0, 0}, {1.35f, 0.8f, 1.0f}));
    paint(m, [](const vec3& p, const color& c) {
        const float a = std::atan2(p.z, p.x) + p.y * 40.0f;
        return std::sin(a * 3.0f) > 0.55f ? rgb(248, 236, 230) : c;
    });
    smooth_shade(m);
    // Cellophane twisted at both ends and fanning out.
    for (float side : {-1.0f, 1.0f}) {
        mesh twist = cone(0.03f, 0.05f, 7, rgb(236, 200, 90, 0.6f));
        paint(twist, [](const vec3& p, const color& c) { return scale(c, 0.8f + 0.4f * std::abs(std::sin(std::atan2(p.z, p.x) * 3.0f))); });
        flat_shade(twist);
        // Tip at the sweet, open end outwards.
        merge(m, twist, trs({side * 0.105f, 0.0f, 0.0f}, {0.0f, 0.0f, side * 90.0f}, {1.0f, 1.0f, 0.6f}));
    }
    return m;
}

mesh make_worm_waste() {
    // A coiled casting: a knobbly rope of dark matter heaped in a spiral.
    std::vector<vec3> path;
    for (int i = 0; i < 30; ++i) {
        const float t = static_cast<float>(i) / 29.0f;
        const float a = t * 2.6f * 2.0f * c_pi;
        const float r = 0.06f * (1.0f - 0.75f * t);
        path.push_back({r * std::cos(a), 0.016f + 0.06f * t, r * std::sin(a)});
    }
    mesh m = tapered_tube(path, 0.02f, 0.012f, 5, rgb(88, 70, 40));
    displace(m, 0.006f, 60.0f, 31, 1);
    paint(m, [](const vec3& p, const color& c) {
        return mix(c, rgb(70, 84, 38), std::clamp(value_noise(p * 50.0f, 32) + 0.3f, 0.0f, 1.0f));
    });
    smooth_shade(m);
    return m;
}

mesh make_scallop() { return scallop_valve(-0.12f, 41); }

mesh make_scallop_top() { return scallop_valve(0.1f, 42); }

mesh make_pearl() {
    mesh m = sphere(0.05f, 10, 7, rgb(240, 236, 228));
    // A pearly sheen: pink on one side, blue-green on the other.
    paint(m, [](const vec3& p, const color& c) {
        const vec3 n = glm::normalize(p);
        return mix(mix(c, rgb(246, 206, 214), std::max(0.0f, n.x) * 0.6f), rgb(200, 226, 226),
                   std::max(0.0f, -n.z) * 0.45f);
    });
    smooth_shade(m);
    mesh out;
    merge(out, m, trs({0.0f, 0.05f, 0.0f}));
    return out;
}

}  // namespace content::models
