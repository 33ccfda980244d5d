// The tutorial panels: one step per trigger, shown once for six seconds, in the panel of the
// devices the player has.
#include <memory>
#include <string>

#include "engine/render.h"
#include "engine/ui.h"
#include "guidance/tutorial_trigger.h"
#include "guidance/tutorial_ui.h"
#include "guidance/tutorial_ui_manager.h"
#include "guidance_fixture.h"
#include "menus/touch_controls.h"

namespace guidance_test {

using game::tutorial_ui;
using game::tutorial_ui_manager;

// Sets up the manager, a keyboard, a gamepad and a touch panel, and four triggers along the
// probe's route. The triggers sleep until begin_play() wakes them; after that, moving the probe
// into one shows its step in the panel that suits the devices present. The base fixture reports a
// keyboard and mouse, so "kb" is expected wherever a test does not change that.
class tutorials : public guidance_fixture {
protected:
    void SetUp() override {
        guidance_fixture::SetUp();
        // The three panels share one template and differ only in name, so the kb, gp and touch
        // parts must be kept.
        std::string o = R"(, { "name": "tutorial_ui_manager", "components": [ { "type": "tutorial_ui_manager" } ] },
            { "template": "templates/guidance/tutorial_panel", "name": "tutorial_move_kb_ui" },
            { "template": "templates/guidance/tutorial_panel", "name": "tutorial_move_gp_ui" },
            { "template": "templates/guidance/tutorial_panel", "name": "tutorial_move_touch_ui" })";
        const char* steps[4] = {"move", "look", "switch", "use"};
        // The triggers stand at z 5, 10, 15 and 20. Each is 0.5 deep and the probe's radius is
        // 0.3, so the probe touches one at a time.
        for (int i = 0; i < 4; ++i)
            o += trigger(std::string("tutorial_trigger_") + steps[i], 5.0f + 5.0f * float(i), "tutorial_trigger");
        load_stage(o);
        m_manager = tutorial_ui_manager::get();
        ASSERT_NE(m_manager, nullptr);
    }
    // The level controller's call when play begins.
    void begin_play() {
        m_manager->enable_all_triggers();
        frames(1);
    }
    // A missing panel counts as not shown, so showing() also works while a panel pointer is null.
    bool shown(const tutorial_ui* _ui) const { return _ui && _ui->object().active_self(); }
    // Which panel shows: "kb", "gp", "touch", "none" (or "several").
    std::string showing() const {
        const int n = int(shown(m_manager->m_kb_ui)) + int(shown(m_manager->m_gp_ui)) + int(shown(m_manager->m_touch_ui));
        // Tested before the single names; otherwise two panels showing together would be reported
        // as just the first of them.
        if (n > 1) return "several";
        if (shown(m_manager->m_kb_ui)) return "kb";
        if (shown(m_manager->m_gp_ui)) return "gp";
        if (shown(m_manager->m_touch_ui)) return "touch";
        return "none";
    }

    tutorial_ui_manager* m_manager = nullptr;
};

TEST_F(tutorials, PanelsAndTriggersWaitHiddenUntilPlayBegins) {
    EXPECT_EQ(showing(), "none");
    move_probe(5.0f);
    EXPECT_EQ(showing(), "none") << "a trigger asleep before play fires nothing";
    // The count is asserted first because the loop below would pass without checking anything if
    // the list were empty.
    ASSERT_EQ(m_manager->m_triggers.size(), 4u);
    for (auto* t : m_manager->m_triggers) EXPECT_FALSE(t->object().active_self());
}

TEST_F(tutorials, EachStepShowsItsTextAndPictureOnceForSixSeconds) {
    begin_play();
    const char* steps[4] = {"move", "look", "switch", "use"};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(steps[step]);
        move_probe(5.0f + 5.0f * float(step));
        ASSERT_EQ(showing(), "kb");
        tutorial_ui* ui = m_manager->m_kb_ui;
        EXPECT_EQ(ui->m_text->text(), strings().m_tutorial[0][step]);
        ASSERT_NE(ui->m_image->m_sprite, nullptr);
        EXPECT_EQ(ui->m_image->m_sprite->name, std::string("sprites/kb_") + steps[step] + "_sprite");
        // The gamepad panel's second line carries the touch instruction even now.
        EXPECT_EQ(m_manager->m_gp_ui->m_text1->text(), tutorial_ui_manager::c_touch_instructions[step]);
        run_seconds(2.9f);
        // The tolerance of 0.02 is 0.12 seconds out of six, which covers the three frames
        // move_probe has already run since the panel could first appear.
        EXPECT_NEAR(ui->m_delay->fill_amount(), 0.5f, 0.02f);
        EXPECT_EQ(showing(), "kb");
        // Brings the total to 5.9 seconds, or at most 5.95 with move_probe's three frames, still
        // short of six. The 0.2 below takes it to at least 6.1.
        run_seconds(3.0f);
        EXPECT_EQ(showing(), "kb") << "still inside its six seconds";
        run_seconds(0.2f);
        EXPECT_EQ(showing(), "none") << "gone after six seconds with no input at all";
    }
    // Flying back through every trigger shows nothing again.
    for (float z : {15.0f, 10.0f, 5.0f, 0.0f, 20.0f}) move_probe(z);
    // One check after all five moves is enough: they take 15 frames, a quarter second, so a panel
    // shown by any of them would still be in its six seconds.
    EXPECT_EQ(showing(), "none");
}

// One row of the device table. The name becomes part of the test's name, so it must be unique and
// free of spaces; panel is the answer expected from showing(), and picture is left empty when no
// panel is expected.
struct device_case {
    const char* name;
    bool keyboard, gamepad, touch;
    const char* panel;
    const char* picture;  // of step 0
};

class tutorial_devices : public tutorials, public ::testing::WithParamInterface<device_case> {};

TEST_P(tutorial_devices, TheDevicesPresentChooseThePanel) {
    const device_case& c = GetParam();
    // The devices are set before play begins and replace the keyboard and mouse the fixture
    // reported. The keyboard flag stands for the mouse as well.
    feed().set_keyboard_present(c.keyboard);
    feed().set_mouse_present(c.keyboard);
    feed().set_gamepad_present(c.gamepad);
    feed().set_touch_present(c.touch);
    begin_play();
    move_probe(5.0f);
    EXPECT_EQ(showing(), c.panel);
    // Turns the expected panel name into the panel itself. "none" gives null, and the test then
    // ends early, as there is no picture or text to check.
    const tutorial_ui* ui = std::string(c.panel) == "kb"   ? m_manager->m_kb_ui
                            : std::string(c.panel) == "gp" ? m_manager->m_gp_ui
                            : std::string(c.panel) == "touch" ? m_manager->m_touch_ui
                                                              : nullptr;
    if (!ui) return;
    ASSERT_NE(ui->m_image->m_sprite, nullptr);
    EXPECT_EQ(ui->m_image->m_sprite->name, c.picture);
    if (ui == m_manager->m_touch_ui)
        EXPECT_EQ(ui->m_text->text(), tutorial_ui_manager::c_touch_instructions[0]) << "a touch panel speaks of the screen";
}

// The rows fix the order of choice: a gamepad wins over a keyboard, a keyboard wins over a touch
// screen, and the touch panel shows only when neither is there.
INSTANTIATE_TEST_SUITE_P(
    ByDevice, tutorial_devices,
    ::testing::Values(device_case{"GamepadAndKeyboardShowTheGamepadPanel", true, true, false, "gp", "sprites/gp_move_sprite"},
                      device_case{"KeyboardAlone", true, false, false, "kb", "sprites/kb_move_sprite"},
                      device_case{"GamepadAlone", false, true, false, "gp", "sprites/gp_move_sprite"},
                      device_case{"KeyboardWithATouchScreen", true, false, true, "kb", "sprites/kb_move_sprite"},
                      device_case{"OnlyATouchScreen", false, false, true, "touch", "sprites/touch_move_sprite"},
                      device_case{"NothingAtAll", false, false, false, "none", ""}),
    [](const ::testing::TestParamInfo<device_case>& _i) { return std::string(_i.param.name); });

TEST_F(tutorials, AGamepadFedOnlyByTheOnScreenControlsCountsAsTheTouchScreen) {
    load_json("touch", R"({ "objects": [ { "name": "touch_controls", "components": [ { "type": "touch_controls" } ] } ] })");
    feed().set_keyboard_present(false);
    feed().set_mouse_present(false);
    feed().set_touch_present(true);
    frames(2);
    feed().set_touch(true, {0.5f, 0.5f});
    frames(2);
    // Without this the test would prove no more than the OnlyATouchScreen row. A gamepad is
    // present here, yet "touch" is expected, unlike in the GamepadAlone row.
    ASSERT_TRUE(engine::input::gamepad_present()) << "the controls feed their gamepad";
    begin_play();
    move_probe(5.0f);
    EXPECT_EQ(showing(), "touch");
}

TEST_F(tutorials, TheStageFadingOutHidesTheShowingPanel) {
    begin_play();
    move_probe(5.0f);
    ASSERT_EQ(showing(), "kb");
    m_manager->hide_all_uis();
    // No frame is stepped in between, so hide_all_uis() has to hide the panel within the call.
    EXPECT_EQ(showing(), "none");
}

// Needs no fixture, because step_from_name works on the name alone. A suffix after the word does
// no harm, and a name without a step word gives -1.
TEST(tutorial_names, TheStepComesFromTheTriggersName) {
    EXPECT_EQ(game::tutorial_trigger::step_from_name("tutorial_trigger_switch"), 2);
    EXPECT_EQ(game::tutorial_trigger::step_from_name("tutorial_trigger_use_2"), 3);
    EXPECT_EQ(game::tutorial_trigger::step_from_name("move_look"), 0) << "move is tested first";
    EXPECT_EQ(game::tutorial_trigger::step_from_name("tutorial_trigger"), -1);
}

}  // namespace guidance_test
