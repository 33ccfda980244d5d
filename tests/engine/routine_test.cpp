/*
 * Checks when coroutine routines started on a component run, wait, nest and stop. The routines
 * append to the m_steps list of the runner they are given, so a test can tell from the list how
 * far a body got after a number of frames. A routine runs up to its first wait inside
 * start_routine(), and later parts run as frames pass.
 */
#include "engine/clock.h"
#include "engine/routine.h"
#include "recorder.h"
#include "test_support.h"

using namespace engine;

namespace {

class runner : public component {
public:
    std::vector<std::string> m_steps;
};
const component_registrar<runner> s_runner{"test_routine_runner", 0};

// The text is taken by value so that it lives in the coroutine's frame across the wait; a
// reference to the caller's temporary would dangle.
routine wait_then_note(runner* r, float seconds, std::string what) {
    co_await wait_seconds(seconds);
    // Adding 0.5 rounds to the nearest millisecond, so 0.49999 s still notes 500.
    r->m_steps.push_back(what + "@" + std::to_string(int(clock::time() * 1000.0f + 0.5f)));
}

routine frames_then_note(runner* r) {
    r->m_steps.push_back("begin");
    co_await next_frame();
    r->m_steps.push_back("frame1");
    co_await next_frame();
    r->m_steps.push_back("frame2");
}

routine child(runner* r) {
    r->m_steps.push_back("child-begin");
    co_await wait_seconds(0.1f);
    r->m_steps.push_back("child-end");
}

routine grandchild_chain(runner* r) {
    co_await child(r);
    r->m_steps.push_back("middle-after-child");
}

// Waits through two levels, since the awaited routine itself awaits child().
routine parent(runner* r) {
    r->m_steps.push_back("parent-begin");
    co_await grandchild_chain(r);
    r->m_steps.push_back("parent-after");
    co_await next_frame();
    r->m_steps.push_back("parent-end");
}

// Notes one tick when started and one per frame after that, so n frames give n + 1 ticks.
routine forever(runner* r) {
    for (;;) {
        r->m_steps.push_back("tick");
        co_await next_frame();
    }
}

using Routines = test_support::headless_test;

TEST_F(Routines, RunAtOnceToTheFirstSuspensionThenOncePerFrame) {
    auto* r = make("r")->add_component<runner>();
    r->start_routine(frames_then_note(r));
    EXPECT_EQ(r->m_steps, (std::vector<std::string>{"begin"}));
    frames(1);
    EXPECT_EQ(r->m_steps, (std::vector<std::string>{"begin", "frame1"}));
    // Five more frames add just one note, because the body ends after its second wait.
    frames(5);
    EXPECT_EQ(r->m_steps, (std::vector<std::string>{"begin", "frame1", "frame2"}));
}

TEST_F(Routines, WaitSecondsCountsGameTime) {
    auto* r = make("r")->add_component<runner>();
    r->start_routine(wait_then_note(r, 0.5f, "half"));
    // 1/60 s frames: 0.5 s is reached on frame 30 exactly (with float drift tolerated).
    frames(29);
    EXPECT_TRUE(r->m_steps.empty());
    frames(1);
    EXPECT_EQ(r->m_steps, (std::vector<std::string>{"half@500"}));
}

TEST_F(Routines, AwaitingASubRoutineResumesTheCallerWhenItEnds) {
    auto* r = make("r")->add_component<runner>();
    r->start_routine(parent(r));
    EXPECT_EQ(r->m_steps, (std::vector<std::string>{"parent-begin", "child-begin"}));
    frames(6);  // 0.1 s
    // The end of the innermost wait carries through both callers in the same frame, up to the
    // parent's own next_frame().
    EXPECT_EQ(r->m_steps, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "middle-after-child",
                                                    "parent-after"}));
    frames(1);
    EXPECT_EQ(r->m_steps.back(), "parent-end");
}

TEST_F(Routines, StopWhenTheObjectIsDeactivatedOrDestroyed) {
    game_object* a = make("a");
    game_object* b = make("b");
    auto* ra = a->add_component<runner>();
    auto* rb = b->add_component<runner>();
    ra->start_routine(forever(ra));
    rb->start_routine(forever(rb));
    frames(2);
    // One tick from the start and two from the frames.
    EXPECT_EQ(ra->m_steps.size(), 3u);
    a->set_active(false);
    destroy(b);
    frames(3);
    // Read through the deactivated object's runner only, as the other one has been destroyed.
    EXPECT_EQ(ra->m_steps.size(), 3u);
    // Reactivating does not resume a stopped routine.
    a->set_active(true);
    frames(2);
    EXPECT_EQ(ra->m_steps.size(), 3u);
}

TEST_F(Routines, DisablingOnlyTheComponentKeepsThemRunning) {
    auto* r = make("r")->add_component<runner>();
    r->start_routine(forever(r));
    r->set_enabled(false);
    frames(2);
    // The count goes on as if the component were enabled; compare the object's deactivation, which
    // stops its routines.
    EXPECT_EQ(r->m_steps.size(), 3u);
}

TEST_F(Routines, StoppedThroughTheirHandle) {
    auto* r = make("r")->add_component<runner>();
    routine_handle h = r->start_routine(forever(r));
    EXPECT_TRUE(h.running());
    frames(1);
    r->stop_routine(h);
    frames(3);
    EXPECT_EQ(r->m_steps.size(), 2u);
    // The handle can still be asked after the routine has been stopped.
    EXPECT_FALSE(h.running());
}

TEST_F(Routines, RefusedOnAnInactiveObject) {
    test_support::log_capture logs;
    game_object* o = make("r");
    auto* r = o->add_component<runner>();
    o->set_active(false);
    routine_handle h = r->start_routine(forever(r));
    EXPECT_FALSE(h.running());
    // Not even the first tick is noted: calling forever() makes the routine without running its
    // body, and the refused start does not run it either.
    EXPECT_TRUE(r->m_steps.empty());
    EXPECT_TRUE(logs.has_err("inactive"));
}

}  // namespace
