#pragma once
// help_lib's thing rules: pure functions of a thing's kind (false, layer 0, outside 0..44), and
// the kind named in a scene object's name.
#include <cstdint>
#include <string_view>

#include "core/generic_singleton.h"
#include "core/thing_type.h"

namespace game {

// Which splat template list of the object-template table a kind scatters.
enum class splat_type : int32_t { blood_splats = 0, cream_splats = 1 };

}  // namespace game

namespace game::help_lib {

// Grabber: can be seized, carried when loose and pulled when fixed (the colon is pulled as the
// wall itself instead).
bool is_grabbable_and_not_colon(thing_type _type);
// Grabber: pulling it while it is still fixed can tear it free.
bool is_pluckable(thing_type _type);
// Starts loose (dynamic) rather than fixed (kinematic).
bool can_start_plucked(thing_type _type);
// Grip, drill and burn sounds; tested fleshy, then metallic, then cracky (they never overlap).
bool can_make_fleshy_grab_sound(thing_type _type);
bool can_make_metallic_grab_sound(thing_type _type);
bool can_make_cracky_grab_sound(thing_type _type);
bool can_make_sparks_with_cutter(thing_type _type);
// What a thing prepares when the scene starts.
bool can_make_blood_fountain(thing_type _type);
bool can_make_death_explosion(thing_type _type);
bool can_gib(thing_type _type);
bool can_splat(thing_type _type);
// Cream for fatberg, egg_sack, louse and eye; blood for every other value.
splat_type get_splat_kind(thing_type _type);
// The splat template list itself (m_cream_splats or m_blood_splats) of the object-template
// table G, which must exist. The table's own header adds the overload without G.
template <class G>
auto& get_splat_type(thing_type _type) {
    G* table = generic_singleton<G>::s_instance;
    return get_splat_kind(_type) == splat_type::cream_splats ? table->m_cream_splats : table->m_blood_splats;
}
// The layer a thing gives the objects of its colliders: 11, 3 or 0.
int32_t get_correct_physics_layer(thing_type _type);
// The kind named in a scene object's name (ordered, case-sensitive substring test); none when
// no kind's name appears.
thing_type get_thing_type_from_string(std::string_view _name);
// The number of kinds, 45 (none not counted): the size of per-kind arrays.
constexpr int32_t get_thing_type_num() { return c_thing_kind_count; }

}  // namespace game::help_lib
