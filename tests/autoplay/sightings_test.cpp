// The QA player's memory of loose things, against a real tube wall: what slips outside stays out
// of reach a while, and what the game keeps putting back where it was made is waited for there.
#include <cmath>
#include <vector>

#include "autoplay/steering.h"
#include "autoplay/target_choice.h"
#include "core/help_lib_constants.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "straight_tube.h"
#include "engine/resources.h"
#include "test_support.h"

namespace {

using engine::vec3;
using game::autoplay::route_map;
using game::autoplay::sightings;
using game::autoplay::thing_view;

// A straight tube of radius 2 along z, from -10 to 10.
std::shared_ptr<engine::mesh> make_tube() { return test_support::straight_tube(20, 24, false); }
engine::resources::registrar s_tube{
    [] { engine::resources::register_generator<engine::mesh>("models/autoplay_test_tube", make_tube); }};

class sightings_test : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        load_json("tube", "{ \"objects\": [ { \"name\": \"colon\", \"layer\": " +
                              std::to_string(game::help_lib::c_physics_layer_colon) +
                              ", \"components\": [ { \"type\": \"mesh_collider\", \"mesh\": \"models/autoplay_test_tube\" } ] } ] }");
        frames(1);
        m_object = make("larva");
    }
    // What the memory makes of the thing seen at `_p` at time `_now`.
    thing_view see(vec3 _p, double _now, bool _loose = true) {
        std::vector<thing_view> things(1);
        things[0].m_object = m_object;
        things[0].m_loose = _loose;
        things[0].m_position = _p;
        m_memory.see(things, m_route, _now);
        return things[0];
    }
    route_map m_route{{vec3(0, 0, -9), vec3(0, 0, 0), vec3(0, 0, 9)}};
    sightings m_memory;
    engine::game_object* m_object = nullptr;
};

TEST_F(sightings_test, a_thing_just_seen_beyond_the_wall_stays_out_of_reach_for_a_while) {
    EXPECT_FALSE(see(vec3(0, 1.5f, 0), 0.0).m_outside);
    EXPECT_TRUE(see(vec3(0, 2.4f, 0), 1.0).m_outside);
    // Back inside without a jump: it slipped in and out of the wall; still not worth a try.
    EXPECT_TRUE(see(vec3(0, 1.8f, 0), 2.0).m_outside);
    EXPECT_TRUE(see(vec3(0, 1.8f, 0), 3.9).m_outside);
    const thing_view later = see(vec3(0, 1.8f, 0), 4.1);
    EXPECT_FALSE(later.m_outside);
    EXPECT_FALSE(later.m_waiting);
}

TEST_F(sightings_test, a_thing_put_back_again_and_again_is_waited_for_where_it_comes_back) {
    const vec3 made(0, 1.5f, 0);
    see(made, 0.0);
    see(vec3(0, -3.0f, 0.2f), 1.0);  // dropped through the floor
    // Put back where it was made: there it is, to be worked on where it is.
    const thing_view back = see(made, 2.0);
    EXPECT_FALSE(back.m_outside);
    EXPECT_FALSE(back.m_waiting);
    EXPECT_EQ(back.m_position, made);
    // Falling across the tube and out through the floor again, a little each frame: near where
    // it came back it is where it is; further on it is waited for there, inside the tube or out.
    double now = 2.0;
    for (float y = 1.25f; y > -3.0f; y -= 0.25f) {
        now += 1.0 / 60.0;
        const thing_view fall = see(vec3(0, y, 0), now);
        EXPECT_FALSE(fall.m_outside) << y;
        const bool far = made.y - y > sightings::c_jump;
        EXPECT_EQ(fall.m_waiting, far) << y;
        EXPECT_EQ(fall.m_position, far ? made : vec3(0, y, 0)) << y;
    }
}

TEST_F(sightings_test, a_jump_elsewhere_than_where_it_was_made_is_no_coming_back) {
    // Torn out of the wall: it jumps into the tube, away from where it sat, then drops through
    // the floor and stays there. It is out of reach, not waited for where the pull left it.
    see(vec3(0, 2.1f, 0), 0.0, false);
    see(vec3(0, 2.1f, 0), 1.0);
    see(vec3(0, 0.6f, 0.3f), 1.1);
    for (double now = 1.2; now < 20.0; now += 0.5) {
        const thing_view lying = see(vec3(0, -2.6f, 0.3f), now);
        EXPECT_TRUE(lying.m_outside) << now;
        EXPECT_FALSE(lying.m_waiting) << now;
    }
}

TEST_F(sightings_test, a_thing_that_came_back_once_and_then_stays_out_is_waited_for_only_a_while) {
    const vec3 made(0, 1.5f, 0);
    see(made, 0.0);
    see(vec3(0, -3.0f, 0.2f), 1.0);
    see(made, 2.0);
    see(vec3(0, -3.0f, 0.2f), 3.0);
    const thing_view early = see(vec3(0, -3.0f, 0.2f), 2.0 + sightings::c_back_wait - 0.5);
    EXPECT_TRUE(early.m_waiting);
    EXPECT_EQ(early.m_position, made);
    const thing_view late = see(vec3(0, -3.0f, 0.2f), 2.0 + sightings::c_back_wait + 0.5);
    EXPECT_FALSE(late.m_waiting);
    EXPECT_TRUE(late.m_outside);
}

TEST_F(sightings_test, only_loose_things_are_remembered) {
    // A thing fixed in the wall sits beyond its surface by nature.
    const thing_view fixed = see(vec3(0, 2.3f, 0), 0.0, false);
    EXPECT_FALSE(fixed.m_outside);
    EXPECT_FALSE(fixed.m_waiting);
    EXPECT_EQ(fixed.m_position, vec3(0, 2.3f, 0));
}

}  // namespace
