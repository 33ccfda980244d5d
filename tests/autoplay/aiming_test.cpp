// Where the QA player aims and works from, against a real tube wall: the part of a thing that
// shows when its middle is sunk in the wall, nothing of one that lies wholly beyond it, and a
// place beside a thing that lies straight below, where the view cannot pitch far enough.
#include <cmath>
#include <string>

#include "autoplay/aiming.h"
#include "autoplay/steering.h"
#include "core/help_lib_constants.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "probe/gameplay_camera.h"
#include "straight_tube.h"
#include "test_support.h"
#include "things/thing.h"

namespace {

using engine::vec3;
using game::autoplay::probe_view;
using game::autoplay::route_map;
using game::autoplay::thing_view;

engine::resources::registrar s_aiming_tube{[] {
    engine::resources::register_generator<engine::mesh>(
        "models/autoplay_aiming_tube", [] { return test_support::straight_tube(20, 24, false); });
}};

std::string vec(vec3 _v) {
    return "[" + std::to_string(_v.x) + ", " + std::to_string(_v.y) + ", " + std::to_string(_v.z) + "]";
}

class aiming_test : public test_support::headless_test {
protected:
    // The tube of radius 2 along z and one nail in it, a box of `_size` round `_centre`.
    void build(vec3 _centre, vec3 _size) {
        load_json("tube", "{ \"objects\": [ { \"name\": \"colon\", \"layer\": " +
                              std::to_string(game::help_lib::c_physics_layer_colon) +
                              ", \"components\": [ { \"type\": \"mesh_collider\", \"mesh\": \"models/autoplay_aiming_tube\" } ] },"
                              " { \"name\": \"steel_nail_01\", \"position\": " + vec(_centre) +
                              ", \"components\": [ { \"type\": \"box_collider\", \"size\": " + vec(_size) +
                              " }, { \"type\": \"grabbable\" } ] } ] }");
        frames(1);
        engine::game_object* nail = engine::find_object("steel_nail_01");
        ASSERT_NE(nail, nullptr);
        m_thing.m_object = nail;
        m_thing.m_thing = nail->get_component<game::thing>();
        ASSERT_NE(m_thing.m_thing, nullptr);
        m_thing.m_position = _centre;
    }
    probe_view probe_at(vec3 _p) const {
        probe_view p;
        p.m_present = true;
        p.m_position = _p;
        return p;
    }
    // What a tool ray from `_from` towards `_point` meets first.
    engine::collider* first_hit(vec3 _from, vec3 _point) const {
        engine::raycast_hit hit;
        const vec3 d = _point - _from;
        if (!engine::physics::raycast(_from, glm::normalize(d), hit, glm::length(d) + 0.5f,
                                      uint32_t(game::help_lib::c_scan_mask)))
            return nullptr;
        return hit.hit_collider;
    }
    float pitch_to(vec3 _from, vec3 _point) const {
        return std::asin(glm::normalize(_point - _from).y) * 57.29578f;
    }
    thing_view m_thing;
    route_map m_route{{vec3(0, 0, -9), vec3(0, 0, 0), vec3(0, 0, 9)}};
};

TEST_F(aiming_test, a_thing_sunk_in_the_floor_is_aimed_at_where_it_shows_above_it) {
    // Its middle lies below the floor, seen at a low angle along the tube.
    build(vec3(0, -2.125f, 0), vec3(0.6f, 0.55f, 0.6f));
    const vec3 from(0, -1.5f, -4.0f);
    engine::collider* blocked = first_hit(from, m_thing.m_position);
    ASSERT_NE(blocked, nullptr);
    EXPECT_EQ(blocked->object().name(), "colon");
    vec3 aim;
    ASSERT_TRUE(game::autoplay::visible_point(probe_at(from), from, m_thing, 5.4f, aim));
    EXPECT_NE(aim, m_thing.m_position);
    engine::collider* hit = first_hit(from, aim);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().name(), "steel_nail_01");
}

TEST_F(aiming_test, nothing_of_a_thing_wholly_beyond_the_wall_can_be_aimed_at_from_anywhere) {
    build(vec3(0, -2.5f, 0), vec3(0.3f, 0.3f, 0.3f));
    vec3 aim, spot;
    EXPECT_FALSE(game::autoplay::visible_point(probe_at(vec3(0, 0, -2)), vec3(0, 0, -2), m_thing, 5.4f, aim));
    EXPECT_FALSE(game::autoplay::find_vantage(m_route, probe_at(vec3(0, 0, -2)), m_thing, 2.0f, 5.4f, spot));
}

TEST_F(aiming_test, a_thing_straight_below_is_worked_on_from_beside_it_within_the_view_s_pitch) {
    build(vec3(0, -1.85f, 0), vec3(0.2f, 0.2f, 0.2f));
    const probe_view above = probe_at(vec3(0, 0.2f, 0));
    // Nothing stands between, but the view stops short of looking straight down.
    engine::collider* hit = first_hit(above.m_position, m_thing.m_position);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().name(), "steel_nail_01");
    vec3 aim;
    EXPECT_FALSE(game::autoplay::visible_point(above, above.m_position, m_thing, 5.4f, aim));

    vec3 spot;
    ASSERT_TRUE(game::autoplay::find_vantage(m_route, above, m_thing, 2.0f, 5.4f, spot));
    ASSERT_TRUE(game::autoplay::visible_point(above, spot, m_thing, 5.4f, aim));
    EXPECT_LT(std::abs(pitch_to(spot, aim)), game::gameplay_camera::c_pitch_limit);
    EXPECT_LE(glm::length(spot - m_thing.m_position), 5.4f);
    // Inside the tube with room for the probe's body.
    EXPECT_LT(std::hypot(spot.x, spot.y), 1.6f);
    hit = first_hit(spot, aim);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().name(), "steel_nail_01");
}

}  // namespace
