/*
 * Registers the marker component by name, with its colour as a named field, and adds no behaviour.
 */
#include "probe/translation_waypoint.h"

#include "engine/registry.h"

namespace game {
namespace {
engine::component_registrar<translation_waypoint> s_reg{"translation_waypoint", 0, [](engine::fields<translation_waypoint>& f) {
    f.field("m_col", &translation_waypoint::m_col);
}};
}  // namespace
}  // namespace game
