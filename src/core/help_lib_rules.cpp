// The rules over thing kinds and the name-to-kind parser, read from the kind table
// (core/thing_type.h).
#include <array>

#include "core/help_lib_rules.h"

namespace game {
namespace {

namespace col = thing_kind_columns;

// The table's rows by value, so a rule is one index and one bit.
constexpr std::array<const thing_kind*, c_thing_kind_count> c_by_value = [] {
    std::array<const thing_kind*, c_thing_kind_count> out{};
    for (const thing_kind& k : c_thing_kinds) out[size_t(to_index(k.m_type))] = &k;
    return out;
}();

// The row of a kind; kinds outside the table (none included) have no rules and layer 0.
constexpr const thing_kind* row_of(thing_type _type) {
    const int32_t i = to_index(_type);
    return i >= 0 && i < c_thing_kind_count ? c_by_value[size_t(i)] : nullptr;
}

constexpr bool has(thing_type _type, uint32_t _rule) {
    const thing_kind* k = row_of(_type);
    return k && k->has(_rule);
}

static_assert(help_lib::get_thing_type_num() == c_thing_kind_count);

}  // namespace

bool help_lib::is_grabbable_and_not_colon(thing_type _type) { return has(_type, col::grab); }
bool help_lib::is_pluckable(thing_type _type) { return has(_type, col::pluck); }
bool help_lib::can_start_plucked(thing_type _type) { return has(_type, col::loose); }
bool help_lib::can_make_fleshy_grab_sound(thing_type _type) { return has(_type, col::fleshy); }
bool help_lib::can_make_metallic_grab_sound(thing_type _type) { return has(_type, col::metal); }
bool help_lib::can_make_cracky_grab_sound(thing_type _type) { return has(_type, col::cracky); }
bool help_lib::can_make_sparks_with_cutter(thing_type _type) { return has(_type, col::sparks); }
bool help_lib::can_make_blood_fountain(thing_type _type) { return has(_type, col::fountain); }
bool help_lib::can_make_death_explosion(thing_type _type) { return has(_type, col::explosion); }
bool help_lib::can_gib(thing_type _type) { return has(_type, col::gib); }
bool help_lib::can_splat(thing_type _type) { return has(_type, col::splat); }

splat_type help_lib::get_splat_kind(thing_type _type) {
    const thing_kind* k = row_of(_type);
    return k && k->m_cream_splats ? splat_type::cream_splats : splat_type::blood_splats;
}

int32_t help_lib::get_correct_physics_layer(thing_type _type) {
    const thing_kind* k = row_of(_type);
    return k ? k->m_layer : 0;
}

thing_type help_lib::get_thing_type_from_string(std::string_view _name) {
    for (const thing_kind& k : c_thing_kinds)
        if (_name.find(k.m_name) != std::string_view::npos) return k.m_type;
    return thing_type::none;
}

}  // namespace game
