#include <algorithm>

#include "engine/clock.h"
#include "recorder.h"
#include "test_support.h"

using namespace engine;
using test_support::call_log;
using test_support::early_recorder;
using test_support::recorder;

namespace {

class LifeCycle : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        call_log().clear();
    }
    std::vector<std::string> calls_of(const std::string& who) {
        std::vector<std::string> out;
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
    EXPECT_TRUE(calls_of("a").empty());
    o->set_active(true);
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
    EXPECT_TRUE(c->active_self());
    frames(2);
    EXPECT_EQ(calls_of("c"), (std::vector<std::string>{"on_disable"}));
    p->set_active(true);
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
    EXPECT_EQ(calls_of("a"), (std::vector<std::string>{"fixed_update", "update", "late_update", "on_disable",
                                                        "on_destroy"}));
    EXPECT_TRUE(m_scene->roots().empty());
}

TEST_F(LifeCycle, ExecutionOrderDecidesWhoWakesAndUpdatesFirst) {
    const char* text = R"({ "objects": [
        { "name": "late", "components": [ { "type": "test_recorder" } ] },
        { "name": "early", "components": [ { "type": "test_early_recorder" } ] } ] })";
    load_json("order", text);
    frames(1);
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
    r->set_enabled(false);
    frames(1);
    EXPECT_EQ(calls_of("a"), (std::vector<std::string>{"on_disable"}));
    EXPECT_TRUE(o->active_in_hierarchy());
}

// Time seen by the callbacks.
class time_probe : public component {
public:
    std::vector<std::pair<float, float>> fixed, frame;  // (time, delta)
    void fixed_update() override { fixed.emplace_back(clock::time(), clock::delta_time()); }
    void update() override { frame.emplace_back(clock::time(), clock::delta_time()); }
};
const component_registrar<time_probe> s_time_probe{"test_time_probe", 0};

TEST_F(LifeCycle, FixedUpdateSeesFixedTimeAndStep) {
    auto* p = make("t")->add_component<time_probe>();
    for (int i = 0; i < 6; ++i) rt().step_frame(0.03f);
    ASSERT_FALSE(p->fixed.empty());
    for (size_t i = 0; i < p->fixed.size(); ++i) {
        EXPECT_FLOAT_EQ(p->fixed[i].second, 0.02f);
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
    EXPECT_EQ(p->fixed.size(), 16u);  // 0.3333 s / 0.02 s
}

}  // namespace
