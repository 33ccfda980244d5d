// The consulting room of the level intros, made by code in world coordinates: a cramped,
// dim, slightly wrong clinic. Tiled walls gone yellow, a cracked linoleum floor, the doctor's
// desk with its lamp, two chairs, an examination couch with straps, a trolley of instruments, a
// cabinet of specimen jars, a barred window onto the night and, on the back wall, the glowing
// screen that will show the probe's view.
//
// "models/room_shell" floor, walls and ceiling; "models/room_furniture" everything lit;
// "models/room_glow" what shines by itself (the screen, the lamp's bulb, the night outside), for
// an unlit material.
#include <cmath>
#include <functional>
#include <memory>

#include "content/models/mesh_kit.h"
#include "engine/mesh.h"
#include "engine/resources.h"

namespace content::figures {

using namespace content::models;

namespace {

// Room bounds.
constexpr float c_x0 = -2.6f, c_x1 = 2.6f, c_z0 = -2.2f, c_z1 = 3.0f, c_height = 2.7f;

float hash(float _x, float _y) {
    const float s = std::sin(_x * 127.1f + _y * 311.7f) * 43758.5453f;
    return s - std::floor(s);
}

// A plane of tiles from `_origin` along `_u` and `_v` (whole tiles of those vectors), facing
// `_normal`; each tile gets the colour `_paint(i, j)`.
mesh tiles(vec3 _origin, vec3 _u, vec3 _v, int _nu, int _nv, vec3 _normal, const std::function<color(int, int)>& _paint) {
    mesh m;
    const bool flip = glm::dot(glm::cross(_u, _v), _normal) < 0.0f;
    for (int j = 0; j < _nv; ++j)
        for (int i = 0; i < _nu; ++i) {
            const vec3 a = _origin + _u * float(i) + _v * float(j);
            const color c = _paint(i, j);
            const uint32_t base = uint32_t(m.positions.size());
            for (const vec3& p : {a, a + _u, a + _u + _v, a + _v}) {
                m.positions.push_back(p);
                m.normals.push_back(_normal);
                m.colors.push_back(c);
                m.uvs.push_back({0, 0});
            }
            if (flip) m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            else m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    return m;
}

// A wall: glazed tiles up to 1.2 m, grimy yellowed paint above with a water stain or two.
mesh wall(vec3 _origin, vec3 _along, float _length, vec3 _normal, uint32_t _seed) {
    const float tile = 0.2f;
    const int n = int(std::ceil(_length / tile));
    const vec3 u = _along * (_length / float(n));
    mesh m = tiles(_origin, u, {0, tile, 0}, n, 6, _normal, [&](int i, int j) {
        const float k = 0.85f + 0.15f * hash(float(i) + float(_seed), float(j));
        color c = j == 5 ? rgb(70, 96, 84) : rgb(150, 176, 160);
        // Grout darkening towards the floor.
        if (j == 0) c = scale(c, 0.7f);
        return scale(c, k);
    });
    const int rows = 6;
    const float up_h = (c_height - 1.2f) / float(rows);
    merge(m, tiles(_origin + vec3{0, 1.2f, 0}, u, {0, up_h, 0}, n, rows, _normal, [&](int i, int j) {
        const float k = 0.8f + 0.2f * hash(float(i) * 1.3f + float(_seed), float(j) * 0.7f);
        // Brown streaks where water came through the ceiling.
        const bool stain = (i % 9 == int(_seed % 9)) && j >= 2;
        return stain ? rgb(120, 96, 56) : scale(rgb(186, 176, 128), k);
    }));
    return m;
}

mesh shell() {
    mesh m;
    // Linoleum, a checker of sick green and grey, scuffed.
    const float t = 0.4f;
    const int nx = int((c_x1 - c_x0) / t), nz = int((c_z1 - c_z0) / t);
    merge(m, tiles({c_x0, 0, c_z0}, {t, 0, 0}, {0, 0, t}, nx, nz, {0, 1, 0}, [](int i, int j) {
        const color base = (i + j) % 2 ? rgb(92, 108, 86) : rgb(128, 128, 116);
        // A dark stain spreading from under the couch.
        const float dx = float(i) - 10.0f, dz = float(j) - 1.0f;
        const float stain = std::exp(-(dx * dx + dz * dz) / 6.0f);
        return scale(mix(base, rgb(60, 30, 26), stain * 0.8f), 0.85f + 0.2f * hash(float(i), float(j)));
    }));
    merge(m, wall({c_x0, 0, c_z0}, {1, 0, 0}, c_x1 - c_x0, {0, 0, 1}, 3));   // back
    merge(m, wall({c_x0, 0, c_z1}, {0, 0, -1}, c_z1 - c_z0, {1, 0, 0}, 5));  // left
    merge(m, wall({c_x1, 0, c_z0}, {0, 0, 1}, c_z1 - c_z0, {-1, 0, 0}, 7));  // right
    merge(m, wall({c_x1, 0, c_z1}, {-1, 0, 0}, c_x1 - c_x0, {0, 0, -1}, 1));  // front
    merge(m, tiles({c_x0, c_height, c_z0}, {(c_x1 - c_x0) / 8.0f, 0, 0}, {0, 0, (c_z1 - c_z0) / 8.0f}, 8, 8, {0, -1, 0},
                   [](int i, int j) { return scale(rgb(96, 94, 84), 0.8f + 0.2f * hash(float(j), float(i))); }));
    return m;
}

constexpr color c_wood = rgb(96, 58, 34);
constexpr color c_dark_wood = rgb(62, 36, 22);
constexpr color c_metal = rgb(150, 154, 160);
constexpr color c_dark_metal = rgb(70, 72, 78);
constexpr color c_vinyl = rgb(58, 96, 78);
constexpr color c_paper = rgb(226, 222, 206);

void legs(mesh& _m, vec3 _centre, float _half_x, float _half_z, float _height, float _r, const color& _c) {
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            merge(_m, cylinder(_r, _height, 5, _c), trs(_centre + vec3{sx * _half_x, _height * 0.5f, sz * _half_z}));
}

mesh chair(vec3 _seat, float _back_side) {
    mesh m;
    merge(m, box({0.46f, 0.05f, 0.46f}, rgb(150, 70, 40)), trs(_seat + vec3{0, 0.45f, 0}));
    legs(m, _seat, 0.2f, 0.2f, 0.43f, 0.015f, c_metal);
    merge(m, box({0.04f, 0.5f, 0.42f}, rgb(150, 70, 40)), trs(_seat + vec3{_back_side * 0.22f, 0.78f, 0}, {0, 0, -_back_side * 8.0f}));
    for (float sz : {-1.0f, 1.0f})
        merge(m, cylinder(0.013f, 0.5f, 5, c_metal), trs(_seat + vec3{_back_side * 0.21f, 0.68f, sz * 0.2f}));
    return m;
}

mesh furniture() {
    mesh m;
    // The desk between doctor and patient, its long side along z.
    merge(m, box({0.86f, 0.05f, 1.5f}, c_wood), trs({0, 0.74f, 0.3f}));
    merge(m, box({0.3f, 0.68f, 0.42f}, c_dark_wood), trs({-0.24f, 0.36f, 0.82f}));
    merge(m, box({0.82f, 0.55f, 0.03f}, c_dark_wood), trs({0, 0.44f, -0.43f}));
    legs(m, {0, 0, 0.3f}, 0.38f, 0.68f, 0.72f, 0.025f, c_dark_wood);
    for (int i = 0; i < 3; ++i) merge(m, box({0.1f, 0.02f, 0.02f}, rgb(196, 154, 62)), trs({-0.085f, 0.18f + 0.2f * float(i), 0.82f}, {0, 90, 0}));
    // Papers, the patient's file, a specimen jar with something pale in it.
    merge(m, box({0.3f, 0.01f, 0.22f}, c_paper), trs({-0.15f, 0.77f, 0.45f}, {0, 12, 0}));
    merge(m, box({0.28f, 0.012f, 0.2f}, rgb(210, 180, 110)), trs({0.1f, 0.772f, 0.2f}, {0, -8, 0}));
    merge(m, box({0.24f, 0.01f, 0.18f}, c_paper), trs({0.1f, 0.781f, 0.21f}, {0, -5, 0}));
    merge(m, cylinder(0.07f, 0.2f, 8, rgb(170, 180, 150)), trs({0.15f, 0.865f, -0.25f}));
    merge(m, cylinder(0.072f, 0.03f, 8, c_dark_metal), trs({0.15f, 0.98f, -0.25f}));
    merge(m, sphere(0.04f, 6, 5, rgb(220, 190, 170)), trs({0.15f, 0.85f, -0.25f}, {0, 0, 0}, {1.0f, 1.6f, 0.8f}));
    // The desk lamp: a weighted base, a stem and a green shade aimed at the papers.
    merge(m, cylinder(0.08f, 0.03f, 8, c_dark_metal), trs({-0.2f, 0.78f, 0.85f}));
    merge(m, extrude({{-0.2f, 0.79f, 0.85f}, {-0.2f, 1.05f, 0.82f}, {-0.12f, 1.14f, 0.72f}}, {0.012f, 0.012f, 0.012f}, 4, c_dark_metal),
          mat4{1.0f});
    merge(m, cone(0.11f, 0.13f, 8, rgb(30, 92, 50), false), trs({-0.1f, 1.2f, 0.7f}, {180, 0, 0}));
    // The chairs face each other across the desk.
    merge(m, chair({-0.76f, 0, 0.3f}, -1.0f));
    merge(m, chair({0.76f, 0, 0.3f}, 1.0f));
    // The examination couch along the back wall, paper sheet, leather straps hanging loose.
    merge(m, box({1.8f, 0.14f, 0.62f}, c_vinyl), trs({1.55f, 0.62f, -1.78f}));
    merge(m, box({0.5f, 0.12f, 0.62f}, c_vinyl), trs({2.3f, 0.74f, -1.78f}, {0, 0, 14}));
    merge(m, box({1.3f, 0.01f, 0.5f}, c_paper), trs({1.35f, 0.695f, -1.78f}));
    legs(m, {1.55f, 0, -1.78f}, 0.82f, 0.26f, 0.56f, 0.02f, c_metal);
    for (float x : {1.0f, 1.8f})
        for (float side : {-1.0f, 1.0f})
            merge(m, box({0.05f, 0.4f, 0.012f}, rgb(80, 50, 30)), trs({x, 0.46f, -1.78f + side * 0.32f}, {0, 0, side * 4.0f}));
    // The instrument trolley: two trays on a steel frame; scalpels, forceps, a kidney dish, and
    // the probe on its coiled black cable.
    legs(m, {1.75f, 0, 0.95f}, 0.25f, 0.18f, 0.86f, 0.012f, c_metal);
    merge(m, box({0.56f, 0.02f, 0.42f}, c_metal), trs({1.75f, 0.86f, 0.95f}));
    merge(m, box({0.56f, 0.02f, 0.42f}, c_metal), trs({1.75f, 0.3f, 0.95f}));
    for (int i = 0; i < 4; ++i) merge(m, box({0.012f, 0.006f, 0.16f}, rgb(200, 206, 214)), trs({1.55f + 0.04f * float(i), 0.875f, 0.86f}, {0, float(i) * 6.0f, 0}));
    merge(m, box({0.01f, 0.006f, 0.14f}, rgb(200, 206, 214)), trs({1.75f, 0.875f, 0.85f}, {0, 10, 0}));
    merge(m, box({0.01f, 0.006f, 0.14f}, rgb(200, 206, 214)), trs({1.77f, 0.875f, 0.85f}, {0, -10, 0}));
    merge(m, torus(0.08f, 0.02f, 10, 4, rgb(190, 196, 204)), trs({1.85f, 0.885f, 1.05f}, {0, 0, 0}, {1.4f, 0.6f, 0.8f}));
    for (int i = 0; i < 4; ++i) merge(m, torus(0.1f, 0.012f, 12, 4, rgb(20, 18, 18)), trs({1.62f, 0.885f + 0.012f * float(i), 1.06f}));
    merge(m, cylinder(0.025f, 0.08f, 6, c_metal), trs({1.62f, 0.9f, 1.18f}, {90, 0, 0}));
    // The cabinet on the left wall, its shelves of jars.
    merge(m, box({0.36f, 1.9f, 1.0f}, rgb(160, 170, 158)), trs({-2.42f, 0.95f, -0.9f}));
    for (int s = 0; s < 3; ++s) {
        merge(m, box({0.3f, 0.02f, 0.9f}, rgb(120, 126, 118)), trs({-2.3f, 0.7f + 0.45f * float(s), -0.9f}));
        for (int j = 0; j < 4; ++j) {
            const float h = 0.16f + 0.08f * hash(float(s), float(j));
            const color liquid = mix(rgb(190, 170, 90), rgb(150, 110, 100), hash(float(j), float(s)));
            merge(m, cylinder(0.055f, h, 7, liquid), trs({-2.3f, 0.71f + 0.45f * float(s) + h * 0.5f, -1.25f + 0.23f * float(j)}));
            merge(m, sphere(0.03f, 5, 4, rgb(226, 200, 180)), trs({-2.3f, 0.71f + 0.45f * float(s) + h * 0.45f, -1.25f + 0.23f * float(j)}));
        }
    }
    // The screen's bezel on the back wall, and its cable down to the floor.
    merge(m, box({1.04f, 0.7f, 0.06f}, rgb(30, 30, 32)), trs({-0.2f, 1.55f, -2.17f}));
    merge(m, box({0.03f, 1.2f, 0.03f}, rgb(20, 18, 18)), trs({0.25f, 0.6f, -2.17f}));
    // The window's frame and bars.
    merge(m, box({1.1f, 0.06f, 0.08f}, rgb(200, 198, 186)), trs({-1.7f, 1.07f, -2.16f}));
    merge(m, box({1.1f, 0.06f, 0.08f}, rgb(200, 198, 186)), trs({-1.7f, 2.13f, -2.16f}));
    for (float x : {-2.22f, -1.18f}) merge(m, box({0.06f, 1.12f, 0.08f}, rgb(200, 198, 186)), trs({x, 1.6f, -2.16f}));
    for (int i = 0; i < 5; ++i) merge(m, cylinder(0.012f, 1.06f, 5, c_dark_metal), trs({-2.06f + 0.18f * float(i), 1.6f, -2.12f}));
    // The poster of the bowel above the couch: a beige sheet, the colon coiled on it in red.
    merge(m, box({0.7f, 0.9f, 0.01f}, rgb(200, 186, 150)), trs({1.5f, 1.65f, -2.19f}));
    std::vector<vec3> colon;
    for (int i = 0; i <= 24; ++i) {
        const float a = float(i) / 24.0f * 5.2f;
        colon.push_back({1.5f + 0.22f * std::cos(a) * (1.0f - 0.05f * a), 1.65f + 0.3f * std::sin(a) * (1.0f - 0.06f * a), -2.18f});
    }
    merge(m, extrude(colon, std::vector<float>(colon.size(), 0.03f), 5, rgb(170, 50, 50), true));
    // The wall clock, stopped at a quarter past three.
    merge(m, cylinder(0.16f, 0.03f, 12, rgb(230, 226, 210)), trs({2.58f, 2.0f, 0.2f}, {0, 0, 90}));
    merge(m, box({0.01f, 0.11f, 0.012f}, rgb(20, 18, 18)), trs({2.56f, 2.05f, 0.2f}));
    merge(m, box({0.01f, 0.012f, 0.08f}, rgb(20, 18, 18)), trs({2.56f, 2.0f, 0.16f}));
    // The ceiling's fluorescent fitting, and a yellow bin by the desk.
    merge(m, box({1.2f, 0.06f, 0.25f}, rgb(190, 190, 180)), trs({0.2f, 2.66f, 0.3f}));
    merge(m, cylinder(0.14f, 0.36f, 8, rgb(200, 170, 30)), trs({-0.45f, 0.18f, 1.35f}));
    return m;
}

mesh glow() {
    mesh m;
    // The screen: the probe's view down a red tunnel of bowel, brightest at the rim.
    merge(m, box({0.94f, 0.6f, 0.01f}, rgb(60, 10, 14)), trs({-0.2f, 1.55f, -2.135f}));
    for (int r = 0; r < 5; ++r) {
        const float k = float(r) / 4.0f;
        const color c = mix(rgb(250, 150, 150), rgb(40, 4, 8), k);
        merge(m, disc(0.27f * (1.0f - 0.2f * k), 14, c), trs({-0.2f + 0.02f * k, 1.55f - 0.01f * k, -2.13f + 0.001f * float(r)}, {90, 0, 0}, {1.5f, 1.0f, 1.0f}));
    }
    for (int i = 0; i < 6; ++i) merge(m, box({0.94f, 0.006f, 0.002f}, rgb(20, 4, 6)), trs({-0.2f, 1.3f + 0.1f * float(i), -2.123f}));
    // The lamp's bulb under its shade.
    merge(m, sphere(0.035f, 6, 4, rgb(255, 236, 190)), trs({-0.1f, 1.1f, 0.7f}));
    // The night outside: a wet, dark sky and a sick moon behind cloud.
    merge(m, box({1.04f, 1.0f, 0.01f}, rgb(10, 16, 34)), trs({-1.7f, 1.6f, -2.19f}));
    merge(m, disc(0.09f, 12, rgb(150, 160, 140)), trs({-1.45f, 1.9f, -2.18f}, {90, 0, 0}));
    for (int i = 0; i < 9; ++i) {
        const float x = -2.15f + 0.1f * float(i) + 0.03f * hash(float(i), 1.0f);
        merge(m, box({0.004f, 0.18f + 0.2f * hash(float(i), 2.0f), 0.002f}, rgb(40, 56, 80)), trs({x, 1.3f + 0.5f * hash(float(i), 3.0f), -2.178f}));
    }
    return m;
}

const engine::resources::registrar s_room_registrar{[] {
    const std::pair<const char*, mesh (*)()> parts[] = {{"room_shell", shell}, {"room_furniture", furniture}, {"room_glow", glow}};
    for (const auto& [name, make] : parts) {
        const std::string path = std::string("models/") + name;
        const std::string label = name;
        const auto fn = make;
        engine::resources::register_generator<engine::mesh>(path, [fn, label] {
            auto m = std::make_shared<engine::mesh>(fn());
            if (label != "room_shell") flat_shade(*m);
            finish(*m, label);
            return m;
        });
    }
}};

}  // namespace

}  // namespace content::figures
