/*
 * Turns each figure's body_plan into three kinds of generated resource: part meshes, a jointed
 * template and looping gesture clips. The registrar near the end walks figures() and registers a
 * generator for each part and template, plus parameters for each clip; the mesh helpers supply
 * geometry that the figures' own makers combine. describe() lays out the joint tree, while
 * make_gesture() sees only the JSON from clip_params() and addresses joints by path. The two
 * halves therefore meet only through strings and numbers: joint names, part names and rest
 * rotations have to agree between them.
 */
#include "content/figures/figure_kit.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/animation.h"
#include "engine/mesh.h"
#include "engine/prefab.h"
#include "engine/resources.h"

namespace content::figures {

using json = nlohmann::ordered_json;
using namespace content::models;
namespace math = engine::math;

// ---- mesh helpers -----------------------------------------------------------------------

mesh limb(float _radius, float _length, const color& _c, int _sides) {
    // The tube starts 0.02 above the joint and runs 0.01 past its length, so neighbouring segments
    // overlap and a bent elbow shows no gap.
    mesh m = extrude({{0, 0.02f, 0}, {0, -_length * 0.5f, 0}, {0, -_length - 0.01f, 0}},
                     {_radius, _radius * 0.92f, _radius * 0.8f}, _sides, _c, true);
    flat_shade(m);
    return m;
}

// Built around the hips joint, which describe() puts seat_height above the floor; y = -seat_height
// is therefore floor level, and changing the seat height changes the length of the shins.
mesh seated_legs(const body_plan& _p, const color& _trousers, const color& _shoes, float _thigh_scale) {
    mesh m;
    // The thigh scale widens the hip end, the middle of the thigh and the pelvis, but not the
    // knee, which stays at 0.8 of leg_radius so that it still matches the top of the shin.
    const float r = _p.leg_radius * _thigh_scale;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * _p.hip_width;
        const vec3 hip{x, 0.0f, -0.02f};
        const vec3 knee{x * 1.15f, 0.0f, _p.thigh_length};
        // The ankle sits 0.08 above the floor. The shoe is placed 0.045 lower, so its centre is at
        // 0.035, half of its 0.07 height.
        const vec3 ankle{x * 1.15f, -_p.seat_height + 0.08f, _p.thigh_length + 0.04f};
        mesh thigh = extrude({hip, (hip + knee) * 0.5f, knee}, {r, r * 0.95f, _p.leg_radius * 0.8f}, 6, _trousers, true);
        // Starting the shin 0.03 above the knee's centre buries its top in the thigh and hides the
        // seam at the right angle.
        mesh shin = extrude({knee + vec3{0, 0.03f, 0}, (knee + ankle) * 0.5f, ankle},
                            {_p.leg_radius * 0.8f, _p.leg_radius * 0.7f, _p.leg_radius * 0.55f}, 6, _trousers, true);
        mesh shoe = box({0.09f, 0.07f, 0.22f}, _shoes);
        merge(m, thigh);
        merge(m, shin);
        merge(m, shoe, trs(ankle + vec3{0, -0.045f, 0.05f}));
    }
    // The seat of the trousers between the hips.
    mesh pelvis = sphere(1.0f, 8, 5, _trousers);
    // A unit sphere stretched so that it reaches past both hip joints: with the default plan its
    // half width is 0.11 + 0.07 * 1.1 = 0.187.
    merge(m, pelvis, trs({0, 0.0f, 0.0f}, {0, 0, 0}, {_p.hip_width + r * 1.1f, r * 1.2f, r * 1.6f}));
    flat_shade(m);
    return m;
}

// The origin is the head joint, at the base of the skull. Eyes and nose follow the z scale and
// ears the x scale, so they stay on the surface of a narrowed or deepened skull; their heights
// depend on the radius alone.
mesh plain_head(float _r, const color& _skin, const color& _eyes, vec3 _scale) {
    mesh m;
    merge(m, sphere(_r, 8, 6, _skin), trs({0, _r * 1.05f, 0}, {0, 0, 0}, vec3{0.9f, 1.05f, 1.0f} * _scale));
    // Deep-set eyes, a nose and ears; the face looks along +z.
    for (float side : {-1.0f, 1.0f}) {
        merge(m, box({_r * 0.28f, _r * 0.14f, _r * 0.1f}, _eyes), trs({side * _r * 0.36f, _r * 1.12f, _r * 0.88f * _scale.z}));
        merge(m, sphere(_r * 0.2f, 5, 4, scale(_skin, 0.85f)),
              trs({side * _r * 0.9f * _scale.x, _r * 1.0f, 0.0f}, {0, 0, 0}, {0.5f, 1.0f, 0.8f}));
    }
    merge(m, cone(_r * 0.14f, _r * 0.3f, 4, scale(_skin, 0.92f)), trs({0, _r * 0.92f, _r * 0.92f * _scale.z}, {80, 0, 0}));
    flat_shade(m);
    return m;
}

mesh plain_jaw(float _r, const color& _skin, const color& _lips) {
    mesh m;
    // The chin lies in front of the joint, not around it, so a positive x rotation of the jaw
    // swings it downwards and opens the mouth.
    merge(m, sphere(_r * 0.62f, 7, 5, _skin), trs({0, -0.005f, _r * 0.32f}, {0, 0, 0}, {1.1f, 0.62f, 1.0f}));
    merge(m, box({_r * 0.5f, _r * 0.1f, _r * 0.12f}, _lips), trs({0, _r * 0.1f, _r * 0.86f}));
    flat_shade(m);
    return m;
}

mesh forearm_with_hand(const body_plan& _p, const color& _sleeve, const color& _hand, float _hand_r) {
    mesh m = limb(_p.arm_radius * 0.9f, _p.forearm_length, _sleeve);
    mesh hand = sphere(_hand_r, 6, 4, _hand);
    // The hand is stretched to 1.2 radii but centred only 0.9 below the wrist, so it reaches 0.3
    // of a radius up into the sleeve. With the default 0.045 that is an overlap of 0.0135.
    merge(m, hand, trs({0, -_p.forearm_length - _hand_r * 0.9f, 0}, {0, 0, 0}, {0.7f, 1.2f, 1.0f}));
    flat_shade(m);
    return m;
}

// ---- the template -----------------------------------------------------------------------

namespace {

json arr(const vec3& _v) { return json::array({_v.x, _v.y, _v.z}); }

// The mesh hangs on a child object of its own, without an offset, so part meshes are modelled with
// their joint at the origin. The path must match the name the registrar builds from the same
// figure and part.
json part(const std::string& _figure, const char* _part) {
    return json{{"name", "mesh"},
                {"components", json::array({json{{"type", "mesh_renderer"},
                                                 {"mesh", "models/" + _figure + "_" + _part},
                                                 {"material", "materials/story_lit"}}})}};
}

json joint(const char* _name, const vec3& _position, const vec3& _euler, json _children) {
    json j{{"name", _name}, {"position", arr(_position)}};
    // A joint without rest rotation leaves the key out, which keeps the description short.
    if (_euler != vec3{0.0f}) j["rotation"] = arr(_euler);
    j["children"] = std::move(_children);
    return j;
}

// Rest rotations of the joints, in Euler degrees (the clips key the same rest plus motion).
struct rest_pose {
    vec3 spine, arm_l, arm_r, forearm_l, forearm_r;
};
// The values fill rest_pose in field order. make_gesture() repeats these formulas, including the
// 18 degree inward turn of the forearms, as its starting pose; change both together, or the figure
// will jump when a clip takes over.
rest_pose rest_of(const body_plan& _p) {
    // Upper arms hang forward and out; the elbows bend the hands in towards the lap.
    return {{_p.hunch, 0, 0},
            {-_p.arm_forward, 0, -_p.arm_out},
            {-_p.arm_forward, 0, _p.arm_out},
            {-_p.elbow, 18, 0},
            {-_p.elbow, -18, 0}};
}

}  // namespace

json describe(const figure& _f) {
    const body_plan& p = _f.plan;
    const rest_pose rest = rest_of(p);
    // Both sides use the same upper_arm and forearm meshes; only the shoulder's x position and the
    // rest rotations are mirrored, with _side -1 for left and 1 for right.
    auto arm = [&](const char* _arm, const char* _fore, float _side, const vec3& _rest, const vec3& _fore_rest) {
        return joint(_arm, {_side * p.shoulder_width, p.shoulder_height, 0}, _rest,
                     json::array({part(_f.name, "upper_arm"),
                                  joint(_fore, {0, -p.upper_arm_length, 0}, _fore_rest,
                                        json::array({part(_f.name, "forearm")}))}));
    };
    // The tree is assembled from the head down to the hips because each joint takes its finished
    // children by value; a change made to a child afterwards would not reach its parent.
    json head = joint("head", {0, p.head_height, 0}, vec3{0.0f},
                      json::array({part(_f.name, "head"),
                                   joint("jaw", p.jaw_offset, vec3{0.0f}, json::array({part(_f.name, "jaw")}))}));
    json chest = joint("chest", {0, p.chest_height, 0}, vec3{0.0f},
                       json::array({part(_f.name, "chest"), joint("neck", {0, p.neck_height, 0}, vec3{0.0f}, json::array({head})),
                                    arm("arm_l", "forearm_l", -1.0f, rest.arm_l, rest.forearm_l),
                                    arm("arm_r", "forearm_r", 1.0f, rest.arm_r, rest.forearm_r)}));
    json spine = joint("spine", {0, p.spine_height, 0}, rest.spine, json::array({part(_f.name, "torso"), chest}));
    json hips = joint("hips", {0, p.seat_height, 0}, vec3{0.0f}, json::array({part(_f.name, "pelvis"), spine}));

    json clips = json::array();
    for (const figure::clip& c : _f.clips) clips.push_back("animations/" + c.name);
    // The animation component sits on the root above the hips, which is why clip paths begin with
    // "hips" and not with the model's name. The first entry in clips is the one that plays on
    // start, so their order matters.
    return json{{"name", _f.name + "_model"},
                {"layer", _f.layer},
                {"components", json::array({json{{"type", "animation"},
                                                 {"clips", clips},
                                                 {"play_on_start", _f.clips.empty() ? "" : _f.clips.front().name}}})},
                {"children", json::array({hips})}};
}

// ---- the gestures -----------------------------------------------------------------------

json clip_params(const figure& _f, const figure::clip& _c) {
    // Hashing the clip's name gives each clip a repeatable seed without storing one. The value
    // depends on the standard library's hash, so the phase of a gesture may differ between
    // platforms.
    const body_plan& p = _f.plan;
    return json{{"talk", _c.talk},        {"variant", _c.variant}, {"energy", p.energy},
                {"hunch", p.hunch},       {"arm_out", p.arm_out},  {"arm_forward", p.arm_forward},
                {"elbow", p.elbow},       {"length", 4.0},         {"keys_per_second", 15},
                {"seed", int(std::hash<std::string>{}(_c.name) % 1000)}};
}

namespace {

float number(const json& _p, const char* _key, float _fallback) {
    // The presence test has to come first: operator[] on a const json must not be given a missing
    // key. Booleans count as 1 or 0, which lets "talk" pass through here; other types throw.
    if (!_p.contains(_key)) return _fallback;
    if (!_p[_key].is_number() && !_p[_key].is_boolean()) throw std::runtime_error(std::string("\"") + _key + "\" is a number");
    return _p[_key].is_boolean() ? (_p[_key].get<bool>() ? 1.0f : 0.0f) : _p[_key].get<float>();
}

// A smooth beat 0..1 repeating `_cycles` times over the clip (whole cycles, so the loop closes).
float beat(float _phase, float _cycles, float _offset = 0.0f) {
    // The offset is in cycles and is added after the multiplication, so 0.25 is a quarter of one
    // beat, not of the clip. With two cycles and no offset, phase 0 gives 0 and phase 0.25 gives
    // 1.
    return 0.5f - 0.5f * std::cos(2.0f * math::pi * (_phase * _cycles + _offset));
}
// The signed counterpart of beat(), from -1 to 1; it needs whole cycles for the same reason.
float wave(float _phase, float _cycles, float _offset = 0.0f) {
    return std::sin(2.0f * math::pi * (_phase * _cycles + _offset));
}

// Listening: slow nods, a tilted head, or eyes down and hands fidgeting. Talking: the jaw works
// through syllables while the hands gesture (one hand, both hands open, or a lean and a point).
std::shared_ptr<engine::animation_clip> make_gesture(const json& _p) {
    auto clip = std::make_shared<engine::animation_clip>();
    clip->name = "figure_gesture";
    clip->wrap = engine::wrap_mode::loop;
    clip->length = number(_p, "length", 4.0f);
    // Written as a negated comparison so that NaN is rejected too; the length is a divisor further
    // down.
    if (!(clip->length > 0.0f)) throw std::runtime_error("\"length\" must be positive");
    const bool talk = number(_p, "talk", 0.0f) > 0.5f;
    const int variant = int(number(_p, "variant", 0.0f)) % 3;
    const float e = number(_p, "energy", 1.0f);
    const float hunch = number(_p, "hunch", 4.0f);
    const float arm_out = number(_p, "arm_out", 8.0f);
    const float arm_fwd = number(_p, "arm_forward", 25.0f);
    const float elbow = number(_p, "elbow", 65.0f);
    // Folds the seed into a phase offset below one cycle, so that figures do not move in unison:
    // 500 gives 15 / 97, about 0.155.
    const float seed = float(int(number(_p, "seed", 0.0f)) % 97) / 97.0f;
    const float kps = number(_p, "keys_per_second", 15.0f);

    auto q = [](float _x, float _y, float _z) { return math::euler(_x, _y, _z); };
    const std::string spine = "hips/spine", chest = spine + "/chest", neck = chest + "/neck", head = neck + "/head",
                      jaw = head + "/jaw", arm_l = chest + "/arm_l", arm_r = chest + "/arm_r",
                      fore_l = arm_l + "/forearm_l", fore_r = arm_r + "/forearm_r";

    const float L = clip->length;
    // The defaults give 4 * 15 = 60 steps and 61 keys, the last exactly at the clip's end with the
    // same pose as the first. At least one step keeps the division below valid for very short
    // clips. The fastest jaw wave has 18 cycles, so fewer than about 36 steps could no longer
    // follow it.
    const int steps = std::max(1, int(std::round(L * kps)));
    for (int i = 0; i <= steps; ++i) {
        const float t = L * float(i) / float(steps);
        const float ph = t / L;
        float sp_x = hunch, ch_x = 1.2f * wave(ph, 1.0f), nk_y = 0.0f, hd_x = 0.0f, hd_z = 0.0f, jw_x = 0.0f;
        vec3 al{-arm_fwd, 0, -arm_out}, ar{-arm_fwd, 0, arm_out}, fl{-elbow, 18, 0}, fr{-elbow, -18, 0};
        if (!talk) {
            // Cubing the beat narrows its peaks, so the head rests near 3 degrees and dips
            // briefly: a half-way beat of 0.5 adds only an eighth of the full nod.
            if (variant == 0) {
                // Slow nods, a glance aside now and then.
                hd_x = 3.0f + 6.0f * e * std::pow(beat(ph, 2.0f, seed), 3.0f);
                nk_y = 7.0f * e * wave(ph, 1.0f, seed);
            } else if (variant == 1) {
                // The head tilted, weighing what it hears; a slow turn.
                hd_z = 9.0f * e;
                hd_x = -3.0f + 2.0f * wave(ph, 2.0f);
                nk_y = 12.0f * e * wave(ph, 1.0f, seed);
                ar += vec3{-6.0f * beat(ph, 1.0f), 0, 0};
            } else {
                // Eyes down, hands wringing.
                hd_x = 14.0f + 3.0f * wave(ph, 3.0f);
                sp_x += 3.0f;
                // Opposite signs mirror the motion, so the hands move towards each other and apart
                // again.
                fl += vec3{0, 7.0f * e * wave(ph, 4.0f), 0};
                fr += vec3{0, -7.0f * e * wave(ph, 4.0f), 0};
            }
        } else {
            // Syllables: a mix of whole-cycle waves, never closing below zero.
            const float open = 0.6f * wave(ph, 18.0f, seed) + 0.3f * wave(ph, 11.0f, 0.3f) + 0.2f * wave(ph, 7.0f, 0.7f);
            // Negative sums are cut to zero, which gives the pauses between syllables. The sum
            // peaks at 1.1 at most and energy counts only up to 1.3, so the jaw stays between 1
            // and 1.1 * 15 * 1.3 + 1 = 22.45 degrees.
            jw_x = std::max(0.0f, open) * 15.0f * std::min(e, 1.3f) + 1.0f;
            hd_x = 3.0f * e * wave(ph, 4.0f);
            if (variant == 0) {
                const float g = beat(ph, 2.0f, seed);
                // Negative x lifts the arm forward and bends the elbow further. With the default
                // plan the peak takes the shoulder from -25 to -53 and the elbow from -65 to -87.
                ar += vec3{-28.0f * e * g, 0, 6.0f * g};
                fr += vec3{-22.0f * e * g, -15.0f * g, 0};
                nk_y = 5.0f * wave(ph, 1.0f);
            } else if (variant == 1) {
                const float g = beat(ph, 2.0f, seed + 0.25f);
                al += vec3{-15.0f * e * g, 0, -18.0f * e * g};
                ar += vec3{-15.0f * e * g, 0, 18.0f * e * g};
                // At the peak the inward turn of 18 degrees becomes -2, and mirrored on the right,
                // so the forearms open out from the lap to point almost straight ahead.
                fl += vec3{-10.0f * g, -20.0f * g, 0};
                fr += vec3{-10.0f * g, 20.0f * g, 0};
                nk_y = 9.0f * e * wave(ph, 3.0f);
            } else {
                const float g = beat(ph, 1.0f, seed);
                sp_x += 8.0f * e * g;
                ar += vec3{-50.0f * e * g, 0, -4.0f * g};
                // Here the elbow straightens, from -65 to -20 by default, while the shoulder
                // lifts; together they make the point. The head tips back 5 degrees to offset part
                // of the forward lean.
                fr += vec3{45.0f * g, 0, 0};
                hd_x -= 5.0f * g;
                nk_y = 4.0f * wave(ph, 2.0f);
            }
        }
        // These paths must spell the joint names used in describe(). All nine joints get a key at
        // each step, in rising time, including those the chosen gesture leaves at rest.
        clip->track(spine).rotation.add(t, q(sp_x, 0, 0));
        clip->track(chest).rotation.add(t, q(ch_x, 0, 0));
        clip->track(neck).rotation.add(t, q(0, nk_y, 0));
        clip->track(head).rotation.add(t, q(hd_x, 0, hd_z));
        clip->track(jaw).rotation.add(t, q(jw_x, 0, 0));
        clip->track(arm_l).rotation.add(t, q(al.x, al.y, al.z));
        clip->track(arm_r).rotation.add(t, q(ar.x, ar.y, ar.z));
        clip->track(fore_l).rotation.add(t, q(fl.x, fl.y, fl.z));
        clip->track(fore_r).rotation.add(t, q(fr.x, fr.y, fr.z));
    }
    return clip;
}

// figures() builds its list on first use and keeps it in a static, so the call works however early
// this callback runs, and the element pointers captured below stay valid.
const engine::resources::registrar s_figure_registrar{[] {
    engine::register_animation_generator("figure_gesture", make_gesture);
    for (const figure& f : figures()) {
        const figure* fp = &f;
        // Pointers to members let one loop register all seven makers; a new part needs a row here
        // and a matching part() in describe().
        const std::pair<const char*, std::function<mesh()> figure::*> parts[] = {
            {"pelvis", &figure::pelvis}, {"torso", &figure::torso},         {"chest", &figure::chest},
            {"head", &figure::head},     {"jaw", &figure::jaw},             {"upper_arm", &figure::upper_arm},
            {"forearm", &figure::forearm}};
        for (const auto& [part_name, maker] : parts) {
            const std::string name = f.name + "_" + part_name;
            // Copied to a plain variable because lambdas cannot capture structured bindings before
            // C++20.
            const auto member = maker;
            engine::resources::register_generator<engine::mesh>("models/" + name, [fp, member, name] {
                // The maker runs when the generator is called, not at registration, so registering
                // a figure builds no geometry.
                auto m = std::make_shared<engine::mesh>((fp->*member)());
                finish(*m, name);
                return m;
            });
        }
        engine::resources::register_generator<engine::prefab>(
            "figures/" + f.name, [fp] { return std::make_shared<engine::prefab>("figures/" + fp->name, describe(*fp)); });
        // Unlike meshes and templates, the clip's parameters are computed right here;
        // make_gesture() later works from that JSON alone.
        for (const figure::clip& c : f.clips) engine::register_generated_clip(c.name, "figure_gesture", clip_params(f, c));
    }
}};

}  // namespace

// Exact, case-sensitive match. The pointer refers into the static list, so callers must not delete
// it, and an unknown name gives null.
const figure* find_figure(const std::string& _name) {
    for (const figure& f : figures())
        if (f.name == _name) return &f;
    return nullptr;
}

}  // namespace content::figures
