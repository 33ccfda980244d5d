// Swallowed junk: metal bits, a battery, a shell, a coin, a ring, and the door.
#include <cmath>

#include "content/models/model_builders.h"
#include "content/models/noise.h"

namespace content::models {

namespace {

constexpr float c_pi = engine::math::pi;

// Bare steel blotched with rust where the noise is high.
void rust_over(mesh& m, const color& metal, float amount, float frequency, uint32_t seed) {
    paint(m, [&](const vec3& p, const color&) {
        const float n = fractal_noise(p * frequency, seed, 2);
        const float k = std::clamp((n + 0.2f - (1.0f - amount)) * 2.5f, 0.0f, 1.0f);
        return mix(metal, c_rust, k);
    });
}

// A helix about y: `turns` turns of `radius`, rising `height`, `count` points, centred.
std::vector<vec3> helix(float radius, float turns, float height, int count, float radius_end = -1.0f) {
    std::vector<vec3> out;
    if (radius_end < 0.0f) radius_end = radius;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const float a = t * turns * 2.0f * c_pi;
        const float r = radius + (radius_end - radius) * t;
        out.push_back({r * std::cos(a), height * (t - 0.5f), r * std::sin(a)});
    }
    return out;
}

}  // namespace

mesh make_steel_nail() {
    // Tip buried a little in the wall at the bottom, flat head at the top.
    std::vector<vec2> profile = {{0.0f, -0.06f}, {0.011f, -0.02f}};
    for (int i = 0; i <= 8; ++i) profile.push_back({0.011f, -0.01f + 0.03f * static_cast<float>(i)});
    profile.insert(profile.end(), {{0.011f, 0.262f}, {0.034f, 0.262f}, {0.034f, 0.276f}, {0.0f, 0.28f}});
    mesh m = lathe(profile, 6, c_steel);
    bend(m, 28.0f, 0.34f);
    rust_over(m, c_steel, 0.45f, 30.0f, 11);
    smooth_shade(m);
    return m;
}

mesh make_barbed_wire() {
    const color wire = mix(c_dark_steel, c_rust, 0.35f);
    mesh m = tapered_tube(helix(0.14f, 2.25f, 0.42f, 40), 0.008f, 0.008f, 4, wire);
    // A second strand twisted round the first.
    const std::vector<vec3> main = helix(0.14f, 2.25f, 0.42f, 40);
    std::vector<vec3> twist;
    for (size_t i = 0; i < main.size(); ++i) {
        const float a = static_cast<float>(i) * 1.7f;
        twist.push_back(main[i] + vec3{std::cos(a), std::sin(a), std::cos(a + 1.0f)} * 0.011f);
    }
    merge(m, tapered_tube(twist, 0.005f, 0.005f, 3, wire));
    // Barbs: four spikes every few points, sticking out across the wire.
    mesh spike = cone(0.006f, 0.045f, 3, mix(c_steel, c_rust, 0.5f), false);
    smooth_shade(spike);
    for (size_t i = 3; i + 2 < main.size(); i += 5) {
        const vec3 tangent = glm::normalize(main[i + 1] - main[i - 1]);
        const vec3 side = glm::normalize(glm::cross(tangent, vec3{0, 1, 0}));
        const vec3 other = glm::cross(side, tangent);
        const vec3 dirs[4] = {side + other * 0.4f, -side - other * 0.4f, other - side * 0.3f,
                              -other + side * 0.3f};
        for (const vec3& d : dirs) {
            merge(m, spike, aim_y(main[i], d));
        }
    }
    rust_over(m, wire, 0.5f, 20.0f, 5);
    return m;
}

mesh make_shaving() {
    // A curl of metal swarf: a thin ribbon wound in a long, loose corkscrew.
    mesh m;
    const int count = 56;
    const float width = 0.009f, thickness = 0.0018f;
    std::vector<uint32_t> rows[4];
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const float a = t * 4.0f * 2.0f * c_pi;
        const float r = 0.022f + 0.012f * std::sin(t * c_pi);
        const vec3 centre{r * std::cos(a), 0.22f * t - 0.11f, r * std::sin(a)};
        const vec3 radial{std::cos(a), 0.0f, std::sin(a)};
        const vec3 across{0.0f, 1.0f, 0.0f};
        const vec3 offsets[4] = {across * width + radial * thickness, across * -width + radial * thickness,
                                 across * -width - radial * thickness, across * width - radial * thickness};
        for (int k = 0; k < 4; ++k) {
            // Blued and straw-coloured by the heat of the cut, bright where it catches the light.
            const color heat = mix(rgb(196, 200, 208), mix(rgb(200, 170, 90), rgb(90, 100, 170), t), 0.5f);
            m.positions.push_back(centre + offsets[k]);
            m.colors.push_back(scale(heat, 0.85f + 0.3f * std::sin(a * 2.0f + static_cast<float>(k))));
            rows[k].push_back(static_cast<uint32_t>(m.positions.size() - 1));
        }
    }
    // Four long faces between the four rows (outer, bottom edge, inner, top edge).
    for (int k = 0; k < 4; ++k) {
        const auto& a = rows[k];
        const auto& b = rows[(k + 1) % 4];
        for (int i = 0; i + 1 < count; ++i) {
            m.indices.insert(m.indices.end(), {a[i], a[i + 1], b[i]});
            m.indices.insert(m.indices.end(), {b[i], a[i + 1], b[i + 1]});
        }
    }
    m.indices.insert(m.indices.end(), {rows[0][0], rows[1][0], rows[2][0], rows[0][0], rows[2][0], rows[3][0]});
    const int e = count - 1;
    m.indices.insert(m.indices.end(), {rows[0][e], rows[2][e], rows[1][e], rows[0][e], rows[3][e], rows[2][e]});
    flat_shade(m);
    mesh out;
    merge(out, m, trs({0, 0, 0}, {0.0f, 0.0f, 60.0f}));
    return out;
}

mesh make_battery() {
    // An AA cell: steel ends, dark body, a gold label band round the middle.
    const std::vector<vec2> profile = {
        {0.0f, -0.1f},    {0.026f, -0.1f},  {0.03f, -0.096f}, {0.03f, -0.088f}, {0.03f, -0.086f},
        {0.03f, -0.03f},  {0.03f, -0.028f}, {0.03f, 0.04f},   {0.03f, 0.042f},  {0.03f, 0.086f},
        {0.03f, 0.088f},  {0.03f, 0.096f},  {0.026f, 0.1f},   {0.011f, 0.1f},   {0.011f, 0.113f},
        {0.0f, 0.114f}};
    mesh m = lathe(profile, 12, c_steel);
    paint(m, [](const vec3& p, const color&) {
        if (p.y < -0.087f || p.y > 0.087f) return c_steel;
        if (p.y > -0.029f && p.y < 0.041f) {
            // A darker stripe and a "+" side mark on the band make it read as a label.
            const float a = std::atan2(p.z, p.x);
            return (std::abs(a) < 0.35f) ? rgb(40, 30, 20) : c_gold;
        }
        return rgb(28, 30, 40);
    });
    smooth_shade(m);
    return m;
}

mesh make_hook() {
    // A J-shaped fish hook: eye at the top, shank, bend, point and barb.
    std::vector<vec3> path;
    for (int i = 0; i <= 4; ++i) path.push_back({0.0f, 0.19f - 0.04f * static_cast<float>(i), 0.0f});
    for (int i = 1; i <= 10; ++i) {
        const float a = c_pi * static_cast<float>(i) / 10.0f;
        path.push_back({0.045f - 0.045f * std::cos(a), 0.03f - 0.045f * std::sin(a), 0.0f});
    }
    path.push_back({0.09f, 0.06f, 0.0f});
    path.push_back({0.088f, 0.09f, 0.0f});
    mesh m = tapered_tube(path, 0.0055f, 0.0012f, 5, c_dark_steel);
    mesh barb = cone(0.005f, 0.028f, 4, c_dark_steel, false);
    smooth_shade(barb);
    merge(m, barb, aim_y({0.088f, 0.088f, 0.0f}, {-0.45f, -1.0f, 0.0f}));
    mesh eye = torus(0.012f, 0.0035f, 10, 4, c_dark_steel);
    smooth_shade(eye);
    merge(m, eye, trs({0.0f, 0.2f, 0.0f}, {90.0f, 0.0f, 0.0f}));
    rust_over(m, c_dark_steel, 0.3f, 40.0f, 8);
    return m;
}

mesh make_razor() {
    // A double-edged safety-razor blade lying flat, with its slot and a smear of blood.
    const std::vector<vec2> outline = {
        {-0.09f, -0.045f}, {0.09f, -0.045f}, {0.09f, -0.012f}, {0.075f, 0.0f}, {0.09f, 0.012f},
        {0.09f, 0.045f},  {-0.09f, 0.045f}, {-0.09f, 0.012f}, {-0.075f, 0.0f}, {-0.09f, -0.012f}};
    mesh m = prism(outline, 0.003f, c_steel);
    paint(m, [](const vec3& p, const color&) {
        // The ground edges shine; a bloody corner shows what it has done.
        color c = std::abs(p.y) > 0.036f ? rgb(225, 230, 238) : c_steel;
        if (p.x + p.y > 0.095f) c = mix(c, c_blood, 0.85f);
        return c;
    });
    flat_shade(m);
    mesh slot = box({0.11f, 0.012f, 0.0045f}, rgb(30, 30, 34));
    flat_shade(slot);
    merge(m, slot);
    for (float x : {-0.062f, 0.062f}) {
        mesh hole = box({0.014f, 0.02f, 0.0045f}, rgb(30, 30, 34));
        flat_shade(hole);
        merge(m, hole, trs({x, 0.0f, 0.0f}));
    }
    mesh out;
    merge(out, m, trs({0.0f, 0.03f, 0.0f}, {-75.0f, 15.0f, 0.0f}));
    return out;
}

mesh make_safety_pin() {
    const color wire = rgb(190, 196, 204);
    // The spring coil at the bottom.
    std::vector<vec3> coil;
    for (int i = 0; i <= 12; ++i) {
        const float a = 1.5f * 2.0f * c_pi * static_cast<float>(i) / 12.0f - 0.5f * c_pi;
        coil.push_back({0.014f * std::sin(a), -0.014f * std::cos(a), 0.004f * static_cast<float>(i) / 12.0f - 0.002f});
    }
    mesh m = tapered_tube(coil, 0.0035f, 0.0035f, 4, wire);
    // The fixed arm runs up to the clasp; the pin swings open from the coil.
    merge(m, tapered_tube({{0.014f, 0.0f, 0.002f}, {0.014f, 0.1f, 0.0f}, {0.014f, 0.2f, 0.0f}}, 0.0035f, 0.0035f, 4, wire));
    merge(m, tapered_tube({{-0.014f, 0.0f, -0.002f}, {-0.06f, 0.1f, 0.0f}, {-0.1f, 0.19f, 0.0f}}, 0.0035f, 0.0006f, 4, wire));
    // The clasp: a folded cap at the top of the fixed arm.
    mesh clasp = box({0.026f, 0.03f, 0.012f}, rgb(170, 176, 186));
    flat_shade(clasp);
    merge(m, clasp, trs({0.008f, 0.205f, 0.0f}));
    mesh lip = box({0.012f, 0.008f, 0.012f}, rgb(170, 176, 186));
    flat_shade(lip);
    merge(m, lip, trs({-0.008f, 0.19f, 0.0f}));
    return m;
}

mesh make_shotgun_shell() {
    // Brass head with its rim and primer, red ribbed hull, crimped mouth.
    std::vector<vec2> profile = {{0.0f, -0.14f}, {0.05f, -0.14f}, {0.05f, -0.128f}, {0.045f, -0.126f},
                                 {0.045f, -0.082f}, {0.044f, -0.08f}};
    for (int i = 0; i <= 6; ++i) {
        const float y = -0.075f + 0.035f * static_cast<float>(i);
        profile.push_back({0.044f + (i % 2 ? 0.0f : 0.0012f), y});
    }
    profile.insert(profile.end(), {{0.044f, 0.13f}, {0.034f, 0.142f}, {0.0f, 0.136f}});
    mesh m = lathe(profile, 12, c_brass);
    paint(m, [](const vec3& p, const color&) {
        if (p.y < -0.081f) {
            // The primer cap in the middle of the head.
            if (p.y < -0.139f && glm::length(vec2{p.x, p.z}) < 0.001f) return rgb(120, 90, 50);
            return c_brass;
        }
        if (p.y > 0.131f) return rgb(120, 14, 14);
        return rgb(176, 22, 20);
    });
    smooth_shade(m);
    mesh primer = disc(0.012f, 8, rgb(150, 110, 60));
    smooth_shade(primer);
    merge(m, primer, trs({0.0f, -0.1405f, 0.0f}, {180.0f, 0.0f, 0.0f}));
    mesh out;
    merge(out, m, trs({0, 0, 0}, {0.0f, 0.0f, 90.0f}));
    return out;
}

mesh make_coin() {
    // A worn copper-gold coin: raised rim, flat field, a blurred relief in the middle.
    const std::vector<vec2> half = {{0.06f, 0.0f}, {0.06f, 0.004f}, {0.052f, 0.0062f}, {0.047f, 0.0045f},
                                    {0.026f, 0.0045f}, {0.014f, 0.0068f}, {0.0f, 0.0066f}};
    std::vector<vec2> profile;
    for (auto it = half.rbegin(); it != half.rend(); ++it) profile.push_back({it->x, -it->y});
    for (size_t i = 1; i < half.size(); ++i) profile.push_back(half[i]);
    mesh m = lathe(profile, 14, rgb(196, 146, 70));
    paint(m, [](const vec3& p, const color&) {
        const float r = glm::length(vec2{p.x, p.z});
        const color base = rgb(196, 146, 70);
        if (r > 0.049f) return scale(base, 1.15f);
        if (r > 0.027f) return scale(base, 0.8f);
        return mix(base, rgb(110, 120, 70), 0.25f);
    });
    mottle(m, 0.2f, 60.0f, 3);
    smooth_shade(m);
    mesh out;
    merge(out, m, trs({0, 0, 0}, {80.0f, 0.0f, 0.0f}));
    return out;
}

mesh make_thumb_tack() {
    mesh head = lathe({{0.0f, 0.0f}, {0.045f, 0.0f}, {0.046f, 0.005f}, {0.04f, 0.01f}, {0.022f, 0.016f},
                       {0.0f, 0.018f}},
                      14, c_brass);
    mottle(head, 0.15f, 50.0f, 4);
    smooth_shade(head);
    mesh pin = lathe({{0.0f, -0.07f}, {0.004f, -0.055f}, {0.004f, 0.0f}, {0.0f, 0.0f}}, 6, c_steel);
    smooth_shade(pin);
    mesh m;
    // Pushed part-way into the wall: some of the pin shows under the head.
    merge(m, head, trs({0.0f, 0.035f, 0.0f}));
    merge(m, pin, trs({0.0f, 0.035f, 0.0f}));
    return m;
}

mesh make_ring() {
    // A gold band standing on edge with a red stone in its setting.
    mesh band = torus(0.045f, 0.009f, 20, 6, c_gold);
    paint(band, [](const vec3& p, const color& c) { return scale(c, 0.8f + 0.4f * std::abs(p.x) / 0.055f); });
    smooth_shade(band);
    mesh m;
    merge(m, band, trs({0, 0, 0}, {90.0f, 0.0f, 0.0f}));
    mesh setting = cylinder(0.016f, 0.012f, 8, scale(c_gold, 0.85f));
    smooth_shade(setting);
    merge(m, setting, trs({0.0f, 0.057f, 0.0f}));
    mesh stone = sphere(0.016f, 4, 2, rgb(200, 20, 40));
    flat_shade(stone);
    merge(m, stone, trs({0.0f, 0.068f, 0.0f}, {0, 45, 0}, {1.0f, 0.8f, 1.0f}));
    return m;
}

mesh make_door() {
    // A rotten wooden frame bolted into the gut, overgrown with flesh. The leaf hangs from the
    // hinge at x = -0.5 ("door_loc").
    mesh m;
    const color wood = rgb(92, 62, 40);
    const struct { vec3 pos, size; } beams[] = {
        {{-0.58f, 0.0f, 0.0f}, {0.16f, 1.32f, 0.2f}}, {{0.58f, 0.0f, 0.0f}, {0.16f, 1.32f, 0.2f}},
        {{0.0f, 0.58f, 0.0f}, {1.0f, 0.16f, 0.2f}},   {{0.0f, -0.58f, 0.0f}, {1.0f, 0.16f, 0.2f}}};
    uint32_t seed = 21;
    for (const auto& b : beams) {
        mesh beam = box(b.size, wood);
        mottle(beam, 0.25f, 9.0f, seed++);
        flat_shade(beam);
        merge(m, beam, trs(b.pos));
    }
    for (float y : {-0.3f, 0.3f}) {
        mesh hinge = cylinder(0.03f, 0.12f, 6, c_rust);
        smooth_shade(hinge);
        merge(m, hinge, trs({-0.5f, y, 0.06f}));
    }
    noise_stream rng(77);
    for (int i = 0; i < 7; ++i) {
        const float a = rng.range(0.0f, 2.0f * c_pi);
        const vec3 at{0.66f * std::cos(a), 0.66f * std::sin(a), rng.range(-0.08f, 0.08f)};
        merge(m, lump(rng.range(0.07f, 0.14f), mix(c_flesh, c_dark_red, rng.next01() * 0.5f), 300 + i, 0.4f, 6, 4),
              trs(at, {0, 0, 0}, {1.0f, 1.0f, 0.7f}));
    }
    return m;
}

mesh make_door_leaf() {
    // Planks from the hinge (x = 0) to x = 1, two iron straps and a ring handle.
    mesh m;
    noise_stream rng(5);
    for (int i = 0; i < 4; ++i) {
        mesh plank = box({0.24f, 0.98f, 0.07f}, scale(rgb(110, 74, 46), rng.range(0.8f, 1.1f)));
        mottle(plank, 0.3f, 7.0f, 40 + static_cast<uint32_t>(i));
        flat_shade(plank);
        merge(m, plank, trs({0.13f + 0.25f * static_cast<float>(i), 0.0f, 0.0f}));
    }
    for (float y : {-0.3f, 0.3f}) {
        mesh strap = box({0.96f, 0.07f, 0.09f}, c_rust);
        mottle(strap, 0.3f, 20.0f, 9);
        flat_shade(strap);
        merge(m, strap, trs({0.5f, y, 0.0f}));
    }
    mesh handle = torus(0.05f, 0.01f, 10, 4, c_dark_steel);
    smooth_shade(handle);
    merge(m, handle, trs({0.86f, -0.05f, 0.06f}, {90.0f, 0.0f, 0.0f}));
    return m;
}

}  // namespace content::models
