// The six people of the consultations, each recognisable at a glance: the doctor in his white
// coat with the head mirror, the old lady in her shawl and glasses, the thin pica patient, the
// fisherman in oilskin and cap, the very fat man, and the clown in his make-up.
#include <cmath>

#include "content/figures/figure_kit.h"

namespace content::figures {

using namespace content::models;

namespace {

// A torso as a surface of revolution: (radius, height) points, scaled to width and depth.
mesh torso_shape(const std::vector<vec2>& _profile, float _width, float _depth, const color& _c, int _segments = 8) {
    mesh m = lathe(_profile, _segments, _c);
    transform(m, trs({0, 0, 0}, {0, 0, 0}, {_width, 1.0f, _depth}));
    return m;
}

// Shoulders: a flattened capsule across the chest joint at `_y`.
mesh shoulders(float _half_width, float _y, float _r, const color& _c) {
    mesh m = capsule(_r, _half_width * 2.0f - _r * 2.0f, 6, 3, _c);
    transform(m, trs({0, _y, 0}, {0, 0, 90}, {1.0f, 1.0f, 0.8f}));
    return m;
}

mesh done(mesh _m) {
    flat_shade(_m);
    return _m;
}

// Round glasses: two rings and a bridge, in front of the eyes of a head of radius `_r`.
void glasses(mesh& _m, float _r, const color& _c, float _size = 1.0f) {
    for (float side : {-1.0f, 1.0f})
        merge(_m, torus(_r * 0.2f * _size, _r * 0.035f, 8, 3, _c), trs({side * _r * 0.36f, _r * 1.12f, _r * 0.97f}, {90, 0, 0}));
    merge(_m, box({_r * 0.3f, _r * 0.04f, _r * 0.04f}, _c), trs({0, _r * 1.14f, _r * 0.99f}));
    for (float side : {-1.0f, 1.0f})
        merge(_m, box({_r * 0.04f, _r * 0.04f, _r * 0.9f}, _c), trs({side * _r * 0.58f, _r * 1.14f, _r * 0.5f}));
}

// ---- colours
constexpr color c_white_coat = rgb(214, 216, 206);
constexpr color c_coat_shadow = rgb(168, 170, 160);
constexpr color c_dark_trousers = rgb(40, 42, 50);
constexpr color c_black_shoes = rgb(22, 20, 20);
constexpr color c_doctor_skin = rgb(206, 170, 150);
constexpr color c_grey_hair = rgb(120, 120, 118);
constexpr color c_mirror = rgb(222, 226, 232);
constexpr color c_tie = rgb(96, 20, 28);
constexpr color c_eyes = rgb(18, 14, 14);
constexpr color c_lips = rgb(120, 52, 52);
constexpr color c_steel = rgb(156, 162, 170);
constexpr color c_black = rgb(16, 12, 12);

figure doctor() {
    figure f;
    f.name = "doctor";
    f.layer = 6;
    f.plan.energy = 0.8f;
    f.plan.hunch = 6.0f;
    const body_plan p = f.plan;
    f.pelvis = [p] {
        mesh m = seated_legs(p, c_dark_trousers, c_black_shoes);
        // The coat's tails over the lap and the seat.
        merge(m, box({0.36f, 0.05f, 0.36f}, c_coat_shadow), trs({0, 0.07f, 0.12f}));
        return done(m);
    };
    f.torso = [] {
        mesh m = torso_shape({{0.17f, -0.05f}, {0.16f, 0.1f}, {0.17f, 0.26f}, {0.0f, 0.34f}}, 1.2f, 0.8f, c_white_coat);
        // The shirt and tie in the coat's open front.
        merge(m, box({0.08f, 0.3f, 0.02f}, rgb(200, 206, 220)), trs({0, 0.17f, 0.135f}));
        merge(m, box({0.035f, 0.28f, 0.02f}, c_tie), trs({0, 0.17f, 0.145f}));
        return done(m);
    };
    f.chest = [p] {
        mesh m = torso_shape({{0.18f, -0.04f}, {0.2f, 0.12f}, {0.12f, 0.22f}, {0.0f, 0.26f}}, 1.15f, 0.75f, c_white_coat);
        merge(m, shoulders(p.shoulder_width, p.shoulder_height, 0.06f, c_white_coat));
        merge(m, box({0.08f, 0.2f, 0.02f}, rgb(200, 206, 220)), trs({0, 0.08f, 0.13f}));
        merge(m, box({0.035f, 0.2f, 0.02f}, c_tie), trs({0, 0.08f, 0.14f}));
        // The stethoscope round the neck, its chest piece hanging at the front.
        merge(m, torus(0.1f, 0.01f, 10, 3, c_black_shoes), trs({0, 0.2f, 0.03f}, {70, 0, 0}));
        merge(m, extrude({{0.06f, 0.17f, 0.11f}, {0.07f, 0.05f, 0.15f}}, {0.01f, 0.01f}, 4, c_black_shoes), mat4{1.0f});
        merge(m, cylinder(0.025f, 0.015f, 8, c_steel), trs({0.07f, 0.04f, 0.15f}, {90, 0, 0}));
        // A pen in the breast pocket.
        merge(m, box({0.012f, 0.07f, 0.012f}, rgb(30, 60, 150)), trs({-0.1f, 0.12f, 0.14f}));
        return done(m);
    };
    f.head = [] {
        const float r = 0.1f;
        mesh m = plain_head(r, c_doctor_skin, c_eyes);
        // Thin grey hair, close cropped, receding.
        merge(m, sphere(r * 1.02f, 8, 6, c_grey_hair), trs({0, r * 1.22f, -r * 0.18f}, {-20, 0, 0}, {0.92f, 0.8f, 0.95f}));
        glasses(m, r, rgb(40, 36, 34), 0.85f);
        // The head mirror on its band: the doctor's badge.
        merge(m, torus(r * 0.98f, r * 0.06f, 12, 3, rgb(50, 44, 40)), trs({0, r * 1.5f, 0}, {8, 0, 0}, {1.0f, 1.0f, 1.05f}));
        merge(m, cylinder(r * 0.55f, r * 0.06f, 10, c_mirror), trs({0.0f, r * 1.75f, r * 0.95f}, {70, 0, 0}));
        merge(m, cylinder(r * 0.14f, r * 0.07f, 6, c_black), trs({0.0f, r * 1.76f, r * 1.0f}, {70, 0, 0}));
        return done(m);
    };
    f.jaw = [] { return plain_jaw(0.1f, c_doctor_skin, c_lips); };
    f.upper_arm = [p] { return limb(p.arm_radius, p.upper_arm_length, c_white_coat); };
    f.forearm = [p] { return forearm_with_hand(p, c_white_coat, rgb(236, 236, 228), 0.042f); };  // gloved
    for (int i = 0; i < 3; ++i) f.clips.push_back({"doctor_listen_" + std::to_string(i) + "_anim_clip", false, i});
    for (int i = 0; i < 3; ++i) f.clips.push_back({"doctor_talk_" + std::to_string(i) + "_anim_clip", true, i});
    return f;
}

figure old_lady() {
    figure f;
    f.name = "old_lady";
    body_plan& b = f.plan;
    b.seat_height = 0.46f;
    b.thigh_length = 0.4f;
    b.shin_length = 0.4f;
    b.chest_height = 0.26f;
    b.neck_height = 0.23f;
    b.shoulder_width = 0.16f;
    b.shoulder_height = 0.15f;
    b.upper_arm_length = 0.25f;
    b.forearm_length = 0.23f;
    b.arm_radius = 0.04f;
    b.hunch = 16.0f;
    b.energy = 0.7f;
    b.elbow = 75.0f;
    const body_plan p = b;
    const color dress = rgb(58, 74, 120), shawl = rgb(138, 84, 130), skin = rgb(226, 196, 180), hair = rgb(212, 210, 214);
    f.pelvis = [p, dress] {
        mesh m = seated_legs(p, rgb(170, 150, 140), rgb(70, 40, 32));
        // The skirt over the knees.
        merge(m, box({0.34f, 0.08f, 0.42f}, dress), trs({0, 0.02f, 0.17f}));
        merge(m, box({0.34f, 0.22f, 0.04f}, dress), trs({0, -0.09f, 0.38f}));
        return done(m);
    };
    f.torso = [dress] {
        mesh m = torso_shape({{0.15f, -0.05f}, {0.15f, 0.12f}, {0.15f, 0.24f}, {0.0f, 0.3f}}, 1.15f, 0.85f, dress);
        // A pattern of small pale flowers.
        paint(m, [](const vec3& _p, const color& _c) {
            const float k = std::sin(_p.x * 90.0f) * std::sin(_p.y * 80.0f) * std::sin(_p.z * 70.0f);
            return k > 0.55f ? rgb(222, 206, 150) : _c;
        });
        return done(m);
    };
    f.chest = [p, shawl, dress] {
        mesh m = torso_shape({{0.15f, -0.04f}, {0.16f, 0.1f}, {0.1f, 0.18f}, {0.0f, 0.22f}}, 1.1f, 0.85f, dress);
        merge(m, shoulders(p.shoulder_width, p.shoulder_height, 0.05f, dress));
        // The shawl: a knitted cape over the shoulders, hanging down the back and the front.
        mesh cape = lathe({{0.06f, 0.25f}, {0.14f, 0.21f}, {0.2f, 0.12f}, {0.21f, -0.02f}, {0.17f, -0.1f}}, 10, shawl);
        transform(cape, trs({0, 0.0f, -0.01f}, {0, 0, 0}, {1.0f, 1.0f, 0.88f}));
        mottle(cape, 0.25f, 40.0f, 7);
        merge(m, cape);
        // Its fringe, tied at the front with a brooch.
        merge(m, sphere(0.03f, 6, 4, rgb(200, 170, 60)), trs({0, 0.12f, 0.17f}));
        return done(m);
    };
    f.head = [skin, hair] {
        const float r = 0.092f;
        mesh m = plain_head(r, skin, c_eyes, {0.95f, 1.0f, 0.95f});
        // White hair pinned up in a bun.
        merge(m, sphere(r * 1.05f, 8, 6, hair), trs({0, r * 1.2f, -r * 0.15f}, {-15, 0, 0}, {0.95f, 0.85f, 0.95f}));
        merge(m, sphere(r * 0.5f, 6, 5, hair), trs({0, r * 1.75f, -r * 0.75f}));
        // Big glasses with thick frames.
        glasses(m, r, rgb(120, 70, 40), 1.25f);
        // Rouged cheeks.
        for (float side : {-1.0f, 1.0f}) merge(m, sphere(r * 0.16f, 5, 3, rgb(214, 130, 130)), trs({side * r * 0.55f, r * 0.86f, r * 0.72f}));
        return done(m);
    };
    f.jaw = [skin] { return plain_jaw(0.092f, skin, rgb(150, 60, 80)); };
    f.upper_arm = [p, shawl] { return limb(p.arm_radius, p.upper_arm_length, shawl); };
    f.forearm = [p, dress, skin] { return forearm_with_hand(p, dress, skin, 0.038f); };
    for (int i = 0; i < 3; ++i) f.clips.push_back({"old_lady_listen_" + std::to_string(i) + "_anim_clip", false, i});
    for (int i = 0; i < 3; ++i) f.clips.push_back({"old_lady_talk_" + std::to_string(i) + "_anim_clip", true, i});
    return f;
}

figure pica() {
    figure f;
    f.name = "pica";
    body_plan& b = f.plan;
    b.hip_width = 0.08f;
    b.leg_radius = 0.045f;
    b.thigh_length = 0.48f;
    b.shin_length = 0.48f;
    b.chest_height = 0.34f;
    b.neck_height = 0.27f;
    b.shoulder_width = 0.15f;
    b.shoulder_height = 0.2f;
    b.upper_arm_length = 0.31f;
    b.forearm_length = 0.29f;
    b.arm_radius = 0.03f;
    b.hunch = 12.0f;
    b.energy = 1.1f;
    b.arm_out = 4.0f;
    const body_plan p = b;
    const color hoodie = rgb(82, 88, 84), jeans = rgb(46, 58, 84), skin = rgb(200, 196, 168);
    f.pelvis = [p, jeans] { return seated_legs(p, jeans, rgb(120, 116, 110)); };
    f.torso = [hoodie] {
        mesh m = torso_shape({{0.1f, -0.05f}, {0.09f, 0.14f}, {0.11f, 0.3f}, {0.0f, 0.38f}}, 1.1f, 0.75f, hoodie);
        // The hoodie's pocket, bulging with something hard and square; a nail pokes out.
        merge(m, box({0.14f, 0.08f, 0.03f}, scale(hoodie, 0.8f)), trs({0, 0.05f, 0.085f}));
        merge(m, box({0.006f, 0.07f, 0.006f}, c_steel), trs({0.04f, 0.1f, 0.1f}, {0, 0, 20}));
        return done(m);
    };
    f.chest = [p, hoodie] {
        mesh m = torso_shape({{0.11f, -0.04f}, {0.12f, 0.12f}, {0.07f, 0.22f}, {0.0f, 0.26f}}, 1.1f, 0.75f, hoodie);
        merge(m, shoulders(p.shoulder_width, p.shoulder_height, 0.04f, hoodie));
        // The hood, bunched behind the neck.
        merge(m, torus(0.08f, 0.035f, 8, 4, scale(hoodie, 0.85f)), trs({0, 0.24f, -0.04f}, {60, 0, 0}));
        return done(m);
    };
    f.head = [skin] {
        const float r = 0.09f;
        // A long, hollow-cheeked face with shadowed eyes and lank black hair.
        mesh m = plain_head(r, skin, c_eyes, {0.82f, 1.15f, 0.95f});
        for (float side : {-1.0f, 1.0f}) merge(m, sphere(r * 0.22f, 5, 3, rgb(110, 96, 96)), trs({side * r * 0.34f, r * 1.1f, r * 0.78f}, {0, 0, 0}, {1.2f, 0.9f, 0.4f}));
        mesh hair = sphere(r * 1.04f, 8, 6, rgb(26, 24, 24));
        displace(hair, r * 0.12f, 30.0f, 11, 2);
        merge(m, hair, trs({0, r * 1.32f, -r * 0.12f}, {-10, 0, 0}, {0.88f, 0.75f, 1.0f}));
        merge(m, box({r * 0.9f, r * 0.35f, r * 0.12f}, rgb(26, 24, 24)), trs({0.02f, r * 1.5f, r * 0.8f}, {0, 0, -12}));
        return done(m);
    };
    f.jaw = [skin] { return plain_jaw(0.085f, skin, rgb(110, 70, 70)); };
    f.upper_arm = [p, hoodie] { return limb(p.arm_radius, p.upper_arm_length, hoodie); };
    f.forearm = [p, hoodie, skin] { return forearm_with_hand(p, hoodie, skin, 0.034f); };
    for (int i = 0; i < 3; ++i) f.clips.push_back({"pica_listen_" + std::to_string(i) + "_anim_clip", false, i});
    for (int i = 0; i < 3; ++i) f.clips.push_back({"pica_talk_" + std::to_string(i) + "_anim_clip", true, i});
    return f;
}

figure fisherman() {
    figure f;
    f.name = "fisherman";
    body_plan& b = f.plan;
    b.leg_radius = 0.08f;
    b.shoulder_width = 0.22f;
    b.arm_radius = 0.055f;
    b.hunch = 8.0f;
    b.arm_out = 12.0f;
    const body_plan p = b;
    const color oilskin = rgb(228, 186, 36), boots = rgb(34, 64, 40), skin = rgb(196, 120, 96), cap = rgb(28, 40, 80),
                beard = rgb(196, 196, 190);
    f.pelvis = [p, oilskin, boots] {
        mesh m = seated_legs(p, rgb(60, 60, 64), boots);
        // Tall rubber boots to the knee, and the oilskin's skirt over the lap.
        for (float side : {-1.0f, 1.0f})
            merge(m, cylinder(p.leg_radius * 0.95f, 0.3f, 6, boots), trs({side * p.hip_width * 1.15f, -p.seat_height + 0.24f, p.thigh_length + 0.03f}));
        merge(m, box({0.42f, 0.06f, 0.34f}, oilskin), trs({0, 0.08f, 0.1f}));
        return done(m);
    };
    f.torso = [oilskin] {
        mesh m = torso_shape({{0.2f, -0.05f}, {0.19f, 0.12f}, {0.2f, 0.26f}, {0.0f, 0.34f}}, 1.15f, 0.85f, oilskin);
        // Toggles down the front of the oilskin.
        for (int i = 0; i < 3; ++i) merge(m, box({0.04f, 0.015f, 0.02f}, rgb(60, 40, 20)), trs({0, 0.05f + 0.09f * float(i), 0.17f}));
        mottle(m, 0.12f, 25.0f, 3);
        return done(m);
    };
    f.chest = [p, oilskin] {
        mesh m = torso_shape({{0.2f, -0.04f}, {0.22f, 0.12f}, {0.13f, 0.22f}, {0.0f, 0.26f}}, 1.15f, 0.85f, oilskin);
        merge(m, shoulders(p.shoulder_width, p.shoulder_height, 0.07f, oilskin));
        // The oilskin's high collar.
        merge(m, cylinder(0.085f, 0.08f, 8, scale(oilskin, 0.85f), false), trs({0, 0.27f, 0.0f}));
        mottle(m, 0.12f, 25.0f, 4);
        return done(m);
    };
    f.head = [skin, cap, beard] {
        const float r = 0.105f;
        mesh m = plain_head(r, skin, c_eyes);
        // The knitted watch cap, rolled at the brim.
        merge(m, sphere(r * 1.08f, 8, 5, cap), trs({0, r * 1.42f, -r * 0.05f}, {-8, 0, 0}, {0.95f, 0.72f, 1.0f}));
        merge(m, torus(r * 0.95f, r * 0.14f, 10, 4, scale(cap, 1.2f)), trs({0, r * 1.25f, -r * 0.02f}, {-8, 0, 0}, {1.0f, 1.0f, 1.05f}));
        // Bushy grey eyebrows and a red, weathered nose.
        merge(m, box({r * 0.9f, r * 0.12f, r * 0.15f}, beard), trs({0, r * 1.24f, r * 0.9f}));
        merge(m, sphere(r * 0.18f, 5, 4, rgb(200, 80, 70)), trs({0, r * 0.92f, r * 1.04f}));
        return done(m);
    };
    f.jaw = [skin, beard] {
        const float r = 0.105f;
        mesh m = plain_jaw(r, skin, rgb(110, 50, 40));
        // A full grey beard that wags with the jaw.
        mesh b = sphere(r * 0.75f, 8, 5, beard);
        displace(b, r * 0.08f, 40.0f, 5, 2);
        merge(m, b, trs({0, -r * 0.15f, r * 0.4f}, {0, 0, 0}, {1.15f, 0.95f, 0.85f}));
        return done(m);
    };
    f.upper_arm = [p, oilskin] { return limb(p.arm_radius, p.upper_arm_length, oilskin); };
    f.forearm = [p, oilskin, skin] { return forearm_with_hand(p, oilskin, skin, 0.05f); };
    for (int i = 0; i < 3; ++i) f.clips.push_back({"fisherman_listen_" + std::to_string(i) + "_anim_clip", false, i});
    for (int i = 0; i < 3; ++i) f.clips.push_back({"fisherman_talk_" + std::to_string(i) + "_anim_clip", true, i});
    return f;
}

figure tubby_man() {
    figure f;
    f.name = "tubby_man";
    body_plan& b = f.plan;
    b.hip_width = 0.17f;
    b.leg_radius = 0.12f;
    b.thigh_length = 0.42f;
    b.chest_height = 0.32f;
    b.neck_height = 0.26f;
    b.head_height = 0.04f;
    b.shoulder_width = 0.3f;
    b.shoulder_height = 0.18f;
    b.arm_radius = 0.08f;
    b.upper_arm_length = 0.26f;
    b.forearm_length = 0.24f;
    b.hunch = -6.0f;  // leaning back behind the belly
    b.arm_out = 38.0f;
    b.arm_forward = 15.0f;
    b.elbow = 55.0f;
    b.energy = 0.9f;
    const body_plan p = b;
    const color shirt = rgb(150, 178, 206), trousers = rgb(92, 76, 58), skin = rgb(232, 168, 150), braces = rgb(170, 30, 30);
    f.pelvis = [p, trousers] { return seated_legs(p, trousers, rgb(50, 30, 20), 1.2f); };
    f.torso = [shirt, braces, skin] {
        // The belly: a great ball of a stomach straining the shirt, the navel showing between
        // two buttons.
        mesh m = torso_shape({{0.3f, -0.08f}, {0.4f, 0.08f}, {0.38f, 0.26f}, {0.0f, 0.42f}}, 1.15f, 1.0f, shirt, 10);
        merge(m, sphere(0.36f, 10, 7, shirt), trs({0, 0.12f, 0.16f}, {0, 0, 0}, {1.05f, 0.95f, 0.95f}));
        merge(m, sphere(0.07f, 6, 4, skin), trs({0, 0.06f, 0.5f}, {0, 0, 0}, {1.4f, 0.8f, 0.4f}));
        for (float side : {-1.0f, 1.0f})
            merge(m, box({0.05f, 0.5f, 0.03f}, braces), trs({side * 0.18f, 0.22f, 0.36f}, {-30, 0, 0}));
        return done(m);
    };
    f.chest = [p, shirt, skin] {
        mesh m = torso_shape({{0.34f, -0.04f}, {0.33f, 0.12f}, {0.18f, 0.24f}, {0.0f, 0.28f}}, 1.1f, 0.95f, shirt, 10);
        merge(m, shoulders(p.shoulder_width, p.shoulder_height, 0.1f, shirt));
        // The neck lost in a roll of chin fat.
        merge(m, torus(0.1f, 0.05f, 8, 4, skin), trs({0, 0.26f, 0.02f}));
        return done(m);
    };
    f.head = [skin] {
        const float r = 0.11f;
        mesh m = plain_head(r, skin, c_eyes, {1.1f, 0.95f, 1.0f});
        // Jowls, a bald crown with a few combed-over strands, a sweating red face.
        for (float side : {-1.0f, 1.0f}) merge(m, sphere(r * 0.45f, 6, 4, scale(skin, 0.97f)), trs({side * r * 0.6f, r * 0.7f, r * 0.45f}));
        for (int i = 0; i < 3; ++i) merge(m, box({r * 1.3f, r * 0.05f, r * 0.08f}, rgb(70, 50, 40)), trs({0, r * 1.98f, r * (-0.3f + 0.25f * float(i))}, {0, 0, -6}));
        return done(m);
    };
    f.jaw = [skin] {
        mesh m = plain_jaw(0.11f, skin, rgb(140, 60, 60));
        // The double chin.
        merge(m, sphere(0.08f, 7, 5, skin), trs({0, -0.045f, 0.03f}, {0, 0, 0}, {1.3f, 0.7f, 1.1f}));
        return done(m);
    };
    f.upper_arm = [p, shirt] { return limb(p.arm_radius, p.upper_arm_length, shirt); };
    f.forearm = [p, skin] { return forearm_with_hand(p, skin, skin, 0.06f); };  // short sleeves
    f.clips = {{"tubby_man_listen_0_anim_clip", false, 0},
               {"tubby_man_talk_0_anim_clip", true, 0},
               {"tubby_man_talk_1_anim_clip", true, 1}};
    return f;
}

figure funny_man() {
    figure f;
    f.name = "funny_man";
    body_plan& b = f.plan;
    b.shoulder_width = 0.2f;
    b.arm_radius = 0.055f;
    b.energy = 1.4f;
    b.hunch = 2.0f;
    b.arm_out = 14.0f;
    const body_plan p = b;
    const color red = rgb(204, 30, 36), yellow = rgb(230, 200, 40), white = rgb(236, 236, 232), blue = rgb(40, 80, 190);
    f.pelvis = [p, red, yellow] {
        mesh m = seated_legs(p, yellow, red, 1.15f);
        // The baggy trousers in two colours, polka dotted, and huge red shoes.
        paint(m, [red, yellow](const vec3& _p, const color& _c) {
            if (_c == red) return _c;
            const bool dot = std::sin(_p.x * 60.0f) * std::sin(_p.z * 60.0f) * std::sin(_p.y * 60.0f) > 0.5f;
            return dot ? rgb(40, 80, 190) : (_p.x < 0.0f ? yellow : red);
        });
        for (float side : {-1.0f, 1.0f})
            merge(m, sphere(0.09f, 6, 4, red), trs({side * p.hip_width * 1.15f, -p.seat_height + 0.05f, p.thigh_length + 0.2f}, {0, 0, 0}, {1.1f, 0.6f, 1.7f}));
        return done(m);
    };
    f.torso = [red, yellow, white] {
        mesh m = torso_shape({{0.19f, -0.05f}, {0.21f, 0.12f}, {0.19f, 0.28f}, {0.0f, 0.35f}}, 1.15f, 0.9f, yellow);
        // Half yellow, half red, with three big pompom buttons.
        paint(m, [red, yellow](const vec3& _p, const color&) { return _p.x < 0.0f ? yellow : red; });
        for (int i = 0; i < 3; ++i) merge(m, sphere(0.03f, 6, 4, white), trs({0, 0.04f + 0.1f * float(i), 0.19f}));
        return done(m);
    };
    f.chest = [p, red, yellow, white] {
        mesh m = torso_shape({{0.2f, -0.04f}, {0.21f, 0.12f}, {0.12f, 0.22f}, {0.0f, 0.26f}}, 1.1f, 0.9f, yellow);
        merge(m, shoulders(p.shoulder_width, p.shoulder_height, 0.065f, yellow));
        paint(m, [red, yellow](const vec3& _p, const color&) { return _p.x < 0.0f ? yellow : red; });
        // The ruffled white collar.
        mesh ruff = torus(0.13f, 0.05f, 14, 4, white);
        displace(ruff, 0.015f, 50.0f, 9, 1);
        merge(m, ruff, trs({0, 0.25f, 0.0f}));
        return done(m);
    };
    f.head = [white, red, blue] {
        const float r = 0.1f;
        // White greasepaint, blue diamonds over the eyes, the red nose, orange tufts of hair on a
        // bald crown, and a little hat.
        mesh m = plain_head(r, white, c_eyes);
        for (float side : {-1.0f, 1.0f}) {
            merge(m, prism({{0, -1}, {0.6f, 0}, {0, 1}, {-0.6f, 0}}, 0.01f, blue), trs({side * r * 0.36f, r * 1.14f, r * 0.9f}, {0, 0, 0}, {r * 0.25f, r * 0.4f, 1.0f}));
            mesh tuft = sphere(r * 0.5f, 6, 5, rgb(236, 100, 20));
            displace(tuft, r * 0.15f, 40.0f, side > 0 ? 3 : 4, 2);
            merge(m, tuft, trs({side * r * 0.95f, r * 1.25f, -r * 0.1f}, {0, 0, 0}, {0.8f, 1.0f, 1.1f}));
        }
        merge(m, sphere(r * 0.26f, 8, 6, red), trs({0, r * 0.95f, r * 1.05f}));
        merge(m, cone(r * 0.35f, r * 0.7f, 8, rgb(40, 160, 70)), trs({r * 0.2f, r * 1.9f, -r * 0.1f}, {0, 0, -15}));
        merge(m, sphere(r * 0.1f, 5, 4, white), trs({r * 0.38f, r * 2.58f, -r * 0.1f}));
        return done(m);
    };
    f.jaw = [white, red] {
        const float r = 0.1f;
        // The painted grin, far wider than the mouth.
        mesh m = plain_jaw(r, white, red);
        merge(m, box({r * 1.0f, r * 0.14f, r * 0.1f}, red), trs({0, r * 0.14f, r * 0.82f}, {0, 0, 0}));
        for (float side : {-1.0f, 1.0f}) merge(m, box({r * 0.14f, r * 0.3f, r * 0.1f}, red), trs({side * r * 0.5f, r * 0.26f, r * 0.74f}, {0, 0, side * 30.0f}));
        return done(m);
    };
    f.upper_arm = [p, red, yellow] {
        mesh m = limb(p.arm_radius, p.upper_arm_length, yellow);
        paint(m, [red, yellow](const vec3& _p, const color&) { return std::sin(_p.y * 50.0f) > 0.0f ? yellow : red; });
        return done(m);
    };
    f.forearm = [p, red, white] { return forearm_with_hand(p, red, white, 0.055f); };  // white gloves
    f.clips = {{"funny_man_listen_0_anim_clip", false, 0}, {"funny_man_talk_0_anim_clip", true, 1}};
    return f;
}

}  // namespace

const std::vector<figure>& figures() {
    static const std::vector<figure> s_figures = {doctor(), old_lady(), pica(), fisherman(), tubby_man(), funny_man()};
    return s_figures;
}

}  // namespace content::figures
