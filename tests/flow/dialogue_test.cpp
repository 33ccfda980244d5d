// The dialogue stepper on its own: the gap before each line, the wait before it can be dismissed,
// the advance flag and the end.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "flow/dialogue_updater.h"
#include "test_support.h"

namespace {

class dialogue : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        engine::game_object* o = make("text");
        o->add_component<engine::rect_transform>();
        m_label = o->add_component<engine::text_label>();
        m_label->set_text("left over");
        frames(1);
    }
    // One frame of 1/60 s, then one step of the dialogue with this frame's press.
    void step(game::dialogue_updater& _d, bool _press = false) {
        rt().step_frame(1.0f / 60.0f);
        _d.on_update(m_label, _press);
    }
    void steps(game::dialogue_updater& _d, int _n) {
        for (int i = 0; i < _n; ++i) step(_d);
    }
    engine::text_label* m_label = nullptr;
};

TEST_F(dialogue, EachLineShowsHalfASecondAfterThePreviousOneWasDismissed) {
    game::dialogue_updater d({"first", "second"}, 0);
    steps(d, 29);
    EXPECT_EQ(d.m_state, 0);
    EXPECT_EQ(m_label->text(), "left over");
    steps(d, 1);
    EXPECT_EQ(m_label->text(), "first");
    EXPECT_EQ(d.m_index, 1);
    EXPECT_EQ(d.m_state, 1);

    steps(d, 95);
    step(d, true);
    EXPECT_TRUE(d.m_on_next_dialogue);
    EXPECT_EQ(m_label->text(), "");
    EXPECT_FLOAT_EQ(d.m_wait_t, 0.0f);
    // The flag lasts only for the update in which the player advanced.
    step(d);
    EXPECT_FALSE(d.m_on_next_dialogue);
    steps(d, 28);
    EXPECT_EQ(m_label->text(), "");
    step(d);
    EXPECT_EQ(m_label->text(), "second");
}

TEST_F(dialogue, PressesBeforeOneAndAHalfSecondsAreIgnored) {
    game::dialogue_updater d({"only"}, 0);
    steps(d, 30);
    ASSERT_EQ(m_label->text(), "only");
    // Pressing on every frame of the first 1.45 s changes nothing.
    for (int i = 0; i < 87; ++i) {
        step(d, true);
        ASSERT_EQ(d.m_state, 1) << "frame " << i;
        ASSERT_FALSE(d.m_on_next_dialogue);
    }
    EXPECT_GT(d.m_wait_t, 0.9f);
    EXPECT_LT(d.m_wait_t, 1.0f);
    steps(d, 4);
    EXPECT_FLOAT_EQ(d.m_wait_t, 1.0f);
    step(d, true);
    EXPECT_TRUE(d.m_on_next_dialogue);
    EXPECT_EQ(d.m_state, 0);
}

TEST_F(dialogue, AfterTheLastLineTheDialogueIsFinishedAndStaysSo) {
    game::dialogue_updater d({"a"}, 0);
    steps(d, 30);
    steps(d, 91);
    step(d, true);
    EXPECT_FALSE(d.is_finished());
    steps(d, 30);
    EXPECT_TRUE(d.is_finished());
    EXPECT_EQ(m_label->text(), "");
    step(d, true);
    steps(d, 60);
    EXPECT_TRUE(d.is_finished());
    EXPECT_FALSE(d.m_on_next_dialogue);
    EXPECT_EQ(d.m_index, 1);
}

TEST_F(dialogue, NoLinesOrAStartPastTheEndFinishesAfterTheFirstGap) {
    for (int start : {0, 3}) {
        game::dialogue_updater d(start ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{}, start);
        steps(d, 30);
        EXPECT_TRUE(d.is_finished()) << start;
        EXPECT_EQ(m_label->text(), "left over");
    }
}

}  // namespace
