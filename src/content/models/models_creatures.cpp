// The living things: parasites, larvae, the fish, the tubby and the clown-faced monster.
#include <algorithm>
#include <cmath>

#include "content/models/model_builders.h"
#include "content/models/noise.h"

namespace content::models {

namespace {

constexpr float c_pi = engine::math::pi;
constexpr color c_leg = rgb(84, 44, 30);
constexpr color c_worm = rgb(214, 150, 140);

// A jointed leg from `hip` out to `foot` with a knee raised by `lift`.
mesh leg(const vec3& hip, const vec3& foot, float lift, float radius, const color& c) {
    const vec3 knee = (hip + foot) * 0.5f + vec3{0.0f, lift, 0.0f};
    return tapered_tube({hip, knee, foot}, radius, radius * 0.4f, 4, c);
}

// A worm's body along a path: ringed (each segment swells), pink with a darker saddle band.
mesh ringed_body(const std::vector<vec3>& path, float r_head, float r_tail, int rings_per_segment) {
    std::vector<float> radii;
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float taper = std::sin(std::min(1.0f, t * 6.0f) * 0.5f * c_pi) *
                            std::sin(std::min(1.0f, (1.0f - t) * 4.0f) * 0.5f * c_pi);
        const float ring = (i % static_cast<size_t>(rings_per_segment)) == 0 ? 0.82f : 1.0f;
        radii.push_back(std::max(0.002f, (r_tail + (r_head - r_tail) * t) * (0.35f + 0.65f * taper) * ring));
    }
    mesh m = extrude(path, radii, 6, c_worm, true);
    const vec3 head = path.back();
    paint(m, [&](const vec3& p, const color& c) {
        const float d = glm::length(p - head);
        if (d > 0.17f && d < 0.24f) return rgb(196, 96, 86);  // the saddle band
        return scale(c, 0.92f + 0.16f * value_noise(p * 60.0f, 77));
    });
    smooth_shade(m);
    return m;
}

std::vector<vec3> s_curve(float length, float amplitude, int count) {
    std::vector<vec3> out;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        out.push_back({amplitude * std::sin(t * 2.0f * c_pi), 0.03f + 0.01f * std::sin(t * 7.0f), length * (t - 0.5f)});
    }
    return out;
}

}  // namespace

mesh make_tick() {
    // A blood-gorged tick: a swollen grey-violet bag, a hard dark shield, a small biting head and
    // eight legs, all at the front.
    mesh body = sphere(0.1f, 10, 8, rgb(128, 112, 138));
    transform(body, trs({0, 0, 0}, {0, 0, 0}, {1.0f, 0.72f, 1.25f}));
    paint(body, [](const vec3& p, const color& c) {
        if (p.z > 0.06f && p.y > -0.01f) return rgb(60, 36, 28);  // scutum
        const float fold = std::sin(p.x * 90.0f + p.z * 20.0f);
        return scale(mix(c, rgb(90, 60, 90), p.y < -0.03f ? 0.5f : 0.0f), 0.9f + 0.12f * fold);
    });
    smooth_shade(body);
    mesh m;
    merge(m, body, trs({0.0f, 0.075f, 0.0f}));
    mesh head = cone(0.03f, 0.06f, 6, rgb(70, 40, 30));
    smooth_shade(head);
    merge(m, head, trs({0.0f, 0.06f, 0.115f}, {80.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.6f}));
    for (int i = 0; i < 4; ++i) {
        const float z = 0.095f - 0.032f * static_cast<float>(i);
        for (float side : {-1.0f, 1.0f}) {
            const vec3 hip{side * 0.045f, 0.05f, z};
            const vec3 foot{side * 0.15f, 0.0f, z + 0.05f - 0.035f * static_cast<float>(i)};
            merge(m, leg(hip, foot, 0.05f, 0.009f, c_leg));
        }
    }
    return m;
}

mesh make_tick_gib() {
    // A burst half of the tick's bag with two legs still on it.
    mesh m = lump(0.06f, rgb(128, 112, 138), 181, 0.35f, 8, 5);
    paint(m, [](const vec3& p, const color& c) { return p.y > 0.015f ? mix(c, c_blood, 0.85f) : c; });
    merge(m, leg({0.02f, 0.0f, 0.02f}, {0.09f, -0.04f, 0.05f}, 0.03f, 0.007f, c_leg));
    merge(m, leg({-0.02f, 0.0f, 0.03f}, {-0.08f, -0.03f, 0.07f}, 0.03f, 0.007f, c_leg));
    return m;
}

mesh make_worm() {
    // A long ringed worm writhing in an S along z; its head is the +z end.
    return ringed_body(s_curve(0.8f, 0.08f, 34), 0.03f, 0.022f, 2);
}

mesh make_egg_sack() {
    // A slimy membrane bulging with eggs, anchored to the wall by a stalk. Each egg pushes half out
    // of the sack and shows the dark curl of the larva inside.
    mesh sack = sphere(0.14f, 10, 7, rgb(196, 204, 150, 0.8f));
    displace(sack, 0.02f, 10.0f, 223, 2);
    paint(sack, [](const vec3& p, const color& c) {
        return std::abs(fractal_noise(p * 14.0f, 222, 2)) < 0.08f ? rgb(150, 40, 50, 0.85f) : c;
    });
    smooth_shade(sack);
    mesh m;
    merge(m, sack);
    noise_stream rng(221);
    for (int i = 0; i < 9; ++i) {
        vec3 d = rng.unit_vector();
        if (d.y < -0.5f) d.y = -d.y;  // none under the stalk
        const float r = rng.range(0.045f, 0.06f);
        mesh egg = sphere(r, 6, 4, rgb(236, 226, 168, 0.85f));
        paint(egg, [r](const vec3& p, const color& c) { return p.y > r * 0.9f ? rgb(90, 70, 40) : c; });
        smooth_shade(egg);
        merge(m, egg, aim_y(d * 0.12f, d, vec3{1.0f, 1.15f, 1.0f}));
    }
    mesh out;
    merge(out, m, trs({0.0f, 0.2f, 0.0f}));
    merge(out, tapered_tube({{0.0f, -0.01f, 0.0f}, {0.01f, 0.03f, 0.0f}, {0.0f, 0.08f, 0.0f}}, 0.05f, 0.03f, 6,
                            rgb(170, 150, 110)));
    return out;
}

mesh make_egg_larvae() {
    // A fat, pale, curled grub in rings, with a dark head.
    std::vector<vec3> path;
    for (int i = 0; i < 11; ++i) {
        const float a = -0.1f * c_pi + 1.3f * c_pi * static_cast<float>(i) / 10.0f;
        path.push_back({0.055f * std::cos(a), 0.02f + 0.01f * static_cast<float>(i) / 10.0f, 0.055f * std::sin(a)});
    }
    std::vector<float> radii;
    for (size_t i = 0; i < path.size(); ++i)
        radii.push_back((i % 2 ? 0.014f : 0.017f) * (0.55f + 0.45f * std::sin(c_pi * (0.1f + 0.8f * static_cast<float>(i) / 10.0f))));
    mesh m = extrude(path, radii, 6, rgb(236, 228, 196), true);
    // Darker creases between the rings.
    paint(m, [&](const vec3& p, const color& c) {
        const float a = std::atan2(p.z, p.x);
        return std::cos(a * 16.0f) > 0.6f ? scale(c, 0.78f) : c;
    });
    smooth_shade(m);
    mesh head = sphere(0.016f, 6, 4, rgb(96, 56, 34));
    smooth_shade(head);
    merge(m, head, trs(path.back() + glm::normalize(path.back() - path[path.size() - 2]) * 0.006f));
    return m;
}

mesh make_fish() {
    // A small fish nosing along +z: dark back, silver belly, forked tail, fin and eyes.
    const std::vector<vec2> profile = {{0.0f, -0.15f}, {0.014f, -0.13f}, {0.028f, -0.09f}, {0.046f, -0.03f},
                                       {0.052f, 0.02f}, {0.047f, 0.07f}, {0.034f, 0.11f},  {0.016f, 0.14f},
                                       {0.0f, 0.155f}};
    mesh body = lathe(profile, 10, rgb(180, 186, 190));
    transform(body, trs({0, 0, 0}, {90.0f, 0.0f, 0.0f}, {0.55f, 1.0f, 1.0f}));
    paint(body, [](const vec3& p, const color& c) {
        color out = p.y > 0.012f ? rgb(70, 96, 84) : (p.y < -0.02f ? rgb(226, 226, 216) : c);
        if (std::abs(p.z - 0.095f) < 0.006f && p.y < 0.03f) out = rgb(150, 50, 50);  // gill slit
        return out;
    });
    smooth_shade(body);
    mesh m;
    merge(m, body, trs({0.0f, 0.06f, 0.0f}));
    const color fin = rgb(110, 120, 110);
    mesh tail = prism({{0.0f, 0.0f}, {0.07f, 0.05f}, {0.05f, 0.0f}, {0.07f, -0.05f}}, 0.004f, fin);
    flat_shade(tail);
    merge(m, tail, trs({0.0f, 0.06f, -0.14f}, {0.0f, 90.0f, 0.0f}));
    mesh dorsal = prism({{-0.04f, 0.0f}, {0.03f, 0.0f}, {-0.03f, 0.035f}}, 0.004f, fin);
    flat_shade(dorsal);
    merge(m, dorsal, trs({0.0f, 0.1f, 0.0f}, {0.0f, 90.0f, 0.0f}));
    for (float side : {-1.0f, 1.0f}) {
        mesh eye = sphere(0.011f, 6, 4, rgb(230, 220, 160));
        paint(eye, [side](const vec3& p, const color& c) { return p.x * side > 0.005f ? c_black : c; });
        smooth_shade(eye);
        merge(m, eye, trs({side * 0.02f, 0.07f, 0.11f}));
    }
    return m;
}

mesh make_louse() {
    // A flat, crab-like louse: a segmented round body, small head with feelers, six clawed legs.
    const color shell = rgb(168, 128, 86);
    mesh body = sphere(0.06f, 10, 6, shell);
    transform(body, trs({0, 0, 0}, {0, 0, 0}, {1.0f, 0.35f, 1.1f}));
    paint(body, [](const vec3& p, const color& c) {
        const float band = std::sin(p.z * 110.0f);
        color out = band > 0.7f ? scale(c, 0.7f) : c;
        // A dark gut shows through the back.
        if (glm::length(vec2{p.x, p.z + 0.01f}) < 0.025f && p.y > 0.0f) out = rgb(90, 40, 30);
        return out;
    });
    smooth_shade(body);
    mesh m;
    merge(m, body, trs({0.0f, 0.025f, 0.0f}));
    mesh head = sphere(0.022f, 6, 4, scale(shell, 0.8f));
    smooth_shade(head);
    merge(m, head, trs({0.0f, 0.03f, 0.072f}, {0, 0, 0}, {1.0f, 0.6f, 1.0f}));
    for (float side : {-1.0f, 1.0f}) {
        merge(m, tapered_tube({{side * 0.01f, 0.035f, 0.085f}, {side * 0.03f, 0.05f, 0.12f}, {side * 0.035f, 0.045f, 0.14f}},
                              0.003f, 0.0012f, 3, scale(shell, 0.7f), false));
        for (int i = 0; i < 3; ++i) {
            const float z = 0.04f - 0.035f * static_cast<float>(i);
            const vec3 hip{side * 0.05f, 0.025f, z};
            const vec3 foot{side * 0.11f, 0.0f, z + 0.02f - 0.02f * static_cast<float>(i)};
            merge(m, leg(hip, foot, 0.03f, 0.008f, scale(shell, 0.75f)));
            mesh claw = cone(0.006f, 0.02f, 4, rgb(70, 50, 36), false);
            smooth_shade(claw);
            merge(m, claw, aim_y(foot, vec3{side * 0.2f, -1.0f, 0.6f}));
        }
    }
    return m;
}

mesh make_louse_gib() {
    mesh m = lump(0.04f, rgb(168, 128, 86), 271, 0.3f, 7, 4);
    transform(m, trs({0, 0, 0}, {0, 0, 0}, {1.2f, 0.45f, 1.0f}));
    paint(m, [](const vec3& p, const color& c) { return p.x > 0.02f ? rgb(226, 216, 160) : c; });
    merge(m, leg({-0.02f, 0.0f, 0.0f}, {-0.08f, -0.02f, 0.02f}, 0.025f, 0.007f, rgb(126, 96, 64)));
    // Cloned at 0.1 to 0.2 of the louse's scale: modelled large, so the pieces are half a louse.
    transform(m, trs(vec3{0.0f}, vec3{0.0f}, vec3{5.0f}));
    return m;
}

mesh make_funny() {
    // The clown-faced thing that lives in the last patient: a huge white-painted head with a red
    // nose and a grinning mouth full of teeth, on a fat grey-pink grub of a body. Its eyes are
    // separate models on "left_eye_jnt" and "right_eye_jnt" so that they can roll.
    mesh head = sphere(0.36f, 12, 9, rgb(236, 232, 222));
    transform(head, trs({0, 0, 0}, {0, 0, 0}, {1.05f, 1.0f, 0.9f}));
    paint(head, [](const vec3& p, const color& c) {
        const vec3 n = glm::normalize(p);
        // Grime creeping in from the edges of the greasepaint.
        return scale(c, 0.72f + 0.28f * std::max(0.0f, n.z) + 0.08f * value_noise(p * 20.0f, 360));
    });
    smooth_shade(head);
    mesh m;
    merge(m, head);
    // Dark sockets the eyes sit in, with blue diamonds painted above and below.
    for (float side : {-1.0f, 1.0f}) {
        mesh socket = sphere(0.085f, 6, 4, rgb(24, 14, 16));
        smooth_shade(socket);
        merge(m, socket, trs({side * 0.15f, 0.1f, 0.235f}, {0, 0, 0}, {1.0f, 1.0f, 0.6f}));
        mesh diamond = sphere(0.05f, 4, 2, rgb(40, 70, 180));
        flat_shade(diamond);
        merge(m, diamond, trs({side * 0.15f, 0.22f, 0.255f}, {-25.0f, side * 20.0f, 0.0f}, {0.6f, 1.3f, 0.3f}));
        merge(m, diamond, trs({side * 0.15f, -0.0f, 0.29f}, {20.0f, side * 20.0f, 0.0f}, {0.5f, 1.0f, 0.3f}));
    }
    mesh nose = sphere(0.075f, 7, 5, rgb(220, 16, 24));
    smooth_shade(nose);
    merge(m, nose, trs({0.0f, 0.02f, 0.33f}));
    // The grin: a black gash wider than the face, red lips round it, two rows of teeth.
    mesh gash = sphere(0.1f, 8, 3, rgb(40, 4, 8));
    smooth_shade(gash);
    merge(m, gash, trs({0.0f, -0.15f, 0.25f}, {-10.0f, 0.0f, 0.0f}, {2.3f, 0.55f, 0.7f}));
    mesh lips = torus(0.1f, 0.022f, 12, 3, rgb(196, 18, 30));
    smooth_shade(lips);
    merge(m, lips, trs({0.0f, -0.15f, 0.28f}, {80.0f, 0.0f, 0.0f}, {2.3f, 1.0f, 0.6f}));
    mesh tooth = cone(0.016f, 0.045f, 4, rgb(232, 222, 170), false);
    smooth_shade(tooth);
    for (int i = 0; i < 7; ++i) {
        const float x = -0.15f + 0.05f * static_cast<float>(i);
        const float z = 0.3f - 0.9f * x * x;
        merge(m, tooth, trs({x, -0.125f, z}, {180.0f, 0.0f, 0.0f}));
        merge(m, tooth, trs({x + 0.025f, -0.175f, z - 0.005f}));
    }
    // Tufts of orange hair over the ears.
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 2; ++i)
            merge(m, lump(0.1f, rgb(232, 96, 24), 370 + static_cast<uint32_t>(i) + (side > 0 ? 10u : 0u), 0.5f, 5, 3),
                  trs({side * (0.34f + 0.02f * i), 0.1f - 0.14f * static_cast<float>(i), -0.05f}));
    // The body: a fat segmented grub trailing back from the head.
    std::vector<vec3> spine;
    std::vector<float> radii;
    for (int i = 0; i < 7; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        spine.push_back({0.05f * std::sin(t * 4.0f), -0.08f - 0.1f * t, -0.15f - 0.55f * t});
        radii.push_back((0.28f - 0.16f * t) * (i % 2 ? 0.88f : 1.0f));
    }
    mesh body = extrude(spine, radii, 8, rgb(196, 150, 150), true);
    mottle(body, 0.2f, 8.0f, 380);
    smooth_shade(body);
    merge(m, body);
    return m;
}

mesh make_funny_eye() {
    // A bloodshot yellow eye with a red iris and a pinprick pupil, looking along +z.
    mesh m = sphere(0.07f, 10, 7, rgb(236, 220, 150));
    paint(m, [](const vec3& p, const color& c) {
        const float from_front = glm::degrees(std::acos(std::clamp(p.y / 0.07f, -1.0f, 1.0f)));
        if (from_front < 12.0f) return c_black;
        if (from_front < 40.0f) return rgb(200, 20, 20);
        return std::abs(fractal_noise(p * 50.0f, 390, 2)) < 0.1f ? rgb(200, 40, 40) : c;
    });
    smooth_shade(m);
    mesh out;
    merge(out, m, trs({0, 0, 0}, {90.0f, 0.0f, 0.0f}));
    return out;
}

mesh make_tubby() {
    // The fat man's creature: a bloated, sagging pear of fat in rolls, with piggy eyes, a
    // screaming hole of a mouth and stubby arms, sitting on the wall.
    // Wide sagging belly, narrower head, with a roll of fat at every bump of the profile.
    const std::vector<vec2> profile = {{0.0f, 0.0f},   {0.3f, 0.02f},  {0.4f, 0.08f},  {0.44f, 0.16f},
                                       {0.46f, 0.24f}, {0.41f, 0.3f},  {0.44f, 0.36f}, {0.39f, 0.44f},
                                       {0.37f, 0.5f},  {0.37f, 0.56f}, {0.33f, 0.62f}, {0.3f, 0.68f},
                                       {0.25f, 0.74f}, {0.18f, 0.79f}, {0.09f, 0.82f}, {0.0f, 0.83f}};
    mesh body = lathe(profile, 12, rgb(222, 168, 146));
    transform(body, trs({0, 0, 0}, {0, 0, 0}, {1.1f, 1.0f, 0.95f}));
    displace(body, 0.02f, 6.0f, 431, 2);
    paint(body, [](const vec3& p, const color& c) {
        // Pale sweaty fat with yellowish folds and blotches.
        const float blotch = fractal_noise(p * 6.0f, 432, 2);
        return mix(c, rgb(206, 180, 120), std::clamp(blotch, 0.0f, 0.5f));
    });
    smooth_shade(body);
    mesh m;
    merge(m, body);
    // The screaming mouth: a black pit ringed with raw lips, wide open.
    mesh pit = sphere(0.1f, 8, 5, rgb(30, 4, 8));
    smooth_shade(pit);
    merge(m, pit, trs({0.0f, 0.5f, 0.32f}, {0, 0, 0}, {1.0f, 1.4f, 0.5f}));
    mesh lips = torus(0.1f, 0.026f, 10, 3, rgb(176, 50, 60));
    smooth_shade(lips);
    merge(m, lips, trs({0.0f, 0.5f, 0.345f}, {80.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.4f}));
    for (float side : {-1.0f, 1.0f}) {
        mesh eye = sphere(0.03f, 6, 4, c_black);
        smooth_shade(eye);
        merge(m, eye, trs({side * 0.12f, 0.66f, 0.265f}));
        mesh brow = capsule(0.02f, 0.08f, 5, 2, rgb(200, 140, 120));
        smooth_shade(brow);
        merge(m, brow, trs({side * 0.12f, 0.71f, 0.245f}, {0.0f, 0.0f, 90.0f + side * 20.0f}));
        mesh arm = capsule(0.075f, 0.16f, 6, 2, rgb(214, 156, 136));
        smooth_shade(arm);
        merge(m, arm, trs({side * 0.5f, 0.36f, 0.1f}, {-30.0f, 0.0f, side * 55.0f}));
    }
    return m;
}

mesh make_tubby_gib() {
    // What is left of the tubby: a torn slab of fat and raw meat with a shard of bone.
    mesh m = sphere(0.2f, 10, 7, rgb(222, 168, 146));
    transform(m, trs({0, 0, 0}, {0, 0, 0}, {1.3f, 0.65f, 1.0f}));
    displace(m, 0.07f, 7.0f, 451, 2);
    paint(m, [](const vec3& p, const color& c) {
        const float n = fractal_noise(p * 9.0f, 452, 2) + p.y * 6.0f;
        if (n > 0.2f) return mix(c_blood, c_dark_red, std::clamp(value_noise(p * 25.0f, 453) + 0.5f, 0.0f, 1.0f));
        if (n > -0.05f) return c_fat;
        return c;
    });
    flat_shade(m);
    mesh bone = capsule(0.025f, 0.16f, 5, 2, c_bone);
    smooth_shade(bone);
    merge(m, bone, trs({0.06f, 0.12f, 0.0f}, {20.0f, 0.0f, -35.0f}));
    return m;
}

}  // namespace content::models
