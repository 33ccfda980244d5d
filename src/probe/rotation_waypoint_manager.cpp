/*
 * Gathers the transforms of the rotation waypoints once, on creation, and answers nearest-waypoint
 * queries by scanning that list from front to back. Both public queries go through the same helper
 * and differ only in the waypoint passed over. The list holds plain pointers and is not refreshed
 * by a query, so a waypoint that goes away has to be taken out through forget before the next
 * search reads it.
 */
#include "probe/rotation_waypoint_manager.h"

#include <algorithm>

#include "core/help_lib_lookup.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "probe/rotation_waypoint.h"

namespace game {

using engine::transform;
using engine::vec3;

void rotation_waypoint_manager::awake() {
    generic_singleton::awake();
    // Emptied first, so a repeated awake cannot list a waypoint twice.
    m_rotation_waypoints.clear();
    for (rotation_waypoint* w : help_lib::find_objects<rotation_waypoint>(false)) m_rotation_waypoints.push_back(&w->get_transform());
}

namespace {

transform* nearest(const vec3& _position, const transform* _skip) {
    auto* m = rotation_waypoint_manager::get();
    if (!m) return nullptr;
    transform* answer = nullptr;
    // Starting at the limit makes it inclusive: a squared distance of exactly 1000000 still
    // counts, anything above never becomes the answer.
    float best = rotation_waypoint_manager::c_max_sqr_distance;
    for (transform* wp : m->m_rotation_waypoints) {
        if (!wp || wp == _skip) continue;
        const vec3 d = wp->local_position() - _position;
        // Squared lengths order the same way as lengths, so no root is needed. With squares 25, 9
        // and 9 in list order, the third waypoint is returned.
        const float sqr = glm::dot(d, d);
        // "Not above": a later waypoint at the same distance wins.
        if (best >= sqr) {
            answer = wp;
            best = sqr;
        }
    }
    return answer;
}

}  // namespace

transform* rotation_waypoint_manager::find_nearest_waypoint(const vec3& _position) { return nearest(_position, nullptr); }

// The skip is by pointer, so a null or unlisted wp gives the plain nearest waypoint.
transform* rotation_waypoint_manager::find_second_nearest_waypoint(const vec3& _position, const transform* wp) {
    return nearest(_position, wp);
}

void rotation_waypoint_manager::forget(const transform* _waypoint) {
    // The remaining waypoints keep their order, which the tie rule depends on; an unlisted pointer
    // changes nothing.
    m_rotation_waypoints.erase(std::remove(m_rotation_waypoints.begin(), m_rotation_waypoints.end(), _waypoint),
                               m_rotation_waypoints.end());
}

namespace {
// After the markers of the same scene, so that they are all found on creation.
engine::component_registrar<rotation_waypoint_manager> s_reg{"rotation_waypoint_manager", 50};
}  // namespace

}  // namespace game
