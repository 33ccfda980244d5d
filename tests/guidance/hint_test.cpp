// The first stage's hint chain and the second stage's timed hints.
#include <string>

#include "engine/clock.h"
#include "engine/ui.h"
#include "guidance/hint_1_2_trigger.h"
#include "guidance/hint_manager.h"
#include "guidance/hint_ui_level_1_1.h"
#include "guidance/hint_ui_level_1_2.h"
#include "guidance_fixture.h"

namespace guidance_test {

using game::hint_manager;
using game::hint_ui_base;

// Sets up the manager, four panels and one trigger at z 5, then plays the part of the game by
// calling the manager as tasks are done. Indices 0 to 3 stand for scan, cut, laser and flush.
// Calls made before the probe reaches the trigger have no effect, and a panel marked m_is_used is
// not shown again.
class hint_chain : public guidance_fixture {
protected:
    void SetUp() override {
        guidance_fixture::SetUp();
        std::string o = R"(, { "name": "hint_manager", "components": [ { "type": "hint_manager" } ] })";
        // The word in a panel's name is what selects its hint, so these four must stay words that
        // index_from_name knows. Each piece starts with a comma because load_stage appends the
        // text after the probe object.
        for (const char* word : {"scan", "cut", "laser", "flush"})
            o += R"(, { "template": "templates/guidance/hint_panel", "name": "hint_ui_)" + std::string(word) +
                 R"(", "components": [ { "type": "hint_ui_level_1_1" } ] })";
        o += trigger("hint_trigger", 5.0f, "hint_trigger");
        load_stage(o);
        m_hints = hint_manager::get();
        ASSERT_NE(m_hints, nullptr);
        ASSERT_EQ(m_hints->m_ui_array.size(), 4u);
    }
    // Searches by m_index, so the tests do not depend on the order of m_ui_array. It gives null
    // for an index no panel has; alpha() and visible() count on 0 to 3 being found.
    hint_ui_base* panel(int _index) const {
        for (hint_ui_base* ui : m_hints->m_ui_array)
            if (ui->m_index == _index) return ui;
        return nullptr;
    }
    float alpha(int _index) const {
        hint_ui_base* ui = panel(_index);
        // A hidden panel counts as 0 whatever alpha its canvas group still holds.
        return ui->is_visible() ? ui->m_canvas_grp->alpha() : 0.0f;
    }
    // Which hints are visible, as their indices ("0", "12", "").
    std::string visible() const {
        std::string s;
        for (int i = 0; i < 4; ++i)
            if (panel(i)->is_visible()) s += char('0' + i);
        return s;
    }

    hint_manager* m_hints = nullptr;
};

TEST_F(hint_chain, PanelsTakeTheirHintFromTheirNamesAndStartHidden) {
    for (int i = 0; i < 4; ++i) ASSERT_NE(panel(i), nullptr) << i;
    EXPECT_EQ(visible(), "");
    // The word is found even with a suffix after it, and a name without a known word gives -1.
    EXPECT_EQ(game::hint_ui_level_1_1::index_from_name("hint_ui_flush_2"), 3);
    EXPECT_EQ(game::hint_ui_level_1_1::index_from_name("hint_ui"), -1);
}

TEST_F(hint_chain, NothingIsShownOrRetiredBeforeTheProbeReachesTheTrigger) {
    // A cut and a burn done early: their calls come to nothing.
    m_hints->hint_is_used(1);
    m_hints->show_ui(2);
    m_hints->hint_is_used(2);
    m_hints->show_ui(3);
    frames(2);
    EXPECT_EQ(visible(), "");
    // A flag set this early would retire the hint before the player ever saw it.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(panel(i)->m_is_used) << i;

    move_probe(5.0f);
    EXPECT_FALSE(engine::find_object("hint_trigger")) << "the trigger leaves play";
    EXPECT_EQ(visible(), "0") << "the chain starts with the scan hint";
    run_seconds(0.3f);
    EXPECT_FLOAT_EQ(alpha(0), 1.0f) << "a quarter second fades it in";
    EXPECT_EQ(panel(0)->m_text->text(), strings().m_hints[0][0]);
}

TEST_F(hint_chain, EachHintWaitsForItsTaskAndTheNextFollows) {
    move_probe(5.0f);
    run_seconds(0.5f);
    // The scan completes: the scan hint fades out and hides.
    m_hints->hide_visible_uis(0);
    run_seconds(0.3f);
    EXPECT_EQ(visible(), "");
    // The polyp's card is dismissed: the cut hint.
    m_hints->show_ui(1);
    run_seconds(0.5f);
    EXPECT_EQ(visible(), "1");
    EXPECT_EQ(panel(1)->m_text->text(), strings().m_hints[0][1]);
    // The cut bursts a polyp while the cut hint shows: it fades out, the laser waits a second.
    m_hints->hint_is_used(1);
    m_hints->show_ui(2);
    EXPECT_TRUE(panel(2)->m_use_delay);
    // Half a second outlasts the cut hint's quarter second fade but not the laser hint's one
    // second wait. A waiting panel already counts as visible, so only its alpha shows that it has
    // not appeared yet.
    run_seconds(0.5f);
    EXPECT_EQ(visible(), "2") << "the cut hint faded out";
    EXPECT_FLOAT_EQ(alpha(2), 0.0f) << "the laser hint waits out its second";
    // This makes 1.5 seconds since show_ui(2), past the one second wait and the quarter second
    // fade that end at 1.25.
    run_seconds(1.0f);
    EXPECT_FLOAT_EQ(alpha(2), 1.0f);
    // A retired hint is never shown again.
    m_hints->show_ui(1);
    frames(1);
    EXPECT_FALSE(panel(1)->is_visible());
    // The laser cauterises: the flush hint.
    m_hints->hint_is_used(2);
    m_hints->show_ui(3);
    run_seconds(1.5f);
    EXPECT_EQ(visible(), "3");
    // Only the third flush retires it.
    m_hints->on_flush();
    m_hints->on_flush();
    // Twice the fade time, so a hint retired too early, on the second flush, would be gone by the
    // check.
    run_seconds(0.5f);
    EXPECT_EQ(visible(), "3");
    EXPECT_FALSE(panel(3)->m_is_used);
    m_hints->on_flush();
    EXPECT_TRUE(panel(3)->m_is_used);
    // The flag is set within the third on_flush call, but the panel needs its fade before it is
    // hidden.
    run_seconds(0.3f);
    EXPECT_EQ(visible(), "");
}

// One trigger at z 5 runs three hints through a single panel. The trigger holds the panel and the
// time the current hint was shown; the panel holds the index, text and alpha that the tests read.
class hints_1_2 : public guidance_fixture {
protected:
    void SetUp() override {
        guidance_fixture::SetUp();
        load_stage(R"(, { "template": "templates/guidance/hint_panel", "name": "hint_ui_level_1_2",
                          "components": [ { "type": "hint_ui_level_1_2" } ] })" +
                   trigger("hint_1_2_trigger", 5.0f, "hint_1_2_trigger"));
        m_trigger = engine::find_object("hint_1_2_trigger")->get_component<game::hint_1_2_trigger>();
        ASSERT_NE(m_trigger, nullptr);
        m_ui = m_trigger->m_ui;
        ASSERT_NE(m_ui, nullptr);
    }
    game::hint_1_2_trigger* m_trigger = nullptr;
    game::hint_ui_level_1_2* m_ui = nullptr;
};

TEST_F(hints_1_2, TheThreeHintsShowInTurnForSevenSecondsEach) {
    EXPECT_FALSE(m_ui->is_visible());
    move_probe(5.0f);
    const float entered = engine::clock::time();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(m_ui->is_visible());
        EXPECT_EQ(m_ui->m_index, i);
        EXPECT_EQ(m_ui->m_text->text(), strings().m_hints_1_2[0][i]);
        // Copied because the trigger overwrites m_start_time when the next hint starts, which
        // happens before this round ends.
        const float shown_at = m_trigger->m_start_time;
        // Stops at the first frame on or after the given time since the hint was shown. The times
        // are measured from shown_at, so overshoot does not add up from one call to the next.
        auto run_until = [&](float _since_shown) {
            while (engine::clock::time() - shown_at < _since_shown) frames(1);
        };
        // One second's pause, then it is there until seven seconds have passed.
        run_until(0.9f);
        EXPECT_FLOAT_EQ(m_ui->m_canvas_grp->alpha(), 0.0f);
        run_until(1.4f);
        EXPECT_FLOAT_EQ(m_ui->m_canvas_grp->alpha(), 1.0f);
        run_until(6.9f);
        EXPECT_FLOAT_EQ(m_ui->m_canvas_grp->alpha(), 1.0f) << "still shown just before seven seconds";
        // Past seven seconds it fades out, and the next follows once it is gone.
        run_seconds(0.5f);
        // The round ends about 7.4 seconds after shown_at (6.9 + 0.5), by which time the next hint
        // must have started. The third hint has no successor, so there is no new start time to
        // compare.
        if (i < 2) {
            EXPECT_GT(m_trigger->m_start_time - shown_at, 7.0f);
            EXPECT_LT(m_trigger->m_start_time - shown_at, 7.5f) << "the next hint follows the fade-out";
        }
    }
    EXPECT_FALSE(m_ui->is_visible());
    EXPECT_FALSE(m_trigger->object().active_self()) << "all three shown, the trigger leaves play";
    EXPECT_GT(engine::clock::time() - entered, 21.0f);
}

TEST_F(hints_1_2, TheTriggerFiresOnlyOnce) {
    move_probe(5.0f);
    move_probe(0.0f);
    // Three seconds away keeps the whole test inside the first hint's seven, so index 0 is still
    // due at the end, and a second entry that moved the chain on would show as 1.
    run_seconds(3.0f);
    move_probe(5.0f);
    EXPECT_EQ(m_ui->m_index, 0) << "entering again does not restart or skip";
}

}  // namespace guidance_test
