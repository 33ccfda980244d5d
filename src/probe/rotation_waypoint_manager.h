#pragma once
// Holds every rotation waypoint of the loaded scenes and answers the nearest-waypoint queries.
//
// The queries compare a waypoint's LOCAL position (relative to its parent) with the WORLD
// position they are given, so waypoints sit at the root of their scene or directly under an
// untransformed parent.
#include <vector>

#include "core/generic_singleton.h"
#include "engine/math.h"

namespace engine {
class transform;
}

namespace game {

class rotation_waypoint_manager : public generic_singleton<rotation_waypoint_manager> {
public:
    // The transforms of all active rotation_waypoint components, in the engine's enumeration
    // order, collected on creation.
    std::vector<engine::transform*> m_rotation_waypoints;

    void awake() override;

    // Only waypoints within this squared distance (1000 units) count.
    static constexpr float c_max_sqr_distance = 1000000.0f;

    // The waypoint nearest to `_position`: ties go to the later one in the list. Null when there
    // is no manager, no waypoint, or none within 1000 units.
    static engine::transform* find_nearest_waypoint(const engine::vec3& _position);
    // The same, passing over `wp` itself; null also when wp is the only waypoint.
    static engine::transform* find_second_nearest_waypoint(const engine::vec3& _position,
                                                           const engine::transform* wp);

    // A marker going away (see rotation_waypoint).
    void forget(const engine::transform* _waypoint);
};

namespace help_lib {
// The waypoint transforms collected by the waypoint manager (which must exist).
template <class M = rotation_waypoint_manager>
auto& get_rotation_waypoints() {
    return M::get()->m_rotation_waypoints;
}
// The waypoint nearest to `_position`, ties to the later one; null when none lies within 1000
// units (or there is no manager). The second form passes over `wp`.
inline engine::transform* find_nearest_waypoint(const engine::vec3& _position) {
    return rotation_waypoint_manager::find_nearest_waypoint(_position);
}
inline engine::transform* find_second_nearest_waypoint(const engine::vec3& _position, const engine::transform* wp) {
    return rotation_waypoint_manager::find_second_nearest_waypoint(_position, wp);
}
}  // namespace help_lib

}  // namespace game
