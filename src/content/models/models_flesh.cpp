// Growths, body parts, teeth and bones, gibs and splats.
#include <algorithm>
#include <cmath>

#include "content/models/model_builders.h"
#include "content/models/noise.h"

namespace content::models {

namespace {

constexpr float c_pi = engine::math::pi;

// Raw meat: dark clots and pale fat in wet red flesh.
void raw_meat(mesh& m, uint32_t seed, float blood) {
    paint(m, [=](const vec3& p, const color& c) {
        const float n = fractal_noise(p * 25.0f, seed, 2);
        color out = mix(c, c_blood, std::clamp(n * 2.0f + blood, 0.0f, 1.0f));
        if (n < -0.45f) out = mix(out, c_fat, 0.7f);
        return out;
    });
}

}  // namespace

mesh make_polyp() {
    // A bulbous, knobbly growth on a short stalk, mottled, with dark veins crawling up it.
    const std::vector<vec2> profile = {{0.0f, -0.02f}, {0.1f, -0.01f}, {0.07f, 0.03f}, {0.05f, 0.08f},
                                       {0.055f, 0.13f}, {0.09f, 0.18f}, {0.13f, 0.23f}, {0.155f, 0.29f},
                                       {0.16f, 0.35f},  {0.145f, 0.41f}, {0.11f, 0.455f}, {0.06f, 0.49f},
                                       {0.0f, 0.5f}};
    mesh m = lathe(profile, 12, c_flesh);
    displace(m, 0.04f, 9.0f, 101, 2);
    // How far out the lumpy surface lies at height y in direction (dir.x, dir.y) of the xz plane:
    // the vertex nearest to that direction at about that height.
    const mesh surface = m;
    auto surface_radius = [&surface](float y, const vec2& dir) {
        float best = -2.0f, radius = 0.05f;
        for (const vec3& p : surface.positions) {
            const float r = glm::length(vec2{p.x, p.z});
            if (std::abs(p.y - y) > 0.03f || r < 1e-4f) continue;
            const float score = glm::dot(dir, vec2{p.x, p.z} / r);
            if (score > best) {
                best = score;
                radius = r;
            }
        }
        return radius;
    };
    paint(m, [](const vec3& p, const color&) {
        const float t = std::clamp(p.y / 0.5f, 0.0f, 1.0f);
        const color c = mix(c_wet_pink, rgb(150, 40, 64), t);
        return scale(c, 0.85f + 0.3f * value_noise(p * 25.0f, 103));
    });
    smooth_shade(m);
    // Knobs: small swellings half sunk into the head.
    noise_stream rng(104);
    for (int i = 0; i < 11; ++i) {
        const float a = rng.range(0.0f, 2.0f * c_pi), y = rng.range(0.22f, 0.45f);
        const vec2 dir{std::cos(a), std::sin(a)};
        const float r = surface_radius(y, dir);
        mesh knob = sphere(rng.range(0.03f, 0.045f), 5, 3, rgb(170, 56, 78));
        smooth_shade(knob);
        merge(m, knob, trs({r * dir.x, y, r * dir.y}));
    }
    // Veins from the base up over the head, laid on the surface.
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * c_pi * static_cast<float>(i) / 5.0f + rng.range(-0.3f, 0.3f);
        std::vector<vec3> vein;
        for (int k = 0; k <= 10; ++k) {
            const float y = 0.01f + 0.043f * static_cast<float>(k);
            const float wiggle = a + 0.25f * std::sin(static_cast<float>(k) * 1.1f + static_cast<float>(i));
            const vec2 dir{std::cos(wiggle), std::sin(wiggle)};
            const float r = surface_radius(y, dir) + 0.004f;
            vein.push_back({r * dir.x, y, r * dir.y});
        }
        merge(m, tapered_tube(vein, 0.006f, 0.003f, 3, c_dark_red, false));
    }
    return m;
}

mesh make_polyp_gib(int variant) {
    const uint32_t seed = 110 + static_cast<uint32_t>(variant) * 7;
    mesh m = lump(0.07f + 0.01f * static_cast<float>(variant), c_wet_pink, seed, 0.4f, 7, 5);
    raw_meat(m, seed, -0.3f);
    // Gibs are cloned at 0.3 to 0.5 of the thing's scale, so they are modelled about the size of the
    // polyp's head and come out as chunks of it.
    transform(m, trs(vec3{0.0f}, vec3{0.0f}, vec3{2.4f}));
    return m;
}

mesh make_generic_gib(int variant, bool bloody) {
    const uint32_t seed = (bloody ? 200 : 230) + static_cast<uint32_t>(variant) * 5;
    const color base = bloody ? c_flesh : rgb(204, 190, 150);
    mesh m = lump(0.06f + 0.012f * static_cast<float>(variant), base, seed, 0.45f, 7, 5);
    transform(m, trs({0, 0, 0}, {0, 0, 0}, {1.0f + 0.2f * variant, 0.8f, 1.1f - 0.15f * variant}));
    if (bloody) raw_meat(m, seed, 0.1f);
    else mottle(m, 0.25f, 30.0f, seed);
    // Shared by things from a louse to the tubby and cloned at 0.1 to 1.5 of their scale; modelled
    // a third of a unit across.
    transform(m, trs(vec3{0.0f}, vec3{0.0f}, vec3{2.0f}));
    return m;
}

mesh make_toof() {
    // A molar: a cusped crown over two bloody roots.
    // A squat, rounded block with four cusps round a dip in the middle of the biting face.
    mesh crown = lathe({{0.0f, -0.03f}, {0.034f, -0.032f}, {0.046f, -0.01f}, {0.05f, 0.012f}, {0.044f, 0.03f},
                        {0.026f, 0.038f}, {0.0f, 0.026f}},
                       12, rgb(238, 230, 204));
    for (vec3& p : crown.positions) {
        const float a = std::atan2(p.z, p.x);
        if (p.y > 0.02f) p.y += 0.009f * std::cos(4.0f * a - 0.8f);
        p.z *= 0.9f;
    }
    mesh m;
    merge(m, crown, trs({0.0f, 0.06f, 0.0f}));
    for (float x : {-0.022f, 0.022f}) {
        mesh root = tapered_tube(bezier({x, 0.05f, 0.0f}, {x * 1.3f, 0.0f, 0.0f}, {x * 0.9f, -0.04f, 0.0f}, 4),
                                 0.017f, 0.005f, 6, rgb(220, 200, 150));
        paint(root, [](const vec3& p, const color& c) { return p.y < -0.01f ? mix(c, c_blood, 0.8f) : c; });
        smooth_shade(root);
        merge(m, root);
    }
    return m;
}

mesh make_finger() {
    // A severed finger, slightly curled, with its nail and a bloody stump showing the bone.
    std::vector<vec2> profile = {{0.0f, -0.12f}};
    for (int i = 0; i <= 10; ++i) {
        const float y = -0.12f + 0.02f * static_cast<float>(i);
        // Knuckles swell a little at the two joints.
        float r = 0.026f + 0.003f * std::exp(-std::pow((y + 0.03f) / 0.012f, 2.0f)) +
                  0.003f * std::exp(-std::pow((y - 0.045f) / 0.012f, 2.0f));
        if (i == 0) r = 0.027f;
        profile.push_back({r, y});
    }
    profile.insert(profile.end(), {{0.024f, 0.095f}, {0.017f, 0.11f}, {0.0f, 0.118f}});
    mesh m = lathe(profile, 10, c_pale_skin);
    paint(m, [](const vec3& p, const color& c) {
        if (p.y < -0.115f) return glm::length(vec2{p.x, p.z}) < 0.01f ? c_bone : c_blood;
        const float crease = std::exp(-std::pow((p.y + 0.03f) / 0.006f, 2.0f)) +
                             std::exp(-std::pow((p.y - 0.045f) / 0.006f, 2.0f));
        color out = mix(c, rgb(180, 120, 110), crease * 0.6f);
        // Dead skin goes blue-grey towards the cut end.
        return mix(out, rgb(170, 160, 180), std::clamp(-p.y * 3.0f, 0.0f, 0.4f));
    });
    smooth_shade(m);
    bend(m, 30.0f, 0.24f);
    mesh nail = sphere(0.02f, 8, 4, rgb(236, 206, 196));
    transform(nail, trs({0, 0, 0}, {0, 0, 0}, {0.85f, 1.3f, 0.3f}));
    smooth_shade(nail);
    mesh out;
    merge(out, m);
    // The nail sits on the back of the (bent) tip.
    merge(out, nail, trs({0.012f, 0.085f, 0.02f}, {-8.0f, 0.0f, -14.0f}));
    return out;
}

mesh make_ear() {
    // A torn-off ear: the shell, its curled rim, the lobe, and raw flesh where it was torn away.
    std::vector<vec2> outline;
    for (int i = 0; i < 14; ++i) {
        const float a = 2.0f * c_pi * static_cast<float>(i) / 14.0f;
        // Wide at the top, narrowing into the lobe.
        const float w = a > c_pi ? 0.05f + 0.015f * std::sin(a) : 0.065f;
        outline.push_back({w * std::cos(a), 0.1f * std::sin(a) + 0.01f});
    }
    mesh shell = prism(outline, 0.018f, c_skin);
    paint(shell, [](const vec3& p, const color& c) {
        // The bowl darkens towards the ear canal; the torn front edge is raw.
        const float d = glm::length(vec2{p.x + 0.01f, p.y + 0.01f});
        color out = mix(rgb(140, 70, 70), c, std::clamp(d / 0.05f, 0.0f, 1.0f));
        if (p.x < -0.05f) out = mix(out, c_blood, 0.85f);
        return out;
    });
    flat_shade(shell);
    std::vector<vec3> rim;
    for (int i = 0; i <= 12; ++i) {
        const float a = -0.35f * c_pi + 1.3f * c_pi * static_cast<float>(i) / 12.0f;
        rim.push_back({0.064f * std::cos(a + 0.5f * c_pi) * -1.0f, 0.1f * std::sin(a + 0.5f * c_pi) + 0.01f, 0.012f});
    }
    mesh helix_rim = tapered_tube(rim, 0.016f, 0.012f, 6, c_skin);
    mesh lobe = sphere(0.03f, 8, 5, rgb(230, 160, 150));
    smooth_shade(lobe);
    mesh inner = tapered_tube(bezier({0.0f, -0.05f, 0.012f}, {0.045f, 0.0f, 0.012f}, {0.01f, 0.07f, 0.012f}, 6),
                              0.008f, 0.006f, 5, rgb(210, 150, 130));
    mesh m;
    merge(m, shell);
    merge(m, helix_rim);
    merge(m, lobe, trs({0.01f, -0.085f, 0.004f}, {0, 0, 0}, {1.0f, 1.2f, 0.6f}));
    merge(m, inner);
    mesh out;
    // Standing on its torn edge against the wall.
    merge(out, m, trs({0.0f, 0.11f, 0.0f}));
    return out;
}

mesh make_eye() {
    // An eyeball looking along +z, veined at the back, trailing its optic nerve.
    std::vector<vec2> profile;
    const float r = 0.075f;
    for (float deg : {180.0f, 150.0f, 120.0f, 95.0f, 70.0f, 48.0f, 29.0f, 27.0f, 13.0f, 11.0f, 0.0f}) {
        const float a = glm::radians(deg);
        profile.push_back({deg == 0.0f || deg == 180.0f ? 0.0f : r * std::sin(a), r * std::cos(a)});
    }
    mesh ball = lathe(profile, 12, rgb(240, 236, 226));
    paint(ball, [r](const vec3& p, const color& c) {
        const float from_front = glm::degrees(std::acos(std::clamp(p.y / r, -1.0f, 1.0f)));
        if (from_front < 12.0f) return c_black;
        if (from_front < 28.0f) return rgb(70, 130, 150);
        const float vein = std::abs(fractal_noise(p * 40.0f, 321, 2));
        color out = vein < 0.12f ? rgb(190, 30, 40) : c;
        return mix(out, c_flesh, std::clamp((from_front - 110.0f) / 50.0f, 0.0f, 1.0f));
    });
    smooth_shade(ball);
    mesh m;
    merge(m, ball, trs({0, 0, 0}, {90.0f, 0.0f, 0.0f}));
    merge(m, tapered_tube(bezier({0.0f, 0.0f, -0.07f}, {0.0f, -0.01f, -0.13f}, {0.03f, -0.05f, -0.17f}, 5),
                          0.02f, 0.011f, 6, rgb(200, 90, 96)));
    return m;
}

mesh make_fang() {
    // A long curved canine with its bloody root.
    std::vector<vec2> profile = {{0.0f, 0.0f}};
    for (int i = 0; i <= 6; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        profile.push_back({0.02f * (1.0f - t * 0.92f), 0.14f * t});
    }
    profile.push_back({0.0f, 0.15f});
    mesh m = lathe(profile, 8, rgb(238, 230, 206));
    paint(m, [](const vec3& p, const color& c) { return p.y < 0.025f ? mix(c, c_blood, 0.8f) : c; });
    transform(m, trs({0, 0, 0}, {0, 0, 0}, {1.0f, 1.0f, 0.75f}));
    bend(m, 40.0f, 0.15f);
    smooth_shade(m);
    return m;
}

mesh make_dentures() {
    // A set of false teeth, upper and lower plates, gaping open.
    mesh m;
    const color gum = rgb(226, 104, 124), tooth = rgb(244, 238, 222);
    for (int plate = 0; plate < 2; ++plate) {
        std::vector<vec3> arch;
        for (int i = 0; i <= 11; ++i) {
            const float x = -0.1f + 0.2f * static_cast<float>(i) / 11.0f;
            arch.push_back({x, 0.0f, 0.06f - 9.0f * x * x});
        }
        mesh part = tapered_tube(arch, 0.022f, 0.022f, 5, gum);
        for (int i = 0; i < 10; ++i) {
            const float x = -0.085f + 0.17f * static_cast<float>(i) / 9.0f;
            const float slope = -18.0f * x;
            const float yaw = glm::degrees(std::atan(slope));
            mesh t = box({0.016f, 0.026f, 0.016f}, tooth);
            flat_shade(t);
            merge(part, t, trs({x, -0.022f, 0.06f - 9.0f * x * x}, {0.0f, yaw, 0.0f}));
        }
        // The lower plate is the upper one turned over.
        merge(m, part, plate == 0 ? trs({0.0f, 0.05f, 0.0f})
                                  : trs({0.0f, -0.045f, -0.01f}, {-16.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f}));
    }
    return m;
}

mesh make_tusk() {
    // A long ivory tusk, thick at the root and curling, banded brown and yellowed, bloody where it
    // was torn out.
    std::vector<vec2> profile = {{0.0f, 0.0f}};
    for (int i = 0; i <= 9; ++i) {
        const float t = static_cast<float>(i) / 9.0f;
        const float groove = (i % 2) ? 0.004f : 0.0f;
        profile.push_back({0.07f * (1.0f - t * 0.92f) - groove * (1.0f - t), 0.55f * t});
    }
    profile.push_back({0.0f, 0.56f});
    mesh m = lathe(profile, 8, rgb(236, 228, 200));
    paint(m, [](const vec3& p, const color& c) {
        color out = mix(rgb(176, 130, 70), c, std::clamp(p.y / 0.3f, 0.0f, 1.0f));
        // Growth rings show as darker bands.
        if (std::sin(p.y * 70.0f) > 0.75f) out = scale(out, 0.8f);
        return p.y < 0.03f ? mix(out, c_blood, 0.8f) : out;
    });
    bend(m, 80.0f, 0.56f);
    smooth_shade(m);
    return m;
}

mesh make_fish_bone() {
    // A fish picked clean: spine, ribs both sides, the head's bones and the tail.
    const color bone = rgb(230, 222, 196);
    mesh m = tapered_tube({{0.0f, 0.0f, -0.17f}, {0.0f, 0.004f, 0.0f}, {0.0f, 0.0f, 0.15f}}, 0.005f, 0.007f, 4, bone);
    for (int i = 0; i < 8; ++i) {
        const float z = -0.1f + 0.032f * static_cast<float>(i);
        const float len = 0.06f * (1.0f - std::abs(z - 0.02f) * 3.0f) + 0.015f;
        for (float side : {-1.0f, 1.0f}) {
            merge(m, tapered_tube(bezier({0.0f, 0.0f, z}, {side * len * 0.7f, -0.005f, z - 0.004f},
                                         {side * len, -len * 0.6f, z - 0.02f}, 3),
                                  0.0028f, 0.0008f, 3, bone, false));
        }
        merge(m, tapered_tube({{0.0f, 0.0f, z}, {0.0f, len * 0.5f, z - 0.012f}}, 0.002f, 0.0006f, 3, bone, false));
    }
    mesh skull = cone(0.032f, 0.07f, 5, rgb(220, 208, 176));
    transform(skull, trs({0, 0, 0}, {0, 0, 0}, {0.6f, 1.0f, 1.0f}));
    paint(skull, [](const vec3& p, const color& c) { return p.y > 0.01f && p.y < 0.025f ? rgb(60, 40, 36) : c; });
    flat_shade(skull);
    merge(m, skull, trs({0.0f, 0.0f, 0.14f}, {90.0f, 0.0f, 0.0f}));
    const std::vector<vec2> tail = {{0.0f, 0.0f}, {0.06f, 0.04f}, {0.045f, 0.0f}, {0.06f, -0.04f}};
    mesh fin = prism(tail, 0.003f, rgb(214, 200, 170));
    flat_shade(fin);
    merge(m, fin, trs({0.0f, 0.0f, -0.165f}, {0.0f, 90.0f, 0.0f}));
    mottle(m, 0.15f, 40.0f, 51);
    mesh out;
    merge(out, m, trs({0.0f, 0.04f, 0.0f}));
    return out;
}

mesh make_splat(int variant, bool cream) {
    // A flat stain facing +z: an irregular blot with a few droplets around it.
    const uint32_t seed = (cream ? 600 : 500) + static_cast<uint32_t>(variant) * 17;
    const color centre = cream ? rgb(232, 222, 172, 0.92f) : rgb(120, 6, 14, 0.92f);
    const color edge = cream ? rgb(206, 196, 130, 0.85f) : rgb(160, 14, 22, 0.85f);
    mesh m = disc(0.14f, 18, centre);
    for (size_t i = 1; i < m.positions.size(); ++i) {
        const float a = std::atan2(m.positions[i].z, m.positions[i].x);
        const float k = 0.65f + 0.45f * hash01(static_cast<uint32_t>(i), seed) +
                        0.25f * std::sin(a * (3.0f + static_cast<float>(variant)));
        m.positions[i] *= k;
        m.colors[i] = edge;
    }
    noise_stream rng(seed);
    for (int d = 0; d < 5; ++d) {
        const float a = rng.range(0.0f, 2.0f * c_pi);
        const float dist = rng.range(0.16f, 0.24f);
        merge(m, disc(rng.range(0.012f, 0.03f), 6, edge), trs({dist * std::cos(a), 0.0f, dist * std::sin(a)}));
    }
    flat_shade(m);
    mesh out;
    merge(out, m, trs({0, 0, 0}, {90.0f, 0.0f, 0.0f}));
    return out;
}

}  // namespace content::models
