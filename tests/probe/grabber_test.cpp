// The grabber: pulling fixed things and the wall, tearing pluckable things free, the elastic
// release, carrying loose things and putting them down, the grip sound on arrival.
#include "audio/sound_clips.h"
#include "colon/colon.h"
#include "engine/physics.h"
#include "probe/gameplay_camera.h"
#include "probe/grabber.h"
#include "things/blood_fountain.h"
#include "things/thing.h"
#include "tools_fixture.h"

using namespace engine;
using game::grabber;
using game::thing;

namespace {

class Grabber : public tools_test::tools_fixture {
protected:
    // The grabber in hand (idle at its end position), driven each frame, with `_objects` placed.
    grabber& ready(const std::string& _objects = "") {
        load_stage("tools/grabber", _objects);
        grabber* g = game::help_lib::get_grabber();
        EXPECT_NE(g, nullptr);
        g->switch_weapon_in(true);
        run(22);
        drive([g] { g->on_weapon_state_update(); });
        return *g;
    }
    game::colon& wall() {
        game::colon* c = game::help_lib::get_colon();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Moves the probe by `_step` each frame for `_frames` frames.
    void back_away(vec3 _step, int _frames) {
        game::gameplay_camera* cam = game::help_lib::get_gameplay_camera();
        for (int i = 0; i < _frames; ++i) {
            const vec3 p = cam->get_transform().position() + _step;
            cam->get_transform().set_position(p);
            if (cam->m_rigidbody) cam->m_rigidbody->set_position(p);
            run(1);
        }
    }
};

// A fixed thing on the floor of the tube, 1.2 ahead, looked at from the centre.
struct pull_case {
    const char* kind;
    bool comes_free;
    bool rides_the_pull;  // a polyp keeps its place while the wall stretches under it
};

class GrabberPull : public Grabber, public ::testing::WithParamInterface<pull_case> {};

TEST_P(GrabberPull, AFixedThingComesFreeOnlyPastTheFullPullAndOnlyWhenPluckable) {
    const pull_case c = GetParam();
    grabber& g = ready(tools_test::thing_at(c.kind, {0, -1.95f, 1.2f}));
    thing* t = thing_named(c.kind);
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->m_is_plucked);
    look(t->m_rigidbody->position() - camera_position());
    hold_fire(true);
    run(1);
    ASSERT_EQ(g.m_active_thing, t);
    ASSERT_TRUE(g.m_is_deforming_colon);
    EXPECT_EQ(wall().m_grab_anchor, g.m_initial_grab_position);

    // Back away 1.5 units: the wall (and the thing on it) follows, nothing tears.
    back_away({0, 0, -0.05f}, 30);
    EXPECT_TRUE(g.m_is_deforming_colon);
    EXPECT_NEAR(glm::length(wall().m_grab_vector), 1.5f, 0.02f);
    EXPECT_FALSE(t->m_is_plucked);
    if (c.rides_the_pull) EXPECT_LT(t->m_rigidbody->position().z, 1.2f - 1.0f) << "it rides the stretched wall";

    // Past 1.666: the wall snaps back at full volume.
    back_away({0, 0, -0.05f}, 4);
    EXPECT_FALSE(g.m_is_deforming_colon);
    EXPECT_TRUE(g.m_is_snapping_back);
    EXPECT_EQ(g.m_active_thing, nullptr);
    EXPECT_FLOAT_EQ(wall().m_slap_audio->volume(), 0.45f);
    EXPECT_EQ(t->m_is_plucked, c.comes_free);
    EXPECT_EQ(t->m_rigidbody->is_kinematic(), !c.comes_free);
    // Blood only where a thing was torn out of the wall.
    const auto& colours = wall().m_output_colours;
    const auto& rest = wall().m_input_vertices;
    int bloody = 0;
    for (size_t i = 0; i < rest.size(); ++i)
        if (glm::length(rest[i] - g.m_initial_grab_position) < 0.85f && colours[i].r == 1.0f && colours[i].g == 0.0f)
            ++bloody;
    EXPECT_EQ(bloody > 0, c.comes_free);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GrabberPull,
                         ::testing::Values(pull_case{"steel_nail", true, true}, pull_case{"polyp", false, false}),
                         [](const auto& _info) { return std::string(_info.param.kind); });

TEST_F(Grabber, LettingGoOfTheWallRunsTheElasticReleaseOver0Point3Seconds) {
    grabber& g = ready();
    look({0, -1, 0.5f});
    hold_fire(true);
    run(1);
    ASSERT_TRUE(g.m_is_deforming_colon);
    // A pull of about half the limit, then let go: the snap is half as loud.
    back_away({0, 0, -0.833f / 16.0f}, 16);
    const float pulled = glm::length(wall().m_grab_vector);
    EXPECT_NEAR(pulled, 0.833f, 0.01f);
    EXPECT_FLOAT_EQ(wall().m_grab_elastic, 0.0f);
    hold_fire(false);
    run(1);
    EXPECT_TRUE(g.m_is_snapping_back);
    EXPECT_NEAR(wall().m_slap_audio->volume(), pulled / 1.666f * 0.45f, 1e-4f);
    // The phase rises with time; the wall keeps less of the pull as it does (the test curve is
    // linear from 1 at phase 0 to 0 at phase 1).
    run(9);  // 0.156 s after the let-go
    EXPECT_NEAR(wall().m_grab_elastic, 10.0f / 64.0f / 0.3f - 1.0f / 64.0f / 0.3f, 0.06f);
    const float kept = wall().current_wall_motion().m_elastic;
    EXPECT_NEAR(kept, wall().m_elastic_curve.evaluate(wall().m_grab_elastic), 1e-5f) << "along the elastic curve";
    EXPECT_GT(kept, 0.3f);
    EXPECT_LT(kept, 0.7f);
    // A press during the release is lost, not delayed.
    hold_fire(true);
    run(1);
    EXPECT_FALSE(g.m_is_deforming_colon);
    run(10);
    EXPECT_FALSE(g.m_is_snapping_back);
    EXPECT_FLOAT_EQ(wall().m_grab_elastic, 1.0f);
    EXPECT_NEAR(wall().current_wall_motion().m_elastic, 0.0f, 1e-6f);
    EXPECT_FALSE(g.m_is_deforming_colon) << "the press made during the release started nothing";
}

TEST_F(Grabber, ACarriedThingFollowsTheJawsAndIsPutDownAgainstTheWall) {
    grabber& g = ready(tools_test::thing_at("coin", {0, -1.5f, 1.2f}));
    thing* coin = thing_named("coin");
    ASSERT_NE(coin, nullptr);
    run(150);  // it falls and comes to rest on the floor
    look(coin->m_rigidbody->position() - camera_position());
    hold_fire(true);
    run(1);
    ASSERT_EQ(g.m_active_thing, coin);
    EXPECT_TRUE(coin->m_is_grabbed);
    EXPECT_FALSE(g.m_is_deforming_colon);
    // The grip sound waits for the jaws (0.2 s).
    EXPECT_FALSE(g.m_audio->is_playing());
    run(13);
    EXPECT_TRUE(g.m_audio->is_playing());
    EXPECT_EQ(g.m_audio->clip(), game::help_lib::get_sound()->m_metal_grab);
    // It moves with the probe.
    const vec3 before = coin->get_transform().position();
    back_away({0, 0, 0.1f}, 10);
    EXPECT_NEAR(coin->get_transform().position().z - before.z, 1.0f, 1e-3f);
    // Let go looking at the upper wall: it is put down against it, loose.
    look({0, 1, 0.2f});
    hold_fire(false);
    run(1);
    EXPECT_FALSE(coin->m_is_grabbed);
    EXPECT_FALSE(coin->m_rigidbody->is_kinematic());
    EXPECT_EQ(coin->get_transform().parent(), nullptr);
    EXPECT_GT(coin->get_transform().position().y, 1.6f);
    EXPECT_EQ(g.m_active_thing, nullptr);
}

TEST_F(Grabber, PuttingTheGrabberAwayDropsWhatItCarries) {
    grabber& g = ready(tools_test::thing_at("coin", {0, -1.5f, 1.2f}));
    thing* coin = thing_named("coin");
    ASSERT_NE(coin, nullptr);
    run(150);
    look(coin->m_rigidbody->position() - camera_position());
    hold_fire(true);
    run(1);
    ASSERT_TRUE(coin->m_is_grabbed);
    // The stage pauses (or the tool is put away) before the let-go reaches the grabber.
    drive(nullptr);
    g.switch_weapon_out();
    run(22);
    EXPECT_TRUE(g.is_idle());
    EXPECT_FALSE(coin->m_is_grabbed);
    EXPECT_FALSE(coin->m_rigidbody->is_kinematic());
    EXPECT_EQ(coin->get_transform().parent(), nullptr);
    EXPECT_EQ(g.m_active_thing, nullptr);
}

TEST_F(Grabber, APressIntoEmptySpaceClosesTheJawsAtFullReachAndTakesNothing) {
    grabber& g = ready();
    look({0, 0, 1});  // down the tube: the wall is 10 units away
    hold_fire(true);
    run(1);
    EXPECT_EQ(g.m_active_thing, nullptr);
    EXPECT_FALSE(g.m_is_deforming_colon);
    EXPECT_NEAR(g.m_target->local_position().z, 3.0f, 1e-6f);
    run(14);
    // Jaws closed, 0.3 short of the target, silent (nothing was hit).
    EXPECT_NEAR(g.m_anim_target_jaw_angle, 0.0f, 1e-6f);
    EXPECT_EQ(g.m_anim_state, grabber::c_anim_state_none);
    EXPECT_NEAR(glm::length(g.get_transform().local_position() - g.m_anim_target_position), 0.0f, 1e-5f);
    EXPECT_FALSE(g.m_audio->is_playing());
}

}  // namespace

// The wound a nail leaves opens where the stretched wall is at that moment, on the nail: its
// fountain does not wake on the resting wall and sweep out through the nail on its first step.
TEST_F(Grabber, ANailTornOutOpensItsFountainOnTheStretchedWallWhereTheNailIs) {
    grabber& g = ready(tools_test::thing_at("steel_nail", {0, -1.95f, 1.2f}));
    thing* nail = thing_named("steel_nail");
    ASSERT_NE(nail, nullptr);
    look(nail->m_rigidbody->position() - camera_position());
    hold_fire(true);
    run(1);
    ASSERT_EQ(g.m_active_thing, nail);
    for (int i = 0; i < 60 && !nail->m_is_plucked; ++i) back_away({0, 0, -0.05f}, 1);
    ASSERT_TRUE(nail->m_is_plucked);
    ASSERT_NE(nail->m_blood_fountain, nullptr);
    EXPECT_TRUE(nail->m_blood_fountain->object().active_self());
    // The wall under the nail was pulled well out of its resting place, and the wound is there.
    const vec3 wound = nail->m_blood_fountain->get_transform().position();
    EXPECT_GT(glm::distance(wound, nail->m_blood_fountain->m_start_position), 1.0f);
    EXPECT_LT(glm::distance(wound, nail->m_rigidbody->position()), 0.2f);
}
