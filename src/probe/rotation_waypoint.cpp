/*
 * On destruction, hands the marker's transform to the manager to forget, or does nothing when no
 * manager exists.
 */
#include "probe/rotation_waypoint.h"

#include "engine/registry.h"
#include "probe/rotation_waypoint_manager.h"

namespace game {

void rotation_waypoint::on_destroy() {
    if (auto* m = rotation_waypoint_manager::get()) m->forget(&get_transform());
}

namespace {
engine::component_registrar<rotation_waypoint> s_reg{"rotation_waypoint", 0};
}

}  // namespace game
