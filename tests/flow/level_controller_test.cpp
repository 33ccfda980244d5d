// The level controller over whole headless stages: loading, fading in, the end of a stage and the
// level sequence it moves along.
#include "flow_fixture.h"

#include "persistence/help_lib_level.h"
#include "engine/clock.h"
#include "menus/fade_from_black_graphic.h"
#include "menus/fade_to_black_graphic.h"

namespace flow_test {
namespace {

using engine::game_object;
namespace help_lib = game::help_lib;

// Runs whole stages through the real level controller and judges them mainly by the progress file
// and the set of loaded scenes. Stages can be chained, since play_stage first waits for the play
// state and returns only once the next step has been saved.
class level_stages : public stage_fixture {
protected:
    // Reads the file and not the progress in memory, so a change shows only once it has really
    // been written.
    int saved_step() const { return read_progress()["seq"].get<int>(); }

    // In the play state of the current stage: `_total` ailments in the stage scene, the first
    // `_removed` of them inactive; then the stage is ended and played out until the next scene
    // has replaced it.
    void play_stage(int _removed, int _total, bool _ultra_bad = false) {
        reach_play_state();
        const int step_before = controller()->m_game_state >= 0 ? game::persistent_data::get()->m_seq : 0;
        // Entry 1 of the current level sequence names the stage scene; the ailments are created
        // there, beside the base scene.
        engine::scene* stage = m_rt->find_scene(help_lib::get_level_sequence().at(1));
        ASSERT_NE(stage, nullptr);
        for (int i = 0; i < _total; ++i) {
            game_object* a = game_object::create("ailment_" + std::to_string(i), stage);
            // Registered while still active and switched off afterwards, so that the controller
            // sees it as removed: play_stage(5, 8) switches off 0 to 4 and scores 5 of 8.
            controller()->register_ailment(a);
            if (i < _removed) a->set_active(false);
        }
        // Has to be set before the stage ends, because the flag changes what is recorded for it.
        controller()->m_ultra_bad = _ultra_bad;
        controller()->fade_out_to_next_level();
        // The progress is written in the frame whose end loads the next scene.
        ASSERT_GT(step_until([&] { return saved_step() == step_before + 1; }, 1000), 0) << "the stage never ended";
    }
    // Levels count from 0 here, so level one is "prog0"; the row holds {removed, total}.
    std::vector<int> level_row(int _level) const {
        return read_progress()["prog" + std::to_string(_level)].get<std::vector<int>>();
    }
};

TEST_F(level_stages, ABaseSceneAloneLoadsItsStageAndTheScanResultSceneThenFadesInForFiveSeconds) {
    write_progress(2);
    start_base_scene();
    step();
    EXPECT_EQ(controller()->m_game_state, level_controller::c_wait_for_scene_load);
    // The stage and scan result scenes arrive over several frames, so the state is polled for up
    // to 20 frames instead of being expected at once.
    ASSERT_GT(step_until([this] { return controller()->m_game_state == level_controller::c_fade_in_state; }, 20), 0);
    EXPECT_TRUE(m_log.has_out("scene loaded"));
    EXPECT_EQ(scene_names(), (std::vector<std::string>{"level_base_scene", "level_1_1_scene", "scan_result_scene"}));

    // The fade runs from the moment the base scene opened.
    const double fade_start = game::fade_from_black_graphic::get()->m_time;
    reach_play_state();
    EXPECT_NEAR(engine::clock::time_precise() - fade_start, level_controller::c_fade_in_time, 1.5 / 60.0);
    EXPECT_FALSE(game::fade_from_black_graphic::get()->object().active_self()) << "the finished fade is put away";
}

// With another scene already open the controller skips the wait state and is fading in after one
// step. The ten further steps would expose a late load, which would raise the scene count above
// two.
TEST_F(level_stages, ABaseSceneLoadedBesideAnotherNeedsNoSceneLoad) {
    write_progress(2);
    ASSERT_NE(m_rt->load_scene_now("flow_test_stage_scene"), nullptr);
    ASSERT_NE(m_rt->load_scene_now("level_base_scene", engine::load_mode::additive), nullptr);
    step();
    EXPECT_TRUE(m_log.has_out("no scene load needed"));
    EXPECT_EQ(controller()->m_game_state, level_controller::c_fade_in_state);
    step(10);
    EXPECT_EQ(m_rt->scene_count(), 2) << "nothing more is loaded";
}

TEST_F(level_stages, ThreeStagesOfLevelOneAddUpInItsRowAndStepFiveGoesThroughTheLoadingScreen) {
    write_progress(2);
    start_base_scene();

    play_stage(5, 8);
    EXPECT_EQ(level_row(0), (std::vector<int>{5, 8}));
    // Stage 1_1 leads straight to the next stage's base scene, which loads 1_2 beside itself.
    EXPECT_EQ(scene_names(), std::vector<std::string>{"level_base_scene"});
    ASSERT_GT(step_until([this] { return m_rt->scene_count() == 3; }, 20), 0);
    EXPECT_EQ(scene_names(), (std::vector<std::string>{"level_base_scene", "level_1_2_scene", "scan_result_scene"}));

    play_stage(6, 6);
    play_stage(7, 10);
    // The row sums all three stages: 5 + 6 + 7 = 18 removed and 8 + 6 + 10 = 24 in total, while
    // the step goes from 2 to 5.
    EXPECT_EQ(level_row(0), (std::vector<int>{18, 24}));
    EXPECT_EQ(saved_step(), 5);
    EXPECT_EQ(scene_names(), std::vector<std::string>{"loading_screen_scene"}) << "step 5 is not a base-scene row";
}

TEST_F(level_stages, AStageWhoseShellDiedRecordsMinusOneAndTheLaterStagesAddToIt) {
    write_progress(7, {{0, 0}, {4, 9}});
    start_base_scene();
    play_stage(3, 4, true);
    // The earlier 4 and this stage's 3 are both dropped for -1, but the total grows from 9 to 13.
    // The next stage adds to that -1: -1 + 2 = 1 and 13 + 2 = 15.
    EXPECT_EQ(level_row(1), (std::vector<int>{-1, 13})) << "-1 whatever was removed; the total still adds up";
    play_stage(2, 2);
    EXPECT_EQ(level_row(1), (std::vector<int>{1, 15}));
}

TEST_F(level_stages, AilmentsThatAreInactiveOrDestroyedCountAsRemoved) {
    write_progress(2);
    start_base_scene();
    reach_play_state();
    engine::scene* stage = m_rt->find_scene("level_1_1_scene");
    game_object* parent = game_object::create("pocket", stage);
    game_object* inside = game_object::create_child("polyp_in_pocket", *parent);
    game_object* destroyed = game_object::create("gib", stage);
    game_object* present = game_object::create("coin", stage);
    // Five calls leave three entries, as the second "coin" and the null are ignored.
    for (game_object* a : {inside, destroyed, present, present, static_cast<game_object*>(nullptr)})
        controller()->register_ailment(a);
    EXPECT_EQ(controller()->count_total_ailments(), 3) << "repeats and null are not added";

    // Switches off only the parent, so the polyp must be counted by its state in the hierarchy and
    // not by its own flag.
    parent->set_active(false);
    // Unregistering does not shrink the total: it stays 3, and the object counts as removed along
    // with the polyp, which makes 2.
    controller()->unregister_ailment(destroyed);
    engine::destroy(destroyed);
    step();
    EXPECT_EQ(controller()->count_removed_ailments(), 2);
    EXPECT_EQ(controller()->count_total_ailments(), 3);
}

TEST_F(level_stages, ASecondFadeOutSetsTheBlackDelayAgainWithoutRestartingTheFade) {
    write_progress(2);
    start_base_scene();
    reach_play_state();
    controller()->fade_out_to_next_level();
    game::fade_to_black_graphic* fade = game::fade_to_black_graphic::get();
    ASSERT_NE(fade, nullptr);
    step();
    // Noted one step after the call, so that it holds the start time of the running fade for the
    // comparison below.
    const double fade_started = fade->m_time;
    ASSERT_GT(step_until([&] { return fade->m_is_finished; }, 400), 0);
    // The 2 s of black begin when the fade finishes, so 1.5 s later 0.5 s is left on the timer.
    step_seconds(1.5f);
    EXPECT_NEAR(controller()->m_timer, 0.5f, 0.05f);

    controller()->fade_out_to_next_level();
    EXPECT_FLOAT_EQ(controller()->m_timer, level_controller::c_black_time);
    EXPECT_EQ(controller()->m_game_state, level_controller::c_fade_out_state);
    step();
    EXPECT_EQ(fade->m_time, fade_started) << "the running fade goes on";
    EXPECT_TRUE(fade->m_is_finished);
    // The stage now ends 2 s after the second call, not 0.5 s.
    step_seconds(1.0f);
    EXPECT_EQ(read_progress()["seq"].get<int>(), 2);
    step_seconds(1.1f);
    EXPECT_EQ(read_progress()["seq"].get<int>(), 3);
}

TEST_F(level_stages, TheEndOfAStageTakesFourAndAHalfSecondsOfFadeAndTwoOfBlack) {
    write_progress(2);
    start_base_scene();
    reach_play_state();
    const double start = engine::clock::time_precise();
    controller()->fade_out_to_next_level();
    ASSERT_GT(step_until([&] { return read_progress()["seq"].get<int>() == 3; }, 1000), 0);
    // 4.5 s of fade plus 2 s of black, with three frames of tolerance for the steps between the
    // states.
    EXPECT_NEAR(engine::clock::time_precise() - start, 6.5, 3.0 / 60.0);
}

}  // namespace
}  // namespace flow_test
