/*
 * Registers the marker components by name; starting_blood alone lists a field, m_radius, so its
 * radius can differ from the default 1.0.
 */
#include "things/markers.h"

#include "engine/registry.h"

namespace game {

namespace {
engine::component_registrar<blood_direction> s_blood_direction_reg{"blood_direction", 0};
engine::component_registrar<splat_origin> s_splat_origin_reg{"splat_origin", 0};
engine::component_registrar<starting_blood> s_starting_blood_reg{"starting_blood", 0, [](engine::fields<starting_blood>& f) {
    f.field("m_radius", &starting_blood::m_radius);
}};
}  // namespace

}  // namespace game
