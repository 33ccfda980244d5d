// The things whose fate ends a stage, in a stage played through the base scene: which ends call
// the controller's end-of-stage fade, the shell's blast, and that no stage is ended twice.
#include "flow/flow_fixture.h"

#include "creatures/pearl.h"
#include "creatures/shell.h"
#include "creatures/tubby_end.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/physics.h"
#include "menus/flash_ui.h"
#include "persistence/help_lib_level.h"
#include "persistence/help_lib_options.h"
#include "things/thing.h"

namespace flow_test {
namespace {

using engine::game_object;
namespace help_lib = game::help_lib;

class stage_enders : public stage_fixture {
protected:
    // The stand-in stage of step `_seq` gets `_objects` (JSON object descriptions) beside the
    // test stage's own; the base scene is then played to the play state.
    void play_stage_with(int _seq, const std::vector<std::string>& _objects) {
        const std::string name = help_lib::s_level_sequence.at(size_t(_seq)).at(1);
        engine::resources::register_generator<engine::scene_source>("scenes/" + name, [_objects] {
            auto s = std::make_shared<engine::scene_source>();
            if (auto text = engine::resources::load_text("scenes/flow_test_stage_scene")) s->doc = nlohmann::ordered_json::parse(*text);
            // The clip and template tables the base scene's things use.
            s->doc["objects"].push_back(nlohmann::ordered_json::parse(
                R"({"name": "stage_tables", "components": [{"type": "sound_clips"}, {"type": "particle_fx"},
                    {"type": "gameplay_gameobjects"}, {"type": "gameplay_physics_materials"}]})"));
            for (const std::string& o : _objects) s->doc["objects"].push_back(nlohmann::ordered_json::parse(o));
            return s;
        });
        write_progress(_seq);
        start_base_scene();
        reach_play_state();
        m_stage_name = name;
    }
    // A root of the stage, active or not (the tubby's remains hide themselves).
    template <class T>
    T* find(const std::string& _name) {
        engine::scene* stage = m_rt->find_scene(m_stage_name);
        game_object* o = stage ? stage->find_root(_name) : nullptr;
        return o ? o->get_component<T>() : nullptr;
    }
    bool fading_out() const { return controller()->m_game_state == level_controller::c_fade_out_state; }
    // Marks the controller's black delay (which only runs once the fade is black): a later call
    // of the end-of-stage fade sets it again. The mark is taken off after the look.
    void mark_end_call() { controller()->m_timer = 123.0f; }
    bool called_again() const {
        const bool again = controller()->m_timer != 123.0f;
        controller()->m_timer = level_controller::c_black_time;
        return again;
    }

    std::string m_stage_name;
};

// Inside the test stage's tube, by its third waypoint; loose things drop to its floor.
std::string thing_at(const std::string& _template, const std::string& _name, float) {
    return "{ \"template\": \"" + _template + "\", \"name\": \"" + _name + "\", \"position\": [0.67, 0.3, 3.9] }";
}

struct flush_case {
    const char* templ;
    const char* name;
    bool ends;
};

TEST_F(stage_enders, WashingAwayThePearlRingShellOrTubbyRemainsEndsTheStageOnceAndNothingElseDoes) {
    const std::vector<flush_case> cases = {
        {"things/pearl", "pearl", true},         {"things/ring", "ring", true},
        {"things/shotgun_shell", "shotgun_shell", true}, {"things/tubby_gib", "tubby_gib", true},
        {"things/coin", "coin", false},          {"things/fish", "fish", false},
        {"things/worm", "worm", false},
    };
    for (const flush_case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        play_stage_with(2, {thing_at(c.templ, c.name, 4.0f)});
        auto* t = find<game::thing>(c.name);
        ASSERT_NE(t, nullptr);
        // The tubby's remains hide when they first settle; shown again, they can be washed away.
        t->object().set_active(true);
        t->start_flush();
        step();
        t->on_flush_completion();
        EXPECT_FALSE(t->object().active_self());
        EXPECT_EQ(fading_out(), c.ends);
        if (!c.ends) continue;
        EXPECT_FALSE(controller()->m_ultra_bad);
        mark_end_call();
        step(60);
        EXPECT_FALSE(called_again());
    }
}

TEST_F(stage_enders, FlushingTheRingAwayEndsTheStageAndTheNextSceneLoads) {
    play_stage_with(2, {thing_at("things/ring", "ring", 4.0f)});
    auto* r = find<game::ring>("ring");
    ASSERT_NE(r, nullptr);
    r->start_flush();
    // Washed down the tube until it is far enough behind the probe.
    ASSERT_GT(step_until([&] { return !r->object().active_self(); }, 1200), 0) << "the ring was never washed away";
    EXPECT_TRUE(fading_out());
    ASSERT_GT(step_until([&] { return read_progress()["seq"].get<int>() == 3; }, 1000), 0);
    ASSERT_GT(step_until([this] { return m_rt->scene_count() == 3; }, 30), 0);
    EXPECT_EQ(scene_names(), (std::vector<std::string>{"level_base_scene", help_lib::s_level_sequence.at(3).at(1),
                                                       "scan_result_scene"}));
}

TEST_F(stage_enders, DrillingTheShellBlowsItUpFreezesThePlayAndEndsTheStageThreeSecondsLaterAsMinusOne) {
    play_stage_with(7, {thing_at("things/shotgun_shell", "shotgun_shell", 4.0f)});
    auto* s = find<game::shell>("shotgun_shell");
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->m_hp, 0.3f, 1e-6f);
    ASSERT_NE(s->m_audio, nullptr);
    EXPECT_NE(s->m_audio->clip(), nullptr) << "the blast clip of the table";
    // The cutter's contact: a frame's time off each frame, and the death when it is used up.
    int frames_drilled = 0;
    while (!s->do_damage()) {
        step();
        ++frames_drilled;
        ASSERT_LT(frames_drilled, 60);
    }
    EXPECT_NEAR(float(frames_drilled + 1) / 60.0f, 0.3f, 1.5f / 60.0f);
    s->on_death();
    EXPECT_TRUE(s->m_audio->is_playing());
    EXPECT_NEAR(s->m_audio->volume(), help_lib::get_sound_volume() * 0.9f, 1e-6f);
    ASSERT_NE(game::flash_ui::get(), nullptr);
    EXPECT_TRUE(game::flash_ui::get()->object().active_self());
    EXPECT_TRUE(controller()->m_ultra_bad);
    EXPECT_EQ(controller()->m_game_state, level_controller::c_wait_state);
    // A second death or a late flush do nothing more.
    s->on_death();
    s->on_flush_completion();
    const float died = engine::clock::time();
    ASSERT_GT(step_until([this] { return fading_out(); }, 400), 0);
    EXPECT_NEAR(engine::clock::time() - died, 3.0f, 1.5f / 60.0f);
    mark_end_call();
    step(60);
    EXPECT_FALSE(called_again());
    ASSERT_GT(step_until([&] { return read_progress()["seq"].get<int>() == 8; }, 1000), 0);
    EXPECT_EQ(read_progress()["prog1"][0].get<int>(), -1);
}

TEST_F(stage_enders, TheTubbyBurstingDoesNotEndTheStageItsRemainsDo) {
    play_stage_with(2, {thing_at("things/tubby_gib", "tubby_gib", 4.0f),
                        "{ \"template\": \"things/tubby\", \"name\": \"tubby\", \"position\": [1.42, 0.6, 5.7], "
                        "\"components\": [ { \"type\": \"tubby_end\", \"m_tubby_gib\": \"/tubby_gib\" } ] }"});
    auto* tubby = find<game::tubby_end>("tubby");
    ASSERT_NE(tubby, nullptr);
    game_object* gib = tubby->m_tubby_gib;
    ASSERT_NE(gib, nullptr);
    // The remains drop, settle within two seconds of the stage's start and hide.
    ASSERT_GT(step_until([&] { return !gib->active_self(); }, 200), 0) << "the remains never hid";
    EXPECT_TRUE(gib->get_component<game::tubby_gib>()->m_has_started);
    tubby->gib_and_explode(tubby->get_transform().position());
    step();
    EXPECT_TRUE(gib->active_self());
    EXPECT_FALSE(fading_out());
    auto* g = gib->get_component<game::tubby_gib>();
    g->start_flush();
    step(30);
    EXPECT_TRUE(gib->active_self()) << "shown again, they do not hide a second time";
    g->on_flush_completion();
    EXPECT_TRUE(fading_out());
}

}  // namespace
}  // namespace flow_test
