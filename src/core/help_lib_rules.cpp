// The rules over thing kinds and the name-to-kind parser.
#include <array>

#include "core/help_lib_constants.h"
#include "core/help_lib_rules.h"

namespace game {
namespace {

// One bit per rule; a kind's row is the set of rules that hold for it.
enum rule_bit : uint32_t {
    r_grab = 1u << 0,         // is_grabbable_and_not_colon
    r_pluck = 1u << 1,        // is_pluckable
    r_loose = 1u << 2,        // can_start_plucked
    r_fleshy = 1u << 3,       // can_make_fleshy_grab_sound
    r_metal = 1u << 4,        // can_make_metallic_grab_sound
    r_cracky = 1u << 5,       // can_make_cracky_grab_sound
    r_sparks = 1u << 6,       // can_make_sparks_with_cutter
    r_fountain = 1u << 7,     // can_make_blood_fountain
    r_explosion = 1u << 8,    // can_make_death_explosion
    r_gib = 1u << 9,          // can_gib
    r_splat = 1u << 10,       // can_splat
    r_cream = 1u << 11,       // splats with cream rather than blood
};

struct rule_row {
    uint32_t m_rules = 0;
    int32_t m_layer = 0;
};

constexpr int32_t c_obstruction = help_lib::c_physics_layer_obstruction;
constexpr int32_t c_colon_layer = help_lib::c_physics_layer_colon;
constexpr int32_t c_default = help_lib::c_physics_layer_default;

// Indexed by thing_type value 0..44.
constexpr std::array<rule_row, 45> c_rules = {{
    /*  0 colon          */ {r_fleshy, c_colon_layer},
    /*  1 polyp          */ {r_grab | r_fleshy | r_fountain | r_explosion | r_gib | r_splat, c_obstruction},
    /*  2 steel_nail     */ {r_grab | r_pluck | r_metal | r_sparks | r_fountain, c_obstruction},
    /*  3 blood_fountain */ {r_grab | r_fleshy, c_default},
    /*  4 polyp_gib      */ {r_grab | r_fleshy, c_default},
    /*  5 barbed_wire    */ {r_grab | r_pluck | r_metal | r_sparks | r_fountain, c_obstruction},
    /*  6 shaving        */ {r_grab | r_pluck | r_metal | r_sparks | r_fountain, c_default},
    /*  7 battery        */ {r_grab | r_pluck | r_loose | r_metal | r_sparks, c_default},
    /*  8 hook           */ {r_grab | r_pluck | r_metal | r_fountain, c_obstruction},
    /*  9 razor          */ {r_grab | r_pluck | r_metal | r_sparks | r_fountain, c_obstruction},
    /* 10 safety_pin     */ {r_grab | r_pluck | r_metal | r_sparks | r_fountain, c_default},
    /* 11 shotgun_shell  */ {r_grab | r_pluck | r_loose | r_metal | r_sparks, c_default},
    /* 12 coin           */ {r_grab | r_pluck | r_loose | r_metal | r_sparks, c_default},
    /* 13 thumb_tack     */ {r_grab | r_pluck | r_metal | r_sparks | r_fountain, c_obstruction},
    /* 14 fatberg        */ {r_grab | r_cracky | r_explosion | r_gib | r_splat | r_cream, c_obstruction},
    /* 15 chewing_gum    */ {r_grab | r_fleshy, c_default},
    /* 16 ring           */ {r_grab | r_pluck | r_metal | r_sparks, c_default},
    /* 17 fatberg_gib    */ {r_grab | r_cracky, c_default},
    /* 18 tick           */ {r_grab | r_fleshy | r_fountain | r_explosion | r_gib | r_splat, c_obstruction},
    /* 19 tick_gib       */ {r_grab | r_fleshy, c_default},
    /* 20 generic_gib    */ {r_grab | r_fleshy, c_default},
    /* 21 worm           */ {r_grab | r_pluck | r_fleshy | r_fountain, c_obstruction},
    /* 22 egg_sack       */ {r_grab | r_fleshy | r_explosion | r_gib | r_splat | r_cream, c_obstruction},
    /* 23 egg_larvae     */ {r_grab | r_loose | r_fleshy, c_default},
    /* 24 fish_bone      */ {r_grab | r_pluck | r_cracky | r_fountain, c_obstruction},
    /* 25 worm_waste     */ {r_grab | r_pluck | r_loose, c_default},
    /* 26 fish           */ {r_grab | r_loose | r_fleshy, c_default},
    /* 27 louse          */ {r_grab | r_fleshy | r_explosion | r_gib | r_splat | r_cream, c_obstruction},
    /* 28 louse_gib      */ {r_grab | r_fleshy, c_default},
    /* 29 toof           */ {r_grab | r_pluck | r_cracky | r_fountain, c_default},
    /* 30 finger         */ {r_grab | r_pluck | r_fleshy | r_fountain, c_default},
    /* 31 ear            */ {r_grab | r_fleshy | r_fountain | r_explosion | r_gib | r_splat, c_obstruction},
    /* 32 eye            */ {r_grab | r_fleshy | r_explosion | r_gib | r_splat | r_cream, c_default},
    /* 33 peanut         */ {r_grab | r_pluck | r_loose | r_cracky, c_default},
    /* 34 door           */ {0, c_obstruction},
    /* 35 fang           */ {r_grab | r_pluck | r_cracky | r_fountain, c_default},
    /* 36 funny          */ {r_fleshy, c_obstruction},
    /* 37 sweetcorn      */ {r_grab | r_pluck | r_loose | r_fleshy, c_default},
    /* 38 boiled_sweet   */ {r_grab | r_pluck | r_cracky, c_obstruction},
    /* 39 dentures       */ {r_grab | r_pluck | r_loose | r_cracky, c_default},
    /* 40 tusk           */ {r_grab | r_pluck | r_cracky | r_sparks | r_fountain, c_obstruction},
    /* 41 scallop        */ {r_cracky, c_default},
    /* 42 pearl          */ {r_cracky, c_default},
    /* 43 tubby          */ {r_fleshy | r_explosion | r_gib | r_splat, c_default},
    /* 44 tubby_gib      */ {r_grab | r_pluck | r_loose | r_fleshy, c_default},
}};

// The row of a kind; kinds outside 0..44 (none included) have no rules and layer 0.
constexpr rule_row row_of(thing_type _type) {
    const int32_t i = to_index(_type);
    return i >= 0 && i < int32_t(c_rules.size()) ? c_rules[size_t(i)] : rule_row{};
}

constexpr bool has(thing_type _type, uint32_t _bit) { return (row_of(_type).m_rules & _bit) != 0; }

struct name_entry {
    std::string_view m_word;
    thing_type m_type;
};

// Tested in this order; a longer name always comes before a name it contains, and "pearl"
// before "ear", so overlapping names settle on the longer kind.
constexpr std::array<name_entry, 45> c_name_order = {{
    {"colon", thing_type::colon},
    {"pearl", thing_type::pearl},
    {"polyp_gib", thing_type::polyp_gib},
    {"polyp", thing_type::polyp},
    {"steel_nail", thing_type::steel_nail},
    {"blood_fountain", thing_type::blood_fountain},
    {"barbed_wire", thing_type::barbed_wire},
    {"shaving", thing_type::shaving},
    {"battery", thing_type::battery},
    {"hook", thing_type::hook},
    {"razor", thing_type::razor},
    {"safety_pin", thing_type::safety_pin},
    {"shotgun_shell", thing_type::shotgun_shell},
    {"coin", thing_type::coin},
    {"thumb_tack", thing_type::thumb_tack},
    {"fatberg_gib", thing_type::fatberg_gib},
    {"fatberg", thing_type::fatberg},
    {"ring", thing_type::ring},
    {"chewing_gum", thing_type::chewing_gum},
    {"tick_gib", thing_type::tick_gib},
    {"tick", thing_type::tick},
    {"generic_gib", thing_type::generic_gib},
    {"worm_waste", thing_type::worm_waste},
    {"worm", thing_type::worm},
    {"egg_sack", thing_type::egg_sack},
    {"egg_larvae", thing_type::egg_larvae},
    {"fish_bone", thing_type::fish_bone},
    {"fish", thing_type::fish},
    {"louse_gib", thing_type::louse_gib},
    {"louse", thing_type::louse},
    {"toof", thing_type::toof},
    {"finger", thing_type::finger},
    {"ear", thing_type::ear},
    {"eye", thing_type::eye},
    {"peanut", thing_type::peanut},
    {"door", thing_type::door},
    {"fang", thing_type::fang},
    {"funny", thing_type::funny},
    {"sweetcorn", thing_type::sweetcorn},
    {"boiled_sweet", thing_type::boiled_sweet},
    {"dentures", thing_type::dentures},
    {"tusk", thing_type::tusk},
    {"scallop", thing_type::scallop},
    {"tubby_gib", thing_type::tubby_gib},
    {"tubby", thing_type::tubby},
}};

}  // namespace

bool help_lib::is_grabbable_and_not_colon(thing_type _type) { return has(_type, r_grab); }
bool help_lib::is_pluckable(thing_type _type) { return has(_type, r_pluck); }
bool help_lib::can_start_plucked(thing_type _type) { return has(_type, r_loose); }
bool help_lib::can_make_fleshy_grab_sound(thing_type _type) { return has(_type, r_fleshy); }
bool help_lib::can_make_metallic_grab_sound(thing_type _type) { return has(_type, r_metal); }
bool help_lib::can_make_cracky_grab_sound(thing_type _type) { return has(_type, r_cracky); }
bool help_lib::can_make_sparks_with_cutter(thing_type _type) { return has(_type, r_sparks); }
bool help_lib::can_make_blood_fountain(thing_type _type) { return has(_type, r_fountain); }
bool help_lib::can_make_death_explosion(thing_type _type) { return has(_type, r_explosion); }
bool help_lib::can_gib(thing_type _type) { return has(_type, r_gib); }
bool help_lib::can_splat(thing_type _type) { return has(_type, r_splat); }

splat_type help_lib::get_splat_kind(thing_type _type) {
    return has(_type, r_cream) ? splat_type::cream_splats : splat_type::blood_splats;
}

int32_t help_lib::get_correct_physics_layer(thing_type _type) { return row_of(_type).m_layer; }

thing_type help_lib::get_thing_type_from_string(std::string_view _name) {
    for (const name_entry& entry : c_name_order)
        if (_name.find(entry.m_word) != std::string_view::npos) return entry.m_type;
    return thing_type::none;
}

}  // namespace game
