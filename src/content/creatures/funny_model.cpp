#include "content/creatures/funny_model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "content/models/mesh_kit.h"
#include "content/models/model_builders.h"
#include "content/models/noise.h"
#include "core/help_lib_clips.h"
#include "engine/animation.h"
#include "engine/prefab.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace content::creatures::funny_model {

namespace {

using namespace content::models;
using json = nlohmann::ordered_json;
namespace math = engine::math;

constexpr float c_tau = 6.2831853f;

float smooth(float _t) {
    const float t = std::clamp(_t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// 0 before `_a`, 1 after `_b`, smooth between.
float ramp(float _a, float _b, float _t) { return smooth((_t - _a) / (_b - _a)); }
float wave(float _cycles, float _u, float _phase = 0.0f) { return std::sin(c_tau * (_cycles * _u + _phase)); }

// ---- the meshes -------------------------------------------------------------------------------

const color c_paint = rgb(236, 232, 222);  // the greasepaint
const color c_flesh = rgb(168, 72, 70);    // the colon's own wall
const color c_raw = rgb(196, 28, 36);      // lips, nose, the painted grin
const color c_pit = rgb(34, 4, 8);         // the throat
const color c_tooth = rgb(224, 210, 160);

// The hollow of the mouth in the lower face: its middle and half sizes.
constexpr float c_mouth_centre_y = -0.62f;
constexpr float c_mouth_half_width = 1.1f;
constexpr float c_mouth_half_height = 0.45f;

// The painted grin reaching up the cheeks: y of its middle line at x.
float grin_line(float _x) { return -0.4f + 0.3f * _x * _x; }

mesh make_head() {
    mesh m;
    // The trunk: the wall itself swelling into the face, as wide as the tube, veined.
    std::vector<vec3> spine;
    std::vector<float> radii;
    for (int i = 0; i <= 6; ++i) {
        const float t = float(i) / 6.0f;
        spine.push_back({0.0f, -0.05f * t, -0.1f - 2.2f * t});
        radii.push_back(1.62f + 0.5f * t + 0.06f * float(i % 2));
    }
    mesh trunk = extrude(spine, radii, 22, c_flesh, false);
    displace(trunk, 0.12f, 1.6f, 903, 2);
    paint(trunk, [](const vec3& p, const color& c) {
        const float vein = std::abs(fractal_noise(p * 2.2f, 904, 2));
        if (vein < 0.05f) return rgb(92, 30, 70);
        return scale(c, 0.8f + 0.3f * value_noise(p * 3.0f, 905));
    });
    smooth_shade(trunk);
    merge(m, trunk);

    // The face: a wide dome of greasepaint, the paint giving way to raw flesh at its rim.
    mesh face = sphere(1.0f, 22, 14, c_paint);
    transform(face, trs({0.0f, 0.0f, 0.05f}, {0, 0, 0}, {1.7f, 1.5f, 0.9f}));
    displace(face, 0.03f, 3.0f, 906, 2);
    // The mouth is a hollow pressed into the lower face, where the jaw hangs and swings.
    for (vec3& p : face.positions) {
        if (p.z <= 0.0f) continue;
        const float dx = p.x / c_mouth_half_width, dy = (p.y - c_mouth_centre_y) / c_mouth_half_height;
        const float w = smooth(1.0f - (dx * dx + dy * dy));
        p.z -= 0.6f * w * (p.z / 0.95f);
    }
    paint(face, [](const vec3& p, const color& c) {
        const float front = std::clamp((p.z - 0.05f) / 0.9f, -1.0f, 1.0f);
        color out = mix(c_flesh, c, ramp(0.1f, 0.42f, front));
        const float dx = p.x / c_mouth_half_width, dy = (p.y - c_mouth_centre_y) / c_mouth_half_height;
        const float in_mouth = smooth(1.4f * (1.0f - (dx * dx + dy * dy)));
        if (front > 0.0f && in_mouth > 0.0f) return mix(out, c_pit, std::min(1.0f, in_mouth * 1.5f));
        // Grime in the creases of the paint.
        out = scale(out, 0.78f + 0.22f * front + 0.1f * value_noise(p * 9.0f, 907));
        if (front > 0.3f) {
            // The grin smeared far up both cheeks.
            const float d = std::abs(p.y - grin_line(p.x));
            if (std::abs(p.x) < 1.25f && d < 0.1f + 0.06f * std::abs(p.x)) out = mix(out, c_raw, 0.9f);
            // Blue diamonds above and below the eyes.
            const float dx = std::abs(std::abs(p.x) - c_right_eye.x) / 0.13f;
            if (dx + std::abs(p.y - (c_right_eye.y + 0.48f)) / 0.26f < 1.0f ||
                dx + std::abs(p.y - (c_right_eye.y - 0.44f)) / 0.2f < 1.0f)
                out = rgb(38, 64, 176);
        }
        return out;
    });
    smooth_shade(face);
    merge(m, face);

    // Flesh folds round the rim, where the face grows out of the wall.
    mesh rim = torus(1.62f, 0.2f, 24, 6, c_flesh);
    displace(rim, 0.09f, 2.5f, 908, 2);
    mottle(rim, 0.25f, 4.0f, 909);
    smooth_shade(rim);
    merge(m, rim, trs({0.0f, 0.0f, -0.12f}, {90.0f, 0.0f, 0.0f}, {1.02f, 0.92f, 1.0f}));
    for (int i = 0; i < 9; ++i) {
        const float a = c_tau * (float(i) + 0.3f) / 9.0f;
        const vec3 from{1.55f * std::cos(a), 1.38f * std::sin(a), 0.1f};
        const vec3 to{2.05f * std::cos(a + 0.15f), 1.95f * std::sin(a + 0.15f), -1.2f};
        mesh strand = extrude({from, (from + to) * 0.5f + vec3(0.0f, 0.0f, 0.15f), to}, {0.09f, 0.13f, 0.2f}, 6,
                              rgb(140, 50, 60), false);
        smooth_shade(strand);
        merge(m, strand);
    }

    // Sockets the eyes sit in, and their red painted brows.
    for (const vec3& e : {c_left_eye, c_right_eye}) {
        mesh socket = sphere(0.36f, 10, 7, rgb(28, 8, 12));
        smooth_shade(socket);
        merge(m, socket, trs(e + vec3(0.0f, 0.0f, -0.12f), {0, 0, 0}, {1.0f, 0.9f, 0.7f}));
        mesh brow = capsule(0.05f, 0.42f, 5, 2, c_raw);
        smooth_shade(brow);
        const float tilt = e.x < 0.0f ? -28.0f : 28.0f;
        merge(m, brow, trs(e + vec3(e.x < 0.0f ? 0.06f : -0.06f, 0.36f, 0.05f), {0.0f, 0.0f, 90.0f + tilt}));
    }
    // The red nose.
    mesh nose = sphere(0.26f, 12, 8, rgb(222, 18, 26));
    smooth_shade(nose);
    merge(m, nose, trs({0.0f, 0.06f, 0.98f}));
    // The mouth: a pit behind the lips that shows when the jaw drops.
    mesh pit = sphere(0.5f, 12, 7, c_pit);
    smooth_shade(pit);
    merge(m, pit, trs({0.0f, -0.62f, 0.25f}, {0, 0, 0}, {1.6f, 0.7f, 0.6f}));
    // The upper lip and its teeth, long fangs at the corners of the grin.
    mesh lip = sphere(0.085f, 6, 4, c_raw);
    smooth_shade(lip);
    mesh tooth = cone(0.05f, 0.2f, 5, c_tooth, false);
    smooth_shade(tooth);
    for (int i = -6; i <= 6; ++i) {
        const float x = 0.13f * float(i);
        const vec3 at{x, c_jaw_hinge.y - 0.04f + 0.06f * x * x, 0.86f - 0.2f * x * x};
        merge(m, lip, trs(at + vec3(0.0f, 0.04f, 0.02f), {0, 0, 0}, {1.0f, 0.8f, 1.0f}));
        const bool fang = std::abs(i) == 3;
        const float len = fang ? 1.9f : 0.9f + 0.25f * float((i + 7) % 3);
        merge(m, tooth, trs(at + vec3(0.0f, -0.02f, -0.02f), {180.0f, 0.0f, 0.0f}, {1.0f, len, 1.0f}));
    }
    // Tufts of orange hair matted over the rim.
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i) {
            const float y = 0.95f - 0.45f * float(i);
            merge(m, lump(0.34f - 0.04f * float(i), rgb(226, 92, 22), 910 + uint32_t(i) + (side > 0 ? 10u : 0u), 0.5f, 6, 4),
                  trs({side * (1.5f - 0.06f * float(i)), y, -0.15f}));
        }
    finish(m, "funny_monster_head");
    return m;
}

mesh make_jaw() {
    // In the hinge's space: the jaw hangs forward and down from the origin.
    mesh m;
    mesh chin = sphere(0.6f, 14, 8, c_paint);
    transform(chin, trs({0.0f, -0.32f, 0.3f}, {0, 0, 0}, {1.35f, 0.5f, 0.8f}));
    paint(chin, [](const vec3& p, const color& c) {
        const float front = std::clamp((p.z - 0.28f) / 0.5f, -1.0f, 1.0f);
        color out = mix(c_flesh, c, ramp(-0.1f, 0.35f, front));
        if (p.y > -0.16f && front > 0.1f) out = mix(out, c_raw, 0.85f);
        return scale(out, 0.8f + 0.15f * front + 0.1f * value_noise(p * 8.0f, 911));
    });
    smooth_shade(chin);
    merge(m, chin);
    mesh tongue = sphere(0.32f, 10, 6, rgb(150, 40, 60));
    smooth_shade(tongue);
    merge(m, tongue, trs({0.0f, -0.1f, 0.2f}, {0, 0, 0}, {1.3f, 0.35f, 1.1f}));
    mesh lip = sphere(0.08f, 6, 4, c_raw);
    smooth_shade(lip);
    mesh tooth = cone(0.05f, 0.17f, 5, c_tooth, false);
    smooth_shade(tooth);
    for (int i = -5; i <= 5; ++i) {
        const float x = 0.14f * float(i);
        const vec3 at{x, -0.06f + 0.05f * x * x, 0.58f - 0.22f * x * x};
        merge(m, lip, trs(at + vec3(0.0f, -0.05f, 0.03f)));
        const float len = std::abs(i) == 2 ? 1.6f : 0.8f + 0.2f * float((i + 6) % 3);
        merge(m, tooth, trs(at, {0.0f, 0.0f, 0.0f}, {1.0f, len, 1.0f}));
    }
    finish(m, "funny_monster_jaw");
    return m;
}

mesh make_eye() {
    // A bloodshot yellow eye with a red iris and a pinprick pupil, looking along +z.
    mesh m = sphere(0.3f, 14, 10, rgb(236, 220, 150));
    paint(m, [](const vec3& p, const color& c) {
        const float from_front = std::acos(std::clamp(p.z / 0.3f, -1.0f, 1.0f)) * 57.29578f;
        if (from_front < 10.0f) return c_pit;
        if (from_front < 34.0f) return from_front < 30.0f ? rgb(190, 24, 20) : rgb(90, 10, 10);
        return std::abs(fractal_noise(p * 14.0f, 912, 2)) < 0.08f ? rgb(200, 30, 30) : c;
    });
    smooth_shade(m);
    finish(m, "funny_monster_eye");
    return m;
}

mesh make_remains() {
    // What the kill leaves: a torn flap of the painted face with its red nose and a few teeth,
    // in a heap of raw flesh, loose (centred on the origin).
    mesh m;
    mesh heap = lump(0.42f, c_flesh, 913, 0.5f, 9, 6);
    transform(heap, trs({0, 0, 0}, {0, 0, 0}, {1.2f, 0.7f, 1.0f}));
    mottle(heap, 0.3f, 5.0f, 914);
    merge(m, heap);
    mesh flap = sphere(0.45f, 10, 6, c_paint);
    transform(flap, trs({0.05f, 0.12f, 0.1f}, {-20.0f, 15.0f, 10.0f}, {1.0f, 0.35f, 0.9f}));
    displace(flap, 0.05f, 5.0f, 915, 2);
    paint(flap, [](const vec3& p, const color& c) {
        if (std::abs(p.z - 0.25f + 0.4f * p.x * p.x) < 0.05f) return c_raw;
        return scale(c, 0.75f + 0.2f * value_noise(p * 8.0f, 916));
    });
    smooth_shade(flap);
    merge(m, flap);
    mesh nose = sphere(0.13f, 8, 6, rgb(222, 18, 26));
    smooth_shade(nose);
    merge(m, nose, trs({-0.1f, 0.3f, 0.22f}));
    mesh tooth = cone(0.04f, 0.16f, 5, c_tooth, false);
    smooth_shade(tooth);
    for (int i = 0; i < 4; ++i)
        merge(m, tooth, trs({-0.3f + 0.18f * float(i), 0.15f, -0.2f + 0.05f * float(i)}, {20.0f * float(i) - 30.0f, 0.0f, 25.0f}));
    for (float side : {-1.0f, 1.0f})
        merge(m, lump(0.16f, rgb(226, 92, 22), side > 0 ? 917u : 918u, 0.5f, 5, 3), trs({side * 0.38f, 0.1f, -0.15f}));
    finish(m, "funny_monster_remains");
    return m;
}

// ---- the clips --------------------------------------------------------------------------------

struct clip_info {
    const char* name;
    float length;
    bool once;
};

// Indices as in help_lib::s_clown_clips.
constexpr clip_info c_clips[] = {
    {"funny_anim_chase", 0.6f, false},   {"funny_anim_roar", 2.0f, true},     {"funny_anim_retreat", 1.2f, false},
    {"funny_anim_chewing", 0.9f, false}, {"funny_anim_pain", 0.5f, false},    {"funny_anim_retreat_pain", 0.7f, false},
    {"funny_anim_pain2", 0.45f, false},  {"funny_anim_roar2", 2.5f, false},   {"funny_anim_waiting", 3.0f, false},
    {"funny_anim_death", 4.0f, true},
};

const clip_info* find_clip(const std::string& _name) {
    for (const clip_info& c : c_clips)
        if (_name == c.name) return &c;
    return nullptr;
}

pose chase(float u) {
    // Lunging down the tube, jaws snapping twice a stride, eyes darting.
    pose p;
    p.head_offset = {0.0f, 0.06f * wave(2, u), 0.14f * wave(1, u)};
    p.head_euler = {6.0f + 6.0f * wave(1, u, 0.25f), 5.0f * wave(1, u, 0.1f), 4.0f * wave(1, u)};
    p.head_swell = 0.04f * wave(1, u);
    p.jaw_open = 30.0f + 16.0f * wave(2, u);
    p.eye_euler = {0.0f, 18.0f * wave(1, u), 0.0f};
    p.eye_squeeze = -0.2f;
    return p;
}

pose roar(float t) {
    // Rears back, gapes and roars with its head shaking, then lunges and the jaws slam shut
    // 0.366 s before the end: the bite.
    pose p;
    const float rear = ramp(0.0f, 0.35f, t) * (1.0f - ramp(1.42f, 1.634f, t));
    const float gape = ramp(0.3f, 0.55f, t) * (1.0f - ramp(1.5f, 1.634f, t));
    const float lunge = ramp(1.42f, 1.634f, t);
    const float shake = ramp(0.4f, 0.6f, t) * (1.0f - ramp(1.4f, 1.5f, t));
    p.head_offset = {0.0f, 0.08f * rear, -0.35f * rear + 0.75f * lunge - 0.25f * ramp(1.7f, 2.0f, t)};
    p.head_euler = {-14.0f * rear + 8.0f * lunge, 0.0f, 7.0f * shake * std::sin(c_tau * 9.0f * t)};
    p.head_swell = 0.1f * gape;
    p.jaw_open = 4.0f + 58.0f * gape + 4.0f * shake * std::sin(c_tau * 17.0f * t);
    p.eye_squeeze = -0.35f * gape;
    p.eye_euler = {-10.0f * rear, 0.0f, 0.0f};
    return p;
}

pose retreat(float u) {
    // Backing away, swaying, the jaw hanging open, the eyes still on the probe.
    pose p;
    p.head_offset = {0.05f * wave(1, u), 0.0f, -0.15f + 0.06f * wave(2, u)};
    p.head_euler = {-4.0f, 9.0f * wave(1, u), 3.0f * wave(1, u, 0.3f)};
    p.jaw_open = 12.0f + 5.0f * wave(2, u);
    p.eye_euler = {0.0f, -12.0f * wave(1, u), 0.0f};
    return p;
}

pose chewing(float u) {
    // The jaw works once a loop, grinding sideways; the head nods with it, the eyes half shut.
    pose p;
    const float bite = 0.5f - 0.5f * std::cos(c_tau * u);
    p.jaw_open = 20.0f * bite;
    p.jaw_grind = 7.0f * wave(1, u, 0.2f);
    p.head_offset = {0.0f, -0.05f * bite, 0.03f * bite};
    p.head_euler = {5.0f * bite, 0.0f, 3.0f * wave(1, u)};
    p.head_swell = 0.03f * bite;
    p.eye_squeeze = 0.3f;
    p.eye_euler = {8.0f, 6.0f * wave(1, u), 0.0f};
    return p;
}

pose pain(float u) {
    // Convulsing, the eyes screwed shut, a howl held wide.
    pose p;
    p.head_offset = {0.07f * wave(2, u), 0.04f * wave(3, u), -0.05f};
    p.head_euler = {4.0f * wave(3, u), 8.0f * wave(3, u, 0.2f), 10.0f * wave(2, u)};
    p.head_swell = 0.06f * wave(4, u);
    p.jaw_open = 36.0f + 10.0f * wave(4, u);
    p.eye_squeeze = 0.75f;
    return p;
}

pose retreat_pain(float u) {
    // Recoiling down the tube, head thrashing, wailing.
    pose p;
    p.head_offset = {0.06f * wave(1, u), 0.05f * wave(2, u), -0.25f};
    p.head_euler = {-6.0f, 14.0f * wave(1, u), 8.0f * wave(2, u)};
    p.jaw_open = 30.0f + 9.0f * wave(3, u);
    p.eye_squeeze = 0.5f;
    p.eye_euler = {18.0f * wave(2, u), 0.0f, 0.0f};
    return p;
}

pose pain2(float u) {
    // Hurt where it stands: violent shaking, eyes rolling, the jaw trembling open.
    pose p;
    p.head_offset = {0.09f * wave(2, u), 0.05f * wave(3, u), 0.03f * wave(1, u)};
    p.head_euler = {8.0f * wave(3, u), 12.0f * wave(2, u, 0.25f), 15.0f * wave(1, u)};
    p.head_swell = 0.07f * wave(5, u);
    p.jaw_open = 42.0f + 12.0f * wave(5, u);
    p.jaw_grind = 5.0f * wave(3, u);
    p.eye_euler = {25.0f * wave(2, u), 30.0f * wave(1, u), 0.0f};
    p.eye_squeeze = 0.3f + 0.4f * wave(3, u);
    return p;
}

pose roar2(float u) {
    // At the probe: it draws back, then thrusts forward with its jaws gaping and roars,
    // trembling, and closes again.
    pose p;
    const float draw = ramp(0.0f, 0.15f, u) * (1.0f - ramp(0.15f, 0.3f, u));
    const float gape = ramp(0.12f, 0.3f, u) * (1.0f - ramp(0.8f, 0.96f, u));
    p.head_offset = {0.0f, 0.0f, -0.3f * draw + 0.45f * gape};
    p.head_euler = {-8.0f * gape, 0.0f, 5.0f * gape * wave(25, u)};
    p.head_swell = 0.09f * gape;
    p.jaw_open = 8.0f + 54.0f * gape + 3.0f * gape * wave(40, u);
    p.eye_squeeze = -0.35f * gape;
    return p;
}

pose waiting(float u) {
    // Crying: the head hangs, each sob shudders through it, the jaw quivers.
    pose p;
    const float sob = std::pow(std::max(0.0f, wave(3, u)), 3.0f);
    p.head_offset = {0.0f, -0.08f + 0.05f * sob, 0.0f};
    p.head_euler = {12.0f + 3.0f * wave(1, u) - 4.0f * sob, 0.0f, 4.0f * wave(1, u)};
    p.head_swell = 0.04f * sob;
    p.jaw_open = 8.0f + 7.0f * sob + 1.5f * wave(30, u);
    p.eye_squeeze = 0.45f + 0.15f * sob;
    p.eye_euler = {24.0f, 0.0f, 0.0f};
    return p;
}

pose death(float t) {
    // Convulsions that die away, then the whole face sags, rolls over and deflates, the jaw
    // falling slack and the eyes turning up.
    pose p;
    const float fit = 1.0f - ramp(0.0f, 1.3f, t);
    const float sag = ramp(1.0f, 3.8f, t);
    p.head_offset = {0.0f, -0.55f * sag + 0.06f * fit * std::sin(c_tau * 5.0f * t), -0.2f * sag};
    p.head_euler = {26.0f * sag, 6.0f * fit * std::sin(c_tau * 4.0f * t), 16.0f * fit * std::sin(c_tau * 6.0f * t) + 22.0f * sag};
    p.head_swell = -0.12f * sag;
    p.jaw_open = 52.0f * (1.0f - sag) + 38.0f * sag + 8.0f * fit * std::sin(c_tau * 5.0f * t);
    p.eye_euler = {-55.0f * ramp(0.2f, 2.0f, t), 0.0f, 0.0f};
    p.eye_squeeze = 0.25f * sag;
    return p;
}

std::shared_ptr<engine::animation_clip> make_motion(const json& _p) {
    const std::string name = _p.value("clip", std::string());
    const clip_info* info = find_clip(name);
    if (!info) throw std::runtime_error("no clown clip \"" + name + "\"");
    auto clip = std::make_shared<engine::animation_clip>();
    clip->name = name;
    clip->length = info->length;
    clip->wrap = info->once ? engine::wrap_mode::once : engine::wrap_mode::loop;
    const std::string s = name;
    constexpr float c_rate = 30.0f;
    clip->key_function("model", c_rate, [&](float t, engine::animation_track& k) {
        pose p;
        sample(s, t, p);
        k.position.add(t, p.head_offset);
        k.rotation.add(t, math::euler(p.head_euler.x, p.head_euler.y, p.head_euler.z));
        k.scale.add(t, vec3(1.0f + p.head_swell));
    });
    clip->key_function("model/jaw", c_rate, [&](float t, engine::animation_track& k) {
        pose p;
        sample(s, t, p);
        // The jaw drops as much as it turns, so it gapes rather than folding back into the face.
        const float o = p.jaw_open / 60.0f;
        k.position.add(t, c_jaw_hinge + vec3(0.0f, -0.5f * o, 0.1f * o));
        k.rotation.add(t, math::euler(0.55f * p.jaw_open, p.jaw_grind, 0.0f));
    });
    for (const char* eye : {"model/left_eye_jnt/eye", "model/right_eye_jnt/eye"}) {
        clip->key_function(eye, c_rate, [&](float t, engine::animation_track& k) {
            pose p;
            sample(s, t, p);
            k.rotation.add(t, math::euler(p.eye_euler.x, p.eye_euler.y, p.eye_euler.z));
            const float q = std::clamp(p.eye_squeeze, -0.4f, 0.9f);
            k.scale.add(t, vec3(1.0f - 0.1f * q, 1.0f - 0.75f * q, 1.0f - 0.1f * q));
        });
    }
    return clip;
}

// ---- the templates ----------------------------------------------------------------------------

json renderer(const char* _mesh) {
    return json{{"type", "mesh_renderer"}, {"mesh", _mesh}, {"material", "materials/funny_flesh"}};
}

json v3(const vec3& _v) { return json::array({_v.x, _v.y, _v.z}); }

json monster_template(const std::string& _script) {
    json clips = json::array();
    for (const std::string& c : game::help_lib::s_clown_clips) clips.push_back("animations/" + c);
    json eye = [] {
        return json{{"name", "eye"}, {"components", json::array({renderer("models/funny_monster_eye")})}};
    }();
    json model{{"name", "model"},
               {"components", json::array({renderer("models/funny_monster_head")})},
               {"children",
                json::array({json{{"name", "jaw"},
                                  {"position", v3(c_jaw_hinge)},
                                  {"children", json::array({json{{"name", "mesh"},
                                                                 {"components", json::array({renderer("models/funny_monster_jaw")})}}})}},
                             json{{"name", "left_eye_jnt"}, {"position", v3(c_left_eye)}, {"children", json::array({eye})}},
                             json{{"name", "right_eye_jnt"}, {"position", v3(c_right_eye)}, {"children", json::array({eye})}}})}};
    json components = json::array({json{{"type", "rigidbody"}, {"mass", 1}, {"is_kinematic", true}, {"use_gravity", false}},
                                   json{{"type", "sphere_collider"}, {"center", v3({0.0f, 0.0f, 0.1f})}, {"radius", c_collider_radius}},
                                   json{{"type", "animation"}, {"clips", clips}}, json{{"type", _script}}});
    // In the fight its wounds show on the face itself.
    if (_script == "funny_5_3") components.push_back(json{{"type", "funny_wound_display"}});
    return json{{"name", "funny"},
                {"layer", 11},
                {"components", components},
                {"children", json::array({model})}};
}


json remains_template() {
    return json{{"name", "funny_remains"},
                {"components", json::array({json{{"type", "rigidbody"}, {"mass", 1}, {"drag", 0.5}, {"angular_drag", 1.5}},
                                            json{{"type", "sphere_collider"}, {"radius", 0.42}},
                                            json{{"type", "mesh_renderer"}, {"mesh", "models/funny_monster_remains"},
                                                 {"material", "materials/funny_flesh"}},
                                            json{{"type", "funny_remains"}}})}};
}

const engine::resources::registrar s_funny_model{[] {
    using engine::mesh;
    engine::resources::register_generator<mesh>("models/funny_monster_head", [] { return std::make_shared<mesh>(make_head()); });
    engine::resources::register_generator<mesh>("models/funny_monster_jaw", [] { return std::make_shared<mesh>(make_jaw()); });
    engine::resources::register_generator<mesh>("models/funny_monster_eye", [] { return std::make_shared<mesh>(make_eye()); });
    engine::resources::register_generator<mesh>("models/funny_monster_remains", [] { return std::make_shared<mesh>(make_remains()); });
    engine::resources::register_generator<engine::prefab>(
        "monster/funny_remains", [] { return std::make_shared<engine::prefab>("monster/funny_remains", remains_template()); });
    // Vertex-lit and white: the vertex colours carry the paint and the flesh, and only the
    // probe's lamp shows them.
    engine::resources::register_generator<engine::material>("materials/funny_flesh", [] {
        auto m = std::make_shared<engine::material>("psx_lit");
        m->set_main_color(engine::color(1.0f, 1.0f, 1.0f, 1.0f));
        return m;
    });
    engine::register_animation_generator("funny_motion", make_motion);
    for (const clip_info& c : c_clips) engine::register_generated_clip(c.name, "funny_motion", json{{"clip", c.name}});
    for (const char* script : {"funny_5_2", "funny_5_3"}) {
        const std::string path = std::string("monster/") + script;
        engine::resources::register_generator<engine::prefab>(
            path, [path, script] { return std::make_shared<engine::prefab>(path, monster_template(script)); });
    }
}};

}  // namespace

bool sample(const std::string& _clip, float _t, pose& _out) {
    const clip_info* info = find_clip(_clip);
    if (!info) return false;
    const float u = _t / info->length;
    const std::string& n = _clip;
    if (n == "funny_anim_chase") _out = chase(u);
    else if (n == "funny_anim_roar") _out = roar(_t);
    else if (n == "funny_anim_retreat") _out = retreat(u);
    else if (n == "funny_anim_chewing") _out = chewing(u);
    else if (n == "funny_anim_pain") _out = pain(u);
    else if (n == "funny_anim_retreat_pain") _out = retreat_pain(u);
    else if (n == "funny_anim_pain2") _out = pain2(u);
    else if (n == "funny_anim_roar2") _out = roar2(u);
    else if (n == "funny_anim_waiting") _out = waiting(u);
    else _out = death(_t);
    return true;
}

float clip_length(const std::string& _clip) {
    const clip_info* info = find_clip(_clip);
    return info ? info->length : 0.0f;
}

bool plays_once(const std::string& _clip) {
    const clip_info* info = find_clip(_clip);
    return info && info->once;
}

}  // namespace content::creatures::funny_model
