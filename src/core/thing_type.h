#pragma once
// The kinds of interactive thing inside the colon. Values 0..44 are dense and index per-kind
// arrays (scan progress, saved scan flags); `none` marks the absence of a kind. A thing's kind
// comes from the name of its scene object (help_lib::get_thing_type_from_string).
#include <cstdint>

namespace game {

enum class thing_type : int32_t {
    none = -1,
    colon = 0,
    polyp = 1,
    steel_nail = 2,
    blood_fountain = 3,
    polyp_gib = 4,
    barbed_wire = 5,
    shaving = 6,
    battery = 7,
    hook = 8,
    razor = 9,
    safety_pin = 10,
    shotgun_shell = 11,
    coin = 12,
    thumb_tack = 13,
    fatberg = 14,
    chewing_gum = 15,
    ring = 16,
    fatberg_gib = 17,
    tick = 18,
    tick_gib = 19,
    generic_gib = 20,
    worm = 21,
    egg_sack = 22,
    egg_larvae = 23,
    fish_bone = 24,
    worm_waste = 25,
    fish = 26,
    louse = 27,
    louse_gib = 28,
    toof = 29,
    finger = 30,
    ear = 31,
    eye = 32,
    peanut = 33,
    door = 34,
    fang = 35,
    funny = 36,
    sweetcorn = 37,
    boiled_sweet = 38,
    dentures = 39,
    tusk = 40,
    scallop = 41,
    pearl = 42,
    tubby = 43,
    tubby_gib = 44,
};

// The kind as an array index (callers check it is not `none` first).
constexpr int32_t to_index(thing_type _type) { return static_cast<int32_t>(_type); }

}  // namespace game
