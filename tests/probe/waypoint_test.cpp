// The rotation waypoints and the nearest-waypoint queries.
#include "probe/rotation_waypoint.h"
#include "probe/rotation_waypoint_manager.h"
#include "test_support.h"

using namespace engine;
using game::rotation_waypoint_manager;

namespace {

class Waypoints : public test_support::headless_test {
protected:
    // Waypoints at the given root positions, then the manager (which collects them).
    void build(const std::vector<vec3>& positions) {
        std::string objects;
        for (size_t i = 0; i < positions.size(); ++i) {
            const vec3& p = positions[i];
            objects += "{ \"name\": \"wp_" + std::to_string(i) + "\", \"position\": [" + std::to_string(p.x) + ", " +
                       std::to_string(p.y) + ", " + std::to_string(p.z) +
                       "], \"components\": [ { \"type\": \"rotation_waypoint\" } ] },";
        }
        load_json("wps", "{ \"objects\": [" + objects +
                             "{ \"name\": \"manager\", \"components\": [ { \"type\": \"rotation_waypoint_manager\" } ] } ] }");
    }
    transform* wp(int i) { return &find_object("wp_" + std::to_string(i))->get_transform(); }
    transform* nearest(vec3 p) { return game::help_lib::find_nearest_waypoint(p); }
    transform* second(vec3 p, transform* skip) { return game::help_lib::find_second_nearest_waypoint(p, skip); }
};

TEST_F(Waypoints, ManagerCollectsEveryWaypointInOrder) {
    build({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}});
    auto& list = game::help_lib::get_rotation_waypoints();
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[size_t(i)], wp(i));
}

TEST_F(Waypoints, NearestAndSecondNearestFollowTheRules) {
    build({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 2}});
    struct query { vec3 p; int nearest; int second_skipping_nearest; };
    const query table[] = {
        {{0, 0, -1}, 0, 3},  // before the first: the first, then the later of the two at z = 2
        {{0, 0, 0.9f}, 0, 3},
        {{0, 0, 2}, 3, 1},   // a tie at z = 2 goes to the later waypoint (3); skipping it, 1
        {{0, 0, 3.2f}, 2, 3},
        {{5, 0, 4}, 2, 3},
    };
    for (const auto& q : table) {
        transform* n = nearest(q.p);
        EXPECT_EQ(n, wp(q.nearest)) << q.p.z;
        EXPECT_EQ(second(q.p, n), wp(q.second_skipping_nearest)) << q.p.z;
    }
}

TEST_F(Waypoints, OnlyWaypointsWithinAThousandUnitsCount) {
    build({{1000, 0, 0}});
    // Exactly 1000 units: squared distance 1,000,000 is still accepted.
    EXPECT_EQ(nearest(vec3(0)), wp(0));
    EXPECT_EQ(nearest(vec3(-0.5f, 0, 0)), nullptr);
    // The only waypoint, skipped, leaves nothing.
    EXPECT_EQ(second(vec3(999, 0, 0), wp(0)), nullptr);
}

TEST_F(Waypoints, EmptyListOrNoManagerGivesNull) {
    EXPECT_EQ(nearest(vec3(0)), nullptr);
    build({});
    EXPECT_EQ(nearest(vec3(0)), nullptr);
    EXPECT_EQ(second(vec3(0), nullptr), nullptr);
}

TEST_F(Waypoints, LocalPositionsAreComparedWithTheWorldPosition) {
    // Under a moved parent the query still reads the local position: waypoints belong at the
    // root or under an untransformed parent.
    load_json("nested", R"({ "objects": [
        { "name": "route", "position": [100, 0, 0], "children": [
            { "name": "wp_0", "position": [0, 0, 0], "components": [ { "type": "rotation_waypoint" } ] } ] },
        { "name": "wp_1", "position": [50, 0, 0], "components": [ { "type": "rotation_waypoint" } ] },
        { "name": "manager", "components": [ { "type": "rotation_waypoint_manager" } ] } ] })");
    EXPECT_EQ(nearest(vec3(1, 0, 0)), &find_object("route/wp_0")->get_transform());
}

TEST_F(Waypoints, DestroyedWaypointLeavesTheList) {
    build({{0, 0, 0}, {0, 0, 10}});
    destroy(&wp(0)->object());
    frames(1);
    EXPECT_EQ(game::help_lib::get_rotation_waypoints().size(), 1u);
    EXPECT_EQ(nearest(vec3(0)), wp(1));
}

}  // namespace
