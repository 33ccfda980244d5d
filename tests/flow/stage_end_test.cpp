// The end of a stage at its transition trigger, the exit curtain, and the QA teleports that
// get the probe there.
#include "flow_fixture.h"

#include <cmath>

#include "engine/ui.h"
#include "flow/level_exit_trigger.h"
#include "flow/level_transition_trigger.h"
#include "flow/qa_actions.h"
#include "menus/fade_to_black_graphic.h"
#include "probe/gameplay_camera.h"
#include "publishing/local_ad_card.h"

namespace flow_test {
namespace {

namespace in = engine::input;
using engine::game_object;

// Every test starts in the play state at sequence step 2, with the transition trigger found and
// its panel not yet asked for. Tests that need the panel call arrive, which moves the probe by
// teleport and lets physics fire the trigger.
class stage_end : public stage_fixture {
protected:
    void SetUp() override {
        stage_fixture::SetUp();
        // Has to come before the scenes load, so that they start from step 2; ending the stage
        // later saves step 3.
        write_progress(2);
        start_base_scene();
        reach_play_state();
        m_trigger = engine::find_object("/level_transition_trigger")->get_component<game::level_transition_trigger>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // m_trigger without checking it again.
        ASSERT_NE(m_trigger, nullptr);
    }
    game::gameplay_camera* probe() const { return game::gameplay_camera::get(); }
    engine::vec3 probe_position() const { return probe()->get_transform().position(); }
    // Flies the probe into the transition trigger and waits for the panel.
    void arrive() {
        // A distance of 0 puts the probe on the trigger itself instead of in front of it.
        ASSERT_TRUE(game::qa_actions::go_to("/level_transition_trigger", 0.0f));
        ASSERT_GT(step_until([this] { return m_trigger->plane != nullptr; }, 10), 0) << "the panel never appeared";
    }
    // Owned by the loaded scene. Its plane is null until the panel is shown, which is what the
    // tests wait on.
    game::level_transition_trigger* m_trigger = nullptr;
};

TEST_F(stage_end, TheTransitionTriggerSitsOnTheTriggerLayerWhichOnlyTheProbeLayerTouches) {
    EXPECT_EQ(m_trigger->object().layer(), 10);
    EXPECT_TRUE(m_trigger->object().get_component<engine::collider>()->is_trigger());
    // The mask has bit 8 alone, so an object on another layer never reaches the trigger's
    // callback.
    EXPECT_EQ(engine::physics::layer_collision_mask(10), 1u << 8);
}

TEST_F(stage_end, ReachingTheTriggerShowsTheNextLevelPanelAndAsksForTheAdvert) {
    arrive();
    EXPECT_EQ(m_trigger->plane->name(), "NextLevelPlane(Clone)");
    // The logged line joins the name and the tag of the object that entered; here they are those
    // of the probe's camera.
    EXPECT_TRUE(m_log.has_out("名字3d_camera标签MainCamera"));
    EXPECT_TRUE(m_log.has_out("下一关"));
    EXPECT_TRUE(m_log.has_out("广告服务 NextLevel"));
    EXPECT_EQ(controller()->m_game_state, level_controller::c_play_state) << "play goes on under the panel";
}

// The ways a player confirms the panel; each acts by the next frame.
struct confirm_case {
    // Becomes the end of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores.
    const char* name;
    // Runs after the panel has appeared. The key and the gamepad button only set input, which
    // takes effect in the next frame; the click acts on the button object, so that must exist.
    std::function<void()> confirm;
};

// Inherits the stage set-up, so each way of confirming gets its own stage from the start.
class panel_confirm : public stage_end, public ::testing::WithParamInterface<confirm_case> {};

TEST_P(panel_confirm, EndsTheStageAndTheNextSceneOfTheSequenceLoads) {
    arrive();
    // The clinic's card over the panel takes every press until it goes by itself.
    ASSERT_GT(step_until([] { return !publishing::LocalADCard::Instance()->showing(); }, 400), 0);
    GetParam().confirm();
    // The first frame takes in the confirmation and starts the fade-out; the panel is gone only
    // after the second.
    step();
    EXPECT_EQ(controller()->m_game_state, level_controller::c_fade_out_state);
    step();
    EXPECT_EQ(engine::find_object("/NextLevelPlane(Clone)"), nullptr) << "the panel removes itself";
    // The saved step goes from 2 to 3 some time after the fade-out starts, so the file is polled
    // rather than read once.
    ASSERT_GT(step_until([this] { return read_progress()["seq"].get<int>() == 3; }, 600), 0);
    ASSERT_GT(step_until([this] { return m_rt->scene_count() == 3; }, 20), 0);
    // The order counts: the base scene and the stage stay loaded, and the result scene is added
    // after them.
    EXPECT_EQ(scene_names(), (std::vector<std::string>{"level_base_scene", "level_1_2_scene", "scan_result_scene"}));
}

// The last argument names the cases, for example
// ByKeyPadOrClick/panel_confirm.EndsTheStageAndTheNextSceneOfTheSequenceLoads/Enter.
INSTANTIATE_TEST_SUITE_P(
    ByKeyPadOrClick, panel_confirm,
    ::testing::Values(confirm_case{"Enter", [] { in::feed().set_key(in::key::enter, true); }},
                      confirm_case{"GamepadSouth",
                                   [] {
                                       in::feed().set_gamepad_present(true);
                                       in::feed().set_gamepad_button(in::gamepad_button::south, true);
                                   }},
                      confirm_case{"Click",
                                   [] {
                                       game_object* b = engine::find_object("/NextLevelPlane(Clone)/panel/next_button");
                                       ASSERT_NE(b, nullptr);
                                       EXPECT_TRUE(b->get_component<engine::button>()->click());
                                   }}),
    [](const ::testing::TestParamInfo<confirm_case>& _i) { return std::string(_i.param.name); });

TEST_F(stage_end, AnObjectThatIsNotTheProbeOnlyLogs) {
    game_object* intruder = game_object::create("intruder", m_rt->find_scene("level_1_1_scene"));
    // The probe's own layer, so the layer mask lets the intruder through and the trigger's code
    // has to tell the two apart.
    intruder->set_layer(8);
    intruder->get_transform().set_position(m_trigger->get_transform().position());
    // With gravity it could fall out of the trigger during the three frames.
    intruder->add_component<engine::rigidbody>()->set_use_gravity(false);
    intruder->add_component<engine::sphere_collider>();
    step(3);
    EXPECT_TRUE(m_log.has_out("名字intruder标签Untagged"));
    EXPECT_EQ(m_trigger->plane, nullptr);
    EXPECT_FALSE(m_log.has_out("广告服务 NextLevel"));
    EXPECT_EQ(controller()->m_game_state, level_controller::c_play_state);
}

// The probe is never sent to the trigger here, so the touch ends the stage without any panel,
// within one frame.
TEST_F(stage_end, WithXSetATouchEndsTheStageAtOnce) {
    tap_key(in::key::f12);
    EXPECT_EQ(controller()->m_game_state, level_controller::c_play_state);
    m_trigger->x = true;
    in::feed().set_touch_present(true);
    in::feed().set_touch(true, {0.5f, 0.5f});
    step();
    EXPECT_EQ(controller()->m_game_state, level_controller::c_fade_out_state);
}

TEST_F(stage_end, TheExitCurtainFadesToBlackInThreeSecondsAndLeavesTheStateAlone) {
    game_object* curtain = game_object::create("exit", m_rt->find_scene("level_1_1_scene"));
    // Layer 10 touches the probe's layer, so the curtain can notice the probe.
    curtain->set_layer(10);
    // Placed almost on the probe, so the two overlap without the probe being moved.
    curtain->get_transform().set_position(probe_position() + engine::vec3(0, 0, 0.2f));
    curtain->add_component<engine::box_collider>()->set_trigger(true);
    curtain->add_component<game::level_exit_trigger>();
    step(3);
    game::fade_to_black_graphic* fade = game::fade_to_black_graphic::get();
    EXPECT_TRUE(fade->object().active_self());
    EXPECT_FLOAT_EQ(fade->m_fade_time, 3.0f);
    // It was put on layer 10 above, so the change to 2 shows that the curtain itself reacted.
    EXPECT_EQ(curtain->layer(), 2);
    EXPECT_EQ(controller()->m_game_state, level_controller::c_play_state);
}

TEST_F(stage_end, GotoPutsTheProbeAtTheDistanceTowardsTheCentreLineFacingTheObjectAtRest) {
    game_object* wart = game_object::create("wart", m_rt->find_scene("level_1_1_scene"));
    // Off the centre line, low on the wall near the fourth waypoint.
    const engine::vec3 at = engine::find_object("/rotation_waypoint_04")->get_transform().position() + engine::vec3(0.8f, -1.0f, 0.0f);
    wart->get_transform().set_position(at);
    ASSERT_TRUE(game::qa_actions::go_to("/wart", 1.0f));
    EXPECT_NEAR(glm::length(probe_position() - at), 1.0f, 1e-3f);
    engine::vec3 centre, along;
    ASSERT_TRUE(game::qa_actions::nearest_centre_line_point(at, centre, along));
    // If the centre line were 1.28 away from the wart, a probe 1.0 along the way would be 0.28
    // from it. On the far side of the wart it would be 2.28 away.
    EXPECT_LT(glm::length(probe_position() - centre), glm::length(at - centre)) << "on the centre line's side";
    const engine::vec3 facing = probe()->get_transform().forward();
    // A cosine of 0.999 allows about 2.6 degrees of error.
    EXPECT_GT(glm::dot(facing, glm::normalize(at - probe_position())), 0.999f);
    // Speed left from before the teleport would carry the probe off its spot in the next frames.
    EXPECT_EQ(probe()->m_movement, engine::vec3(0.0f));
    step(5);
    // The expected spot is one unit from the wart towards the centre line, the distance passed to
    // go_to; five frames may shift it by less than 0.05.
    EXPECT_LT(glm::length(probe_position() - (at + glm::normalize(centre - at))), 0.05f) << "it stays at rest";
}

TEST_F(stage_end, AimTurnsTheProbeAndPlayLooksOnFromThere) {
    const engine::vec3 target = engine::find_object("/rotation_waypoint_08")->get_transform().position();
    ASSERT_TRUE(game::qa_actions::aim("/rotation_waypoint_08"));
    const engine::vec3 want = glm::normalize(target - probe_position());
    EXPECT_GT(glm::dot(probe()->get_transform().forward(), want), 0.999f);
    // A frame of play without input keeps the new view.
    step();
    EXPECT_GT(glm::dot(probe()->get_transform().forward(), want), 0.999f);
}

TEST_F(stage_end, StateReportsTheControllerToolAndAilments) {
    game_object* a = game_object::create("a", m_rt->find_scene("level_1_1_scene"));
    game_object* b = game_object::create("b", m_rt->find_scene("level_1_1_scene"));
    controller()->register_ailment(a);
    controller()->register_ailment(b);
    // Leaves one of the two registered ailments active, hence 1/2 in the line. The tool number is
    // m_current_weapon, and state 2 is the play state reached in SetUp.
    b->set_active(false);
    controller()->m_current_weapon = 3;
    EXPECT_EQ(game::qa_actions::state_line(), "state 2 tool 3 ailments 1/2");
}

TEST_F(stage_end, TeleportsToAMissingObjectSayWhatIsMissing) {
    EXPECT_FALSE(game::qa_actions::go_to("/no_such_thing", 2.5f));
    EXPECT_FALSE(game::qa_actions::aim("/no_such_thing"));
    // The message quotes the path as it was given, so a mistyped name can be seen in the log.
    EXPECT_TRUE(m_log.has_err("no active object \"/no_such_thing\""));
}

}  // namespace
}  // namespace flow_test
