/*
 * Checks which callbacks components and systems receive, and in what order, through creation,
 * activation, frames and destruction. The recorders append "name:callback" lines to one shared
 * log; a test clears it, steps the runtime and compares either one object's lines or the whole
 * log. Since the log outlives a test, the fixture empties it during set-up. Frames made by
 * frames() last 1/60 s and a physics step 0.02 s, so the first such frame holds no fixed_update
 * and the second holds one.
 */
#include <algorithm>
#include <utility>

#include "engine/clock.h"
#include "engine/registry.h"
#include "recorder.h"
#include "test_support.h"

using namespace engine;
using test_support::call_log;
using test_support::early_recorder;
using test_support::recorder;

namespace {

// Adds an empty log and a per-object view of it to the headless fixture, which supplies the
// runtime and the scene.
class LifeCycle : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        // Cleared after the base set-up, so that neither an earlier test nor the set-up itself
        // leaves lines behind.
        call_log().clear();
    }
    std::vector<std::string> calls_of(const std::string& who) {
        std::vector<std::string> out;
        // The colon is part of the prefix, so asking for "a" does not also return lines of an
        // object named "ab".
        for (const auto& l : call_log())
            if (l.rfind(who + ":", 0) == 0) out.push_back(l.substr(who.size() + 1));
        return out;
    }
};

TEST_F(LifeCycle, AwakeAndEnableRunAtCreationThenStartBeforeFirstUpdate) {
    game_object* o = make("a");
    o->add_component<recorder>();
    EXPECT_EQ(calls_of("a"), (std::vector<std::string>{"awake", "on_enable"}));
    rt().step_frame(1.0f / 60.0f);
    // No fixed_update appears: 1/60 s is about 0.0167 s, short of the 0.02 s physics step.
    EXPECT_EQ(calls_of("a"), (std::vector<std::string>{"awake", "on_enable", "start", "update", "late_update"}));
}

TEST_F(LifeCycle, StartRunsBeforeFirstPhysicsStep) {
    game_object* o = make("a");
    o->add_component<recorder>();
    call_log().clear();
    rt().step_frame(0.05f);  // two physics steps of 0.02 s fall in this frame
    EXPECT_EQ(calls_of("a"),
              (std::vector<std::string>{"start", "fixed_update", "fixed_update", "update", "late_update"}));
}

TEST_F(LifeCycle, InactiveObjectWakesOnFirstActivation) {
    game_object* o = make("a");
    o->set_active(false);
    o->add_component<recorder>();
    frames(2);
    // Neither adding the component nor running frames may wake it while its object is inactive.
    EXPECT_TRUE(calls_of("a").empty());
    o->set_active(true);
    // Both calls come from set_active() itself, as no frame has run since; start waits for the
    // next frame.
    EXPECT_EQ(calls_of("a"), (std::vector<std::string>{"awake", "on_enable"}));
}

TEST_F(LifeCycle, DeactivatingParentDisablesChildrenAndStopsTheirUpdates) {
    game_object* p = make("p");
    game_object* c = game_object::create_child("c", *p);
    c->add_component<recorder>();
    frames(1);
    call_log().clear();
    p->set_active(false);
    EXPECT_FALSE(c->active_in_hierarchy());
    // The child's own flag stays set, which is how it comes back with its parent without being
    // activated itself.
    EXPECT_TRUE(c->active_self());
    frames(2);
    EXPECT_EQ(calls_of("c"), (std::vector<std::string>{"on_disable"}));
    p->set_active(true);
    // Waking happens once: coming back gives on_enable without a second awake.
    EXPECT_EQ(calls_of("c"), (std::vector<std::string>{"on_disable", "on_enable"}));
}

TEST_F(LifeCycle, DestructionIsDeferredToTheEndOfTheFrame) {
    game_object* o = make("a");
    auto* r = o->add_component<recorder>();
    frames(1);
    call_log().clear();
    destroy(o);
    // Still there (the frame that asked runs to its end), but no longer found by lookups.
    EXPECT_EQ(m_scene->roots().size(), 1u);
    EXPECT_TRUE(calls_of("a").empty());
    EXPECT_EQ(find_object("a"), nullptr);
    (void)r;
    frames(1);
    // The doomed object takes part in the whole next frame and is removed after late_update. The
    // fixed_update is there because two frames add up to 0.033 s, past the first 0.02 s step.
    EXPECT_EQ(calls_of("a"), (std::vector<std::string>{"fixed_update", "update", "late_update", "on_disable",
                                                        "on_destroy"}));
    EXPECT_TRUE(m_scene->roots().empty());
}

TEST_F(LifeCycle, ExecutionOrderDecidesWhoWakesAndUpdatesFirst) {
    // The late object is listed first, so file order alone would give the opposite result. The
    // order comes from the registrations: -100 for the early recorder, 0 for the plain one.
    const char* text = R"({ "objects": [
        { "name": "late", "components": [ { "type": "test_recorder" } ] },
        { "name": "early", "components": [ { "type": "test_early_recorder" } ] } ] })";
    load_json("order", text);
    frames(1);
    // Gives a line's index in the log, or the log's size when the line is absent.
    auto pos = [&](const std::string& s) {
        return std::find(call_log().begin(), call_log().end(), s) - call_log().begin();
    };
    EXPECT_LT(pos("early:awake"), pos("late:awake"));
    EXPECT_LT(pos("early:update"), pos("late:update"));
}

TEST_F(LifeCycle, ComponentDisableSkipsUpdatesButKeepsTheObjectActive) {
    game_object* o = make("a");
    auto* r = o->add_component<recorder>();
    frames(1);
    call_log().clear();
    // on_disable is logged once by this call; the frame that follows must add nothing.
    r->set_enabled(false);
    frames(1);
    EXPECT_EQ(calls_of("a"), (std::vector<std::string>{"on_disable"}));
    EXPECT_TRUE(o->active_in_hierarchy());
}

// Time seen by the callbacks.
class time_probe : public component {
public:
    // Both lists are filled from the same two clock calls, which answer with the physics time and
    // step inside fixed_update() and with the frame's inside update().
    std::vector<std::pair<float, float>> fixed, frame;  // (time, delta)
    void fixed_update() override { fixed.emplace_back(clock::time(), clock::delta_time()); }
    void update() override { frame.emplace_back(clock::time(), clock::delta_time()); }
};
const component_registrar<time_probe> s_time_probe{"test_time_probe", 0};

// The frame's steps in order, with the systems' hooks among the components' callbacks; systems
// that share a step run in slot order, not in the order they were added.
TEST_F(LifeCycle, OneFrameRunsItsStepsInOrderAndSystemsInSlotOrder) {
    // Added as audio, ui, platform, while the expected log has platform, ui, audio in each step.
    rt().add_system(std::make_unique<test_support::recording_system>("audio", system_slot::audio));
    rt().add_system(std::make_unique<test_support::recording_system>("ui", system_slot::ui));
    rt().add_system(std::make_unique<test_support::recording_system>("platform", system_slot::platform));
    make("c")->add_component<recorder>();
    // Drops the awake and on_enable lines that adding the component has just logged.
    call_log().clear();
    // One frame of exactly one physics step.
    rt().step_frame(0.02f);
    const std::vector<std::string> expected{
        "platform:begin_frame", "ui:begin_frame", "audio:begin_frame",
        "c:start", "c:fixed_update", "platform:fixed_step", "ui:fixed_step", "audio:fixed_step",
        "c:update",
        "platform:animate", "ui:animate", "audio:animate",
        "c:late_update",
        "platform:ui_events", "ui:ui_events", "audio:ui_events",
        "platform:mix_audio", "ui:mix_audio", "audio:mix_audio",
        "platform:render", "ui:render", "audio:render",
        "platform:end_frame", "ui:end_frame", "audio:end_frame"};
    // The whole log is compared, not one object's lines, because the interleaving of systems and
    // components is the point here.
    EXPECT_EQ(call_log(), expected);
}

// Makes two objects from its first update(): one with an ordinary recorder, one with an early one.
class spawner : public component {
public:
    // Must be set before the first update(), which creates the objects in this scene.
    scene* m_scene = nullptr;
    bool m_done = false;
    void update() override {
        // exchange() returns the old flag and sets it in one go, so the first call passes and
        // later ones return here.
        if (std::exchange(m_done, true)) return;
        call_log().push_back("spawn");
        game_object::create("late_one", m_scene)->add_component<recorder>();
        game_object::create("early_one", m_scene)->add_component<early_recorder>();
    }
};
component_registrar<spawner> s_spawner_reg{"test_spawner", 0};

// Components added during a frame wake at once, take no part in the walks already under way,
// and join the next frame's in execution order among the older ones.
TEST_F(LifeCycle, ComponentsAddedMidFrameJoinTheNextFrameInExecutionOrder) {
    make("old")->add_component<recorder>();
    make("spawner")->add_component<spawner>()->m_scene = m_scene;
    call_log().clear();
    frames(1);
    // The new objects get awake and on_enable in the middle of the update walk, but no start,
    // update or late_update in this frame. The old object's late_update still follows.
    std::vector<std::string> expected{"old:start", "old:update", "spawn",
                                      "late_one:awake", "late_one:on_enable",
                                      "early_one:awake", "early_one:on_enable", "old:late_update"};
    EXPECT_EQ(call_log(), expected);
    call_log().clear();
    frames(1);
    // The second frame holds the first physics step.
    expected = {"early_one:start", "late_one:start",
                "early_one:fixed_update", "old:fixed_update", "late_one:fixed_update",
                "early_one:update", "old:update", "late_one:update",
                "early_one:late_update", "old:late_update", "late_one:late_update"};
    // The early one precedes the older object by its order of -100; the late one shares order 0
    // with the old object and comes after it. The old object has no start line, having started a
    // frame before.
    EXPECT_EQ(call_log(), expected);
}

// Destruction and scene loads come before the end-of-frame tools, which see the frame's result.
TEST_F(LifeCycle, EndOfFrameToolsRunAfterTheDeferredDestructions) {
    rt().add_system(std::make_unique<test_support::recording_system>("dumps", system_slot::scene_dumps));
    auto* r = make("doomed")->add_component<recorder>();
    frames(1);
    call_log().clear();
    destroy(&r->object());
    frames(1);
    const auto& log = call_log();
    const auto destroyed = std::find(log.begin(), log.end(), "doomed:on_destroy");
    const auto tool = std::find(log.begin(), log.end(), "dumps:end_frame");
    // Both lines must exist before their positions are compared, since end() would make the
    // comparison meaningless.
    ASSERT_NE(destroyed, log.end());
    ASSERT_NE(tool, log.end());
    EXPECT_LT(destroyed, tool);
}

TEST_F(LifeCycle, FixedUpdateSeesFixedTimeAndStep) {
    auto* p = make("t")->add_component<time_probe>();
    // Six frames of 0.03 s do not line up with the steps: the first frame holds one step, the
    // second two, and so on.
    for (int i = 0; i < 6; ++i) rt().step_frame(0.03f);
    ASSERT_FALSE(p->fixed.empty());
    for (size_t i = 0; i < p->fixed.size(); ++i) {
        EXPECT_FLOAT_EQ(p->fixed[i].second, 0.02f);
        // The time is already advanced when the callback runs, so the first step sees 0.02 and not
        // 0.
        EXPECT_NEAR(p->fixed[i].first, 0.02f * float(i + 1), 1e-5f);
    }
    // 0.18 s of frames hold 9 steps of 0.02 s.
    EXPECT_EQ(p->fixed.size(), 9u);
    EXPECT_NEAR(p->frame.back().first, 0.18f, 1e-5f);
    EXPECT_FLOAT_EQ(p->frame.back().second, 0.03f);
}

TEST_F(LifeCycle, FrameTimeIsCappedAtAThirdOfASecond) {
    auto* p = make("t")->add_component<time_probe>();
    rt().step_frame(2.0f);
    ASSERT_EQ(p->frame.size(), 1u);
    EXPECT_FLOAT_EQ(p->frame[0].second, 1.0f / 3.0f);
    // 16 steps cover 0.32 s; the remaining 0.013 s is less than a step.
    EXPECT_EQ(p->fixed.size(), 16u);  // 0.3333 s / 0.02 s
}

}  // namespace
