// The flusher: the stream's reach, washing loose things away (and leaving fixed ones), the
// splash where it lands, wetting the wall once a second and the wall drying again.
#include "audio/particle_emission_controller.h"
#include "colon/colon.h"
#include "probe/flusher.h"
#include "probe/gameplay_camera.h"
#include "probe/tool.h"
#include "things/thing.h"
#include "tools_fixture.h"

using namespace engine;
using game::flusher;
using game::thing;

namespace {

// The route runs along +z: a washed-away thing drifts back towards -z.
const std::string c_route =
    "{ \"name\": \"waypoint_0\", \"position\": [0, 0, 0], \"components\": [ { \"type\": \"rotation_waypoint\" } ] },"
    "{ \"name\": \"waypoints\", \"components\": [ { \"type\": \"rotation_waypoint_manager\" } ] }";

class Flusher : public tools_test::tools_fixture {
protected:
    flusher& ready(const std::string& _objects = "") {
        load_stage("tools/flusher", c_route + (_objects.empty() ? "" : "," + _objects));
        flusher* f = game::help_lib::get_flusher();
        EXPECT_NE(f, nullptr);
        f->switch_weapon_in(true);
        run(22);
        drive([f] { f->weapon_state_update(); });
        return *f;
    }
    game::colon& wall() { return *game::help_lib::get_colon(); }
    // The wettest vertex within `_r` of `_p`.
    float wetness_near(vec3 _p, float _r) {
        float a = 0.0f;
        for (size_t i = 0; i < wall().m_input_vertices.size(); ++i)
            if (glm::length(wall().m_input_vertices[i] - _p) < _r) a = std::max(a, wall().m_output_colours[i].a);
        return a;
    }
};

TEST_F(Flusher, ALooseThingIsWashedAwayOnceTheStreamReachesIt) {
    flusher& f = ready(tools_test::thing_at("coin", {0, -1.9f, 2.6f}));
    thing* coin = thing_named("coin");
    ASSERT_NE(coin, nullptr);
    run(150);  // it comes to rest on the floor, about 3 units ahead
    const vec3 at = coin->m_rigidbody->position();
    look(at - camera_position());
    hold_fire(true);
    run(1);
    const float d = f.m_target->local_position().z;
    game::tool_aim a = game::tool_motion::aim(5.5f, false);
    ASSERT_EQ(a.m_thing, coin) << (a.m_thing ? a.m_thing->object().name() : std::string("no thing")) << " at " << tools_test::vec_json(at) << " hit " << tools_test::vec_json(a.m_hit.point);
    ASSERT_GT(d, 2.5f);
    // 10 units a second: the reach arrives after d / 10 seconds.
    const int frames_to_reach = int(std::ceil(d * 6.4f));
    run(frames_to_reach - 2);
    EXPECT_LT(f.m_flush_progress, d);
    EXPECT_FALSE(coin->m_is_flushing);
    EXPECT_FALSE(f.m_splash->is_emission_rate_mult_1());
    run(2);
    EXPECT_GE(f.m_flush_progress, d - 1e-4f);
    EXPECT_TRUE(coin->m_is_flushing);
    EXPECT_TRUE(f.m_splash->is_emission_rate_mult_1());
    EXPECT_TRUE(f.m_stream->is_emission_rate_mult_1());
    EXPECT_TRUE(f.m_audio->is_playing());
    hold_fire(false);
    run(1);
    EXPECT_FALSE(f.m_stream->is_emission_rate_mult_1());
    // It drifts back down the route and is removed once well behind the probe.
    for (int i = 0; i < 64 * 12 && coin->object().active_self(); ++i) run(1);
    EXPECT_FALSE(coin->object().active_self());
    const vec3 behind = coin->m_rigidbody->position() - camera_position();
    EXPECT_GT(glm::length(behind), 4.5f);
    EXPECT_LT(glm::dot(glm::normalize(behind), vec3(0, 0, 1)), -0.1f);
    // The stream's sound has faded out.
    EXPECT_FALSE(f.m_audio->is_playing());
}

TEST_F(Flusher, AFixedThingStaysButTheWallAroundItIsWettedAndDriesAgain) {
    flusher& f = ready(tools_test::thing_at("steel_nail", {0, -1.95f, 1.5f}));
    thing* nail = thing_named("steel_nail");
    ASSERT_NE(nail, nullptr);
    look(nail->m_rigidbody->position() - camera_position());
    hold_fire(true);
    int frames = 0;
    while (!f.m_splash->is_emission_rate_mult_1() && frames < 64) run(1), ++frames;
    const vec3 hit = f.m_target->position();
    EXPECT_FLOAT_EQ(wetness_near(hit, 1.0f), 0.5f);
    run(64);
    EXPECT_FALSE(nail->m_is_flushing);
    EXPECT_TRUE(nail->m_rigidbody->is_kinematic());
    EXPECT_TRUE(f.m_splash->is_emission_rate_mult_1());
    // Wetted again once a second while the stream strikes it.
    EXPECT_GE(wetness_near(hit, 1.0f), 0.5f - 0.0625f);
    hold_fire(false);
    run(1);
    // Dries in eight steps of a second.
    run(64 * 4);
    const float half_dry = wetness_near(hit, 1.0f);
    EXPECT_GT(half_dry, 0.0f);
    EXPECT_LT(half_dry, 0.5f);
    run(64 * 5);
    EXPECT_FLOAT_EQ(wetness_near(hit, 1.0f), 0.0f);
}

TEST_F(Flusher, PressingAgainRestartsTheReachAndWetsOnTheFirstFrameOfContact) {
    flusher& f = ready();
    look({0, -1, 0.2f});
    hold_fire(true);
    run(40);
    hold_fire(false);
    run(1);
    EXPECT_FLOAT_EQ(f.m_flush_progress, 0.0f);
    EXPECT_FLOAT_EQ(f.m_flush_timer, 0.0f);
    run(64 * 9);  // dry again
    const vec3 hit = f.m_target->position();
    ASSERT_FLOAT_EQ(wetness_near(hit, 1.0f), 0.0f);
    hold_fire(true);
    run(1);
    EXPECT_NEAR(f.m_flush_progress, 10.0f / 64.0f, 1e-6f);
    // About 2 units down: the reach arrives within 0.25 s, and the wall is wet that very frame.
    int frames = 1;
    while (f.m_flush_progress < f.m_target->local_position().z && frames < 40) {
        EXPECT_FLOAT_EQ(wetness_near(hit, 1.0f), 0.0f);
        run(1);
        ++frames;
    }
    EXPECT_FLOAT_EQ(wetness_near(hit, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(f.m_flush_timer, 1.0f);
}

}  // namespace
