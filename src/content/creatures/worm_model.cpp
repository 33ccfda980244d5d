/*
 * Builds a twelve-joint worm from code: the meshes, the object hierarchy and the clips that make
 * it squirm. Radius profiles are lofted into tail, body and head meshes, which build() hangs under
 * a chain of nested joints. make_wiggle() turns a set of JSON parameters into tracks addressed by
 * joint_path() and mesh_path(), so those paths must match the names build() gives its objects. The
 * rest thickness from taper() is shared by both sides. A static registrar at the end publishes
 * meshes, material and clips under the resource names that build() loads.
 */
#include "content/creatures/worm_model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/animation.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace game::worm_model {

using json = nlohmann::ordered_json;
using engine::color;
using engine::vec2;
using engine::vec3;
namespace math = engine::math;

// Each joint is the child of the one before, so the path lists every ancestor: joint_path(2) gives
// "seg_00/seg_01/seg_02". A negative index gives an empty string.
std::string joint_path(int i) {
    std::string p;
    char name[16] = {};
    for (int k = 0; k <= i; ++k) {
        // The same format is written out again in build(); change both together, or the clip
        // tracks will name joints that do not exist.
        std::snprintf(name, sizeof name, "seg_%02d", k);
        if (k) p += '/';
        p += name;
    }
    return p;
}

std::string mesh_path(int i) { return joint_path(i) + "/mesh"; }

float taper(int i) {
    // A slow rise from a thin tail to the thickest part two segments behind the head.
    float u = float(i + 1) / float(c_segment_count);
    // The cap at 1 holds the sine at its peak once u * 1.15 passes it, which keeps the last two
    // segments at full thickness. Segment 0 has u = 1/12 and comes out near 0.62; segments 10 and
    // 11 give exactly 0.55 + 0.45 = 1.
    return 0.55f + 0.45f * std::sin(std::min(u * 1.15f, 1.0f) * math::pi * 0.5f);
}

// Half of twelve segments of 0.075 puts the tail joint at z = -0.45. The head joint then lies at
// 0.375 and its segment ends at +0.45, which centres the chain on the root.
vec3 tail_offset() { return {0.0f, 0.0f, -0.5f * c_segment_length * float(c_segment_count)}; }

namespace {

constexpr int c_sides = 8;  // low-poly rings

const color c_flesh{0.86f, 0.56f, 0.54f, 1.0f};
const color c_crease{0.55f, 0.30f, 0.33f, 1.0f};
const color c_tip{0.70f, 0.36f, 0.38f, 1.0f};

struct ring {
    float z = 0.0f;
    float radius = 0.0f;
    color tint;
};

// A tube through the rings, closed at either end when its first or last ring has radius 0.
// Normals come from the radius profile, so the body shades smoothly.
engine::mesh loft(const std::string& name, const std::vector<ring>& rings) {
    engine::mesh m;
    m.name = name;
    for (size_t r = 0; r < rings.size(); ++r) {
        // Slope of the radius along z gives the normal's tilt.
        size_t a = r == 0 ? 0 : r - 1;
        // Inner rings take the slope between both neighbours; the first and last have just one
        // neighbour and use the slope on that side.
        size_t b = r + 1 < rings.size() ? r + 1 : r;
        float dz = rings[b].z - rings[a].z;
        float dr = rings[b].radius - rings[a].radius;
        float tilt = dz != 0.0f ? -dr / dz : 0.0f;
        // At a closed tip the slope says little about the direction, so a huge tilt swamps the x
        // and y parts and the normal points almost straight along the axis.
        if (rings[r].radius <= 0.0f) tilt = r == 0 ? -1e3f : 1e3f;
        // The loop runs to c_sides inclusive: the ninth vertex repeats the first one's position
        // with u = 1 instead of 0, so the texture coordinate does not run backwards across the
        // seam.
        for (int s = 0; s <= c_sides; ++s) {
            float ang = 2.0f * math::pi * float(s) / float(c_sides);
            float cx = std::cos(ang);
            float cy = std::sin(ang);
            m.positions.push_back(vec3(cx * rings[r].radius, cy * rings[r].radius, rings[r].z));
            m.normals.push_back(glm::normalize(vec3(cx, cy, tilt)));
            m.colors.push_back(rings[r].tint);
            m.uvs.push_back(vec2(float(s) / float(c_sides), float(r) / float(rings.size() - 1)));
        }
    }
    const uint32_t row = uint32_t(c_sides + 1);
    for (uint32_t r = 0; r + 1 < uint32_t(rings.size()); ++r)
        for (uint32_t s = 0; s < uint32_t(c_sides); ++s) {
            uint32_t i0 = r * row + s, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            // Counter-clockwise seen from outside in a right-handed view of these axes.
            m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
        }
    m.local_bounds.min = vec3(0.0f);
    m.local_bounds.max = vec3(0.0f);
    if (!m.positions.empty()) {
        // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it;
        // a mesh without vertices keeps the zero box set above.
        m.local_bounds.min = m.local_bounds.max = m.positions.front();
        for (const vec3& p : m.positions) {
            m.local_bounds.min = glm::min(m.local_bounds.min, p);
            m.local_bounds.max = glm::max(m.local_bounds.max, p);
        }
    }
    return m;
}

// A ring segment's profile: creased at both ends, swelling in the middle. It reaches a little
// past both joints so that bends do not open gaps.
std::vector<ring> body_rings() {
    const float l = c_segment_length;
    const float r = c_segment_radius;
    return {
        {-0.12f * l, 0.80f * r, c_crease}, {0.15f * l, 0.93f * r, c_flesh},
        {0.50f * l, 1.00f * r, c_flesh},   {0.85f * l, 0.93f * r, c_flesh},
        {1.12f * l, 0.80f * r, c_crease},
    };
}

}  // namespace

engine::mesh make_segment_mesh() { return loft("worm_segment", body_rings()); }

engine::mesh make_tail_mesh() {
    const float l = c_segment_length;
    const float r = c_segment_radius;
    // The point lies behind the tail joint, at negative z, while the open end repeats the last two
    // rings of body_rings() to meet the next segment.
    return loft("worm_tail", {
                                 {-0.55f * l, 0.0f, c_tip},
                                 {-0.35f * l, 0.45f * r, c_crease},
                                 {0.10f * l, 0.85f * r, c_flesh},
                                 {0.50f * l, 0.98f * r, c_flesh},
                                 {0.85f * l, 0.93f * r, c_flesh},
                                 {1.12f * l, 0.80f * r, c_crease},
                             });
}

engine::mesh make_head_mesh() {
    const float l = c_segment_length;
    const float r = c_segment_radius;
    return loft("worm_head", {
                                 {-0.12f * l, 0.80f * r, c_crease},
                                 {0.20f * l, 0.95f * r, c_flesh},
                                 {0.60f * l, 0.98f * r, c_flesh},
                                 {0.95f * l, 0.80f * r, c_flesh},
                                 {1.20f * l, 0.50f * r, c_tip},
                                 {1.32f * l, 0.0f, c_tip},
                             });
}

engine::game_object* build(const std::string& name, engine::scene* s) {
    engine::game_object* root = engine::game_object::create(name, s);
    engine::game_object* parent = root;
    for (int i = 0; i < c_segment_count; ++i) {
        char seg[16] = {};
        std::snprintf(seg, sizeof seg, "seg_%02d", i);
        engine::game_object* joint = engine::game_object::create_child(seg, *parent);
        // Positions are relative to the parent joint, so just the first carries the offset from
        // the root and the others step one segment along +z.
        joint->get_transform().set_local_position(i == 0 ? tail_offset() : vec3(0, 0, c_segment_length));
        engine::game_object* body = engine::game_object::create_child("mesh", *joint);
        // The taper is set on the mesh object and not on the joint; on a joint it would be
        // inherited by all the joints after it and multiply along the chain.
        body->get_transform().set_local_scale(vec3(taper(i), taper(i), 1.0f));
        auto* r = body->add_component<engine::mesh_renderer>();
        const char* model = i == 0 ? "models/worm_tail"
                                   : i == c_segment_count - 1 ? "models/worm_head" : "models/worm_segment";
        r->m_mesh = engine::resources::load<engine::mesh>(model);
        r->m_material = engine::resources::load<engine::material>("materials/worm_flesh");
        parent = joint;
    }
    auto* anim = root->add_component<engine::animation>();
    for (const char* clip : {"worm_anim_idle", "worm_anim_idle2"})
        if (auto c = engine::resources::load<engine::animation_clip>(std::string("animations/") + clip))
            anim->add_clip(c);
    return root;
}

// The wave is a phase lag in radians per joint: 0.55 over the eleven steps to the head is 6.05, a
// little under one full wave along the body. The second clip's 0.95 gives 10.45, about one and two
// thirds.
json idle_params() {
    // A slow side-to-side sway travelling from tail to head, the head lifting twice per loop.
    return json{{"length", 2.4},      {"yaw_deg", 11.0},  {"yaw_cycles", 1}, {"wave", 0.55},
                {"pitch_deg", 3.5},   {"pitch_cycles", 2}, {"squeeze", 0.06}, {"squeeze_cycles", 2},
                {"keys_per_second", 30}};
}

json idle2_params() {
    // A quicker, tighter squirm with a stronger curl up and down.
    return json{{"length", 1.6},      {"yaw_deg", 8.0},   {"yaw_cycles", 2}, {"wave", 0.95},
                {"pitch_deg", 7.0},   {"pitch_cycles", 1}, {"squeeze", 0.1},  {"squeeze_cycles", 3},
                {"keys_per_second", 30}};
}

namespace {

float number(const json& p, const char* key, float fallback) {
    // A missing key falls back quietly, but a key holding anything other than a number, null
    // included, throws. The check must come before the lookup, since indexing a const JSON object
    // with an absent key is undefined.
    if (!p.contains(key)) return fallback;
    if (!p[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" is a number");
    return p[key].get<float>();
}

// Whole cycles per loop, so that the last key equals the first.
float cycles(const json& p, const char* key, float fallback) {
    // A value of 1.4 becomes 1, and anything that rounds to 0 freezes that part of the motion in a
    // fixed pose.
    return std::round(number(p, key, fallback));
}

// The wiggle: joint i yaws by yaw * sin(2 pi (yaw_cycles t / length) - wave i), scaled up
// towards the head, pitches likewise, and its mesh swells and shortens in a squeeze wave.
std::shared_ptr<engine::animation_clip> make_wiggle(const json& p) {
    auto clip = std::make_shared<engine::animation_clip>();
    clip->name = "worm_wiggle";
    clip->wrap = engine::wrap_mode::loop;
    clip->length = number(p, "length", 2.0f);
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths;
    // the time is divided by this value below.
    if (!(clip->length > 0.0f)) throw std::runtime_error("\"length\" must be positive");
    const float yaw = number(p, "yaw_deg", 10.0f);
    const float yaw_cycles = cycles(p, "yaw_cycles", 1.0f);
    const float wave = number(p, "wave", 0.6f);
    const float pitch = number(p, "pitch_deg", 4.0f);
    const float pitch_cycles = cycles(p, "pitch_cycles", 1.0f);
    const float squeeze = number(p, "squeeze", 0.05f);
    const float squeeze_cycles = cycles(p, "squeeze_cycles", 1.0f);
    const float rate = number(p, "keys_per_second", 30.0f);
    if (!(rate > 0.0f) || rate > 1000.0f) throw std::runtime_error("\"keys_per_second\" out of range");
    const float length = clip->length;

    for (int i = 0; i < c_segment_count; ++i) {
        // The swing grows from 0.45 of the given angle at the tail to all of it at the head.
        const float reach = 0.45f + 0.55f * float(i) / float(c_segment_count - 1);
        const float phase = wave * float(i);
        // The callback holds this iteration's locals by reference, so it must not be kept beyond
        // the call. For the head in the first idle clip at t = 0, the yaw is 11 * 1 * sin(-6.05),
        // about 2.5 degrees.
        clip->key_function(joint_path(i), rate, [&](float t, engine::animation_track& tr) {
            float u = 2.0f * math::pi * t / length;
            float y = yaw * reach * std::sin(yaw_cycles * u - phase);
            float x = pitch * reach * std::sin(pitch_cycles * u - phase * 0.7f);
            tr.rotation.add(t, math::euler(x, y, 0.0f));
        });
        // The scale keys include the rest thickness because they drive the same scale that build()
        // sets; without it the worm would lose its taper while playing.
        const float thick = taper(i);
        clip->key_function(mesh_path(i), rate, [&](float t, engine::animation_track& tr) {
            float u = 2.0f * math::pi * t / length;
            float s = squeeze * std::sin(squeeze_cycles * u - phase * 1.3f);
            // A bulge of s = 0.1 widens the mesh by 10% and shortens it to 0.94. A body ring that
            // reaches 1.12 segments then still reaches about 1.05, just past the next joint, so a
            // larger squeeze can open gaps.
            tr.scale.add(t, vec3(thick * (1.0f + s), thick * (1.0f + s), 1.0f - 0.6f * s));
        });
    }
    return clip;
}

// Runs during static initialisation and stands below the colour constants, which are therefore set
// before it.
engine::resources::registrar s_worm_reg{[] {
    using engine::mesh;
    engine::resources::register_generator<mesh>(
        "models/worm_segment", [] { return std::make_shared<mesh>(make_segment_mesh()); });
    engine::resources::register_generator<mesh>(
        "models/worm_tail", [] { return std::make_shared<mesh>(make_tail_mesh()); });
    engine::resources::register_generator<mesh>(
        "models/worm_head", [] { return std::make_shared<mesh>(make_head_mesh()); });
    // Vertex-lit, white: the meshes' vertex colours carry the flesh and its creases.
    engine::resources::register_generator<engine::material>("materials/worm_flesh", [] {
        auto m = std::make_shared<engine::material>("psx_lit");
        m->set_main_color(color(1.0f, 1.0f, 1.0f, 1.0f));
        return m;
    });
    engine::register_animation_generator("worm_wiggle", make_wiggle);
    engine::register_generated_clip("worm_anim_idle", "worm_wiggle", idle_params());
    engine::register_generated_clip("worm_anim_idle2", "worm_wiggle", idle2_params());
}};

}  // namespace

}  // namespace game::worm_model
