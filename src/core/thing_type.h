#pragma once
// The kinds of interactive thing inside the colon, in one table. Everything the game knows about
// a kind by its kind alone is a column of GAME_THING_KINDS: the enumerator's name and value, the
// rules help_lib answers, the physics layer, the splat list, the template and the model. The
// enum, the predicates (core/help_lib_rules.h), the name parser, the generated templates
// "things/<name>" and the model catalogue (src/content) are all made from it; a new kind is one
// new row.
//
// Values 0..44 are dense and index per-kind arrays (scan progress, saved scan flags); `none`
// marks the absence of a kind. A thing's kind comes from the name of its scene object
// (help_lib::get_thing_type_from_string): the rows are listed in the order the names are tested,
// so a longer name always comes before a name it contains ("polyp_gib" before "polyp", "pearl"
// before "ear") and "colon" is tested first.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/help_lib_constants.h"

// X(name, value, rules, layer, splats, model, template)
//   rules     the rules that hold (thing_kind_columns::grab ... splat; no_rules for none)
//   layer     the layer a thing gives the objects of its colliders
//   splats    the splat template list of a kind that splats (blood or cream)
//   model     own_model: drawn with "models/<name>"; no_model: not a placed thing
//   template  thing(collider shape, scale, blood_direction anchor, splat_origin anchor[,
//             component]) for the generated template "things/<name>"; the anchors are set
//             exactly where the kind bleeds or splats; the component is the thing class the
//             template carries (grabbable unless named; "" for kinds whose class comes with
//             their own stage). no_template for kinds no stage places.
// clang-format off
#define GAME_THING_KINDS(X) \
    X(colon,           0, fleshy,                                             colon,       blood, no_model,  no_template) \
    X(pearl,          42, cracky,                                             default_,    blood, own_model, thing(sphere, 1.0f, none, none, "pearl")) \
    X(polyp_gib,       4, grab | fleshy,                                      default_,    blood, own_model, thing(sphere, 0.4f, none, none)) \
    X(polyp,           1, grab | fleshy | fountain | explosion | gib | splat, obstruction, blood, own_model, thing(box, 1.0f, at(0, 0.02f, 0), at(0, 0.3f, 0), "polyp")) \
    X(steel_nail,      2, grab | pluck | metal | sparks | fountain,           obstruction, blood, own_model, thing(box, 1.0f, at(0, 0, 0), none)) \
    X(blood_fountain,  3, grab | fleshy,                                      default_,    blood, no_model,  no_template) \
    X(barbed_wire,     5, grab | pluck | metal | sparks | fountain,           obstruction, blood, own_model, thing(box, 1.0f, at(0, -0.2f, 0), none)) \
    X(shaving,         6, grab | pluck | metal | sparks | fountain,           default_,    blood, own_model, thing(box, 1.0f, at(0, -0.05f, 0), none)) \
    X(battery,         7, grab | pluck | loose | metal | sparks,              default_,    blood, own_model, thing(box, 1.0f, none, none)) \
    X(hook,            8, grab | pluck | metal | fountain,                    obstruction, blood, own_model, thing(box, 1.0f, at(0.09f, 0.09f, 0), none)) \
    X(razor,           9, grab | pluck | metal | sparks | fountain,           obstruction, blood, own_model, thing(box, 1.0f, at(0, 0, 0), none)) \
    X(safety_pin,     10, grab | pluck | metal | sparks | fountain,           default_,    blood, own_model, thing(box, 1.0f, at(-0.1f, 0.19f, 0), none)) \
    X(shotgun_shell,  11, grab | pluck | loose | metal | sparks,              default_,    blood, own_model, thing(capsule, 1.0f, none, none, "shell")) \
    X(coin,           12, grab | pluck | loose | metal | sparks,              default_,    blood, own_model, thing(box, 1.0f, none, none)) \
    X(thumb_tack,     13, grab | pluck | metal | sparks | fountain,           obstruction, blood, own_model, thing(box, 1.0f, at(0, 0, 0), none)) \
    X(fatberg_gib,    17, grab | cracky,                                      default_,    blood, own_model, thing(sphere, 0.4f, none, none)) \
    X(fatberg,        14, grab | cracky | explosion | gib | splat,            obstruction, cream, own_model, thing(sphere, 1.0f, none, at(0, 0.3f, 0))) \
    X(ring,           16, grab | pluck | metal | sparks,                      default_,    blood, own_model, thing(box, 1.0f, none, none, "ring")) \
    X(chewing_gum,    15, grab | fleshy,                                      default_,    blood, own_model, thing(sphere, 1.0f, none, none)) \
    X(tick_gib,       19, grab | fleshy,                                      default_,    blood, own_model, thing(sphere, 1.0f, none, none)) \
    X(tick,           18, grab | fleshy | fountain | explosion | gib | splat, obstruction, blood, own_model, thing(box, 1.0f, at(0, 0.06f, 0.14f), at(0, 0.075f, 0), "tick")) \
    X(generic_gib,    20, grab | fleshy,                                      default_,    blood, own_model, thing(sphere, 0.45f, none, none)) \
    X(worm_waste,     25, grab | pluck | loose,                               default_,    blood, own_model, thing(box, 1.0f, none, none)) \
    X(worm,           21, grab | pluck | fleshy | fountain,                   obstruction, blood, own_model, thing(capsule, 1.0f, at(0, 0.03f, 0.4f), none, "worm")) \
    X(egg_sack,       22, grab | fleshy | explosion | gib | splat,            obstruction, cream, own_model, thing(sphere, 1.0f, none, at(0, 0.2f, 0), "egg_sack")) \
    X(egg_larvae,     23, grab | loose | fleshy,                              default_,    blood, own_model, thing(capsule, 1.0f, none, none, "egg_larvae")) \
    X(fish_bone,      24, grab | pluck | cracky | fountain,                   obstruction, blood, own_model, thing(box, 1.0f, at(0, 0.04f, 0), none)) \
    X(fish,           26, grab | loose | fleshy,                              default_,    blood, own_model, thing(capsule, 1.0f, none, none, "fish")) \
    X(louse_gib,      28, grab | fleshy,                                      default_,    blood, own_model, thing(sphere, 0.2f, none, none)) \
    X(louse,          27, grab | fleshy | explosion | gib | splat,            obstruction, cream, own_model, thing(box, 1.0f, none, at(0, 0.025f, 0), "louse")) \
    X(toof,           29, grab | pluck | cracky | fountain,                   default_,    blood, own_model, thing(box, 1.0f, at(0, -0.04f, 0), none)) \
    X(finger,         30, grab | pluck | fleshy | fountain,                   default_,    blood, own_model, thing(capsule, 1.0f, at(0, -0.12f, 0), none, "finger")) \
    X(ear,            31, grab | fleshy | fountain | explosion | gib | splat, obstruction, blood, own_model, thing(box, 1.0f, at(-0.06f, 0.1f, 0), at(0, 0.11f, 0), "cuttable")) \
    X(eye,            32, grab | fleshy | explosion | gib | splat,            default_,    cream, own_model, thing(sphere, 1.0f, none, at(0, 0, 0), "cuttable")) \
    X(peanut,         33, grab | pluck | loose | cracky,                      default_,    blood, own_model, thing(capsule, 1.0f, none, none)) \
    X(door,           34, no_rules,                                           obstruction, blood, own_model, thing(box, 1.0f, none, none, "door")) \
    X(fang,           35, grab | pluck | cracky | fountain,                   default_,    blood, own_model, thing(box, 1.0f, at(0, 0.01f, 0), none)) \
    X(funny,          36, fleshy,                                             obstruction, blood, own_model, thing(sphere, 1.0f, none, none, "")) \
    X(sweetcorn,      37, grab | pluck | loose | fleshy,                      default_,    blood, own_model, thing(box, 1.0f, none, none)) \
    X(boiled_sweet,   38, grab | pluck | cracky,                              obstruction, blood, own_model, thing(sphere, 1.0f, none, none)) \
    X(dentures,       39, grab | pluck | loose | cracky,                      default_,    blood, own_model, thing(box, 1.0f, none, none)) \
    X(tusk,           40, grab | pluck | cracky | sparks | fountain,          obstruction, blood, own_model, thing(box, 1.0f, at(0, 0.02f, 0), none)) \
    X(scallop,        41, cracky,                                             default_,    blood, own_model, thing(box, 1.0f, none, none, "")) \
    X(tubby_gib,      44, grab | pluck | loose | fleshy,                      default_,    blood, own_model, thing(sphere, 1.0f, none, none, "tubby_gib")) \
    X(tubby,          43, fleshy | explosion | gib | splat,                   default_,    blood, own_model, thing(sphere, 1.0f, none, at(0, 0.45f, 0), "tubby_end"))
// clang-format on

namespace game {

#define GAME_THING_ENUMERATOR(name, value, ...) name = value,
enum class thing_type : int32_t { none = -1, GAME_THING_KINDS(GAME_THING_ENUMERATOR) };
#undef GAME_THING_ENUMERATOR

// The kind as an array index (callers check it is not `none` first).
constexpr int32_t to_index(thing_type _type) { return static_cast<int32_t>(_type); }

// The words the table's columns are written in, and one row of the table.
namespace thing_kind_columns {

// ---- rules: one bit per help_lib predicate
inline constexpr uint32_t no_rules = 0;
inline constexpr uint32_t grab = 1u << 0;        // is_grabbable_and_not_colon
inline constexpr uint32_t pluck = 1u << 1;       // is_pluckable
inline constexpr uint32_t loose = 1u << 2;       // can_start_plucked (the template's body is dynamic)
inline constexpr uint32_t fleshy = 1u << 3;      // can_make_fleshy_grab_sound
inline constexpr uint32_t metal = 1u << 4;       // can_make_metallic_grab_sound
inline constexpr uint32_t cracky = 1u << 5;      // can_make_cracky_grab_sound
inline constexpr uint32_t sparks = 1u << 6;      // can_make_sparks_with_cutter
inline constexpr uint32_t fountain = 1u << 7;    // can_make_blood_fountain
inline constexpr uint32_t explosion = 1u << 8;   // can_make_death_explosion
inline constexpr uint32_t gib = 1u << 9;         // can_gib
inline constexpr uint32_t splat = 1u << 10;      // can_splat

// ---- layers
inline constexpr int32_t default_ = help_lib::c_physics_layer_default;
inline constexpr int32_t colon = help_lib::c_physics_layer_colon;
inline constexpr int32_t obstruction = help_lib::c_physics_layer_obstruction;

// ---- splat lists
inline constexpr bool blood = false;
inline constexpr bool cream = true;

// ---- models
inline constexpr bool own_model = true;
inline constexpr bool no_model = false;

// ---- templates
enum class collider_shape : uint8_t { box, sphere, capsule };
inline constexpr collider_shape box = collider_shape::box;
inline constexpr collider_shape sphere = collider_shape::sphere;
inline constexpr collider_shape capsule = collider_shape::capsule;

// A marker child's position in the thing's own space, if it has the marker.
struct anchor {
    bool m_set = false;
    float m_x = 0.0f, m_y = 0.0f, m_z = 0.0f;
};
inline constexpr anchor none{};
constexpr anchor at(float _x, float _y, float _z) { return {true, _x, _y, _z}; }

struct kind_template {
    bool m_exists = false;
    collider_shape m_shape = collider_shape::box;  // fitted to the model's bounds
    float m_scale = 1.0f;                          // the root's uniform scale
    anchor m_blood_direction;                      // its up is the spout and pluck direction
    anchor m_splat_origin;
    std::string_view m_component;  // the thing component's type name; empty: none yet
};
inline constexpr kind_template no_template{};
constexpr kind_template thing(collider_shape _shape, float _scale, anchor _blood, anchor _splat,
                              std::string_view _component = "grabbable") {
    return {true, _shape, _scale, _blood, _splat, _component};
}

struct row {
    std::string_view m_name;
    thing_type m_type = thing_type::none;
    uint32_t m_rules = 0;
    int32_t m_layer = 0;
    bool m_cream_splats = false;
    bool m_has_model = false;
    kind_template m_template;

    constexpr bool has(uint32_t _rule) const { return (m_rules & _rule) != 0; }
};

#define GAME_THING_ROW(name, value, rules, layer, splats, model, tmpl) \
    row{#name, thing_type::name, rules, layer, splats, model, tmpl},
// Every kind, in the order the name parser tests them.
inline constexpr std::array c_rows = {GAME_THING_KINDS(GAME_THING_ROW)};
#undef GAME_THING_ROW

}  // namespace thing_kind_columns

using thing_kind = thing_kind_columns::row;

// Every kind, in the order the name parser tests them.
inline constexpr const auto& c_thing_kinds = thing_kind_columns::c_rows;
inline constexpr int32_t c_thing_kind_count = int32_t(c_thing_kinds.size());

// The row of a kind by value; null for `none` and values outside the table.
constexpr const thing_kind* find_thing_kind(thing_type _type) {
    for (const thing_kind& k : c_thing_kinds)
        if (k.m_type == _type) return &k;
    return nullptr;
}

// What the table promises, checked when it is compiled.
namespace thing_kind_checks {
constexpr bool values_are_dense() {
    for (int32_t v = 0; v < c_thing_kind_count; ++v)
        if (!find_thing_kind(thing_type(v))) return false;
    return true;
}
constexpr bool no_name_hides_a_later_one() {
    for (size_t i = 0; i < c_thing_kinds.size(); ++i)
        for (size_t j = i + 1; j < c_thing_kinds.size(); ++j)
            if (c_thing_kinds[j].m_name.find(c_thing_kinds[i].m_name) != std::string_view::npos) return false;
    return true;
}
constexpr bool anchors_match_the_rules() {
    for (const thing_kind& k : c_thing_kinds) {
        if (k.m_has_model != k.m_template.m_exists) return false;
        if (!k.m_template.m_exists) continue;
        if (k.m_template.m_blood_direction.m_set != k.has(thing_kind_columns::fountain)) return false;
        if (k.m_template.m_splat_origin.m_set != k.has(thing_kind_columns::splat)) return false;
    }
    return true;
}
static_assert(values_are_dense(), "thing kinds: the values must be 0..count-1, each once");
static_assert(no_name_hides_a_later_one(),
              "thing kinds: a name that contains another kind's name must come before it");
static_assert(anchors_match_the_rules(),
              "thing kinds: a template has a blood_direction exactly when the kind bleeds and a splat_origin "
              "exactly when it splats; a kind has a template exactly when it has a model");
}  // namespace thing_kind_checks

}  // namespace game
