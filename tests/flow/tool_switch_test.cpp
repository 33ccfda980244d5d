// The tool switching of the play state: which input asks for which tool, what blocks a switch,
// and what runs while one is under way.
#include "flow_fixture.h"

#include <map>

#include "publishing/event_center.h"

namespace flow_test {
namespace {

namespace in = engine::input;

// Every call the controller makes into the tools, in order, as "<tool>:<call>".
struct tool_recorder {
    // All five tools write to this one list, so the order of calls between different tools can be
    // checked too.
    std::vector<std::string> calls;
    // This replaces the calls of tools 1 to 5 in level_links. The lambdas keep a pointer to this
    // recorder, so it must stay alive and in place while the controller may still call them.
    void install() {
        for (int t = 1; t <= 5; ++t) {
            game::level_links::tool_calls c;
            // The number is captured by value as text, because the loop variable is gone by the
            // time a call arrives.
            const std::string n = std::to_string(t);
            // The suffix records the flag: tool 1 logs "1:in(nothing)" when it comes from an empty
            // hand and "1:in" when it replaces another tool.
            c.switch_weapon_in = [this, n](bool _from_nothing) { calls.push_back(n + ":in" + (_from_nothing ? "(nothing)" : "")); };
            c.switch_weapon_out = [this, n] { calls.push_back(n + ":out"); };
            c.weapon_state_update = [this, n] { calls.push_back(n + ":update"); };
            c.on_game_pause = [this, n] { calls.push_back(n + ":pause"); };
            c.stop_all_sounds_and_particles = [this, n] { calls.push_back(n + ":stop"); };
            game::level_links::set_tool(t, std::move(c));
        }
    }
    // It matches the whole entry, so counting "1:in" leaves out "1:in(nothing)".
    int count(const std::string& _call) const { return int(std::count(calls.begin(), calls.end(), _call)); }
};

class tool_switching : public stage_fixture {
protected:
    // The recorder and the listener are in place before the scene starts, so the stage runs with
    // the recorded tools from its first frame.
    void SetUp() override {
        stage_fixture::SetUp();
        m_tools.install();
        // The listener stores the slot numbers in the order raised, and its id is kept because
        // removal needs it.
        m_use_listener = publishing::EventCenter::Instance().AddEventListener<int>(
            publishing::c_event_use_property, std::function<void(int)>([this](int _slot) { m_use_events.push_back(_slot); }));
        write_progress(2);
        start_base_scene();
        reach_play_state();
        // Every tool's first-use description was seen before: the panel's wait is the HUD's test.
        if (game::persistent_data* pd = game::help_lib::get_persistent_data()) pd->m_wh.assign(5, 1);
        // Clearing comes last, so calls made while the stage was reaching the play state do not
        // count in a test.
        m_tools.calls.clear();
    }
    void TearDown() override {
        // The event centre is a singleton that outlives the fixture, and the lambda points into
        // the fixture, so the listener has to go before the fixture does.
        publishing::EventCenter::Instance().RemoveEventListener(publishing::c_event_use_property, m_use_listener);
        stage_fixture::TearDown();
    }
    tool_recorder m_tools;
    std::vector<int> m_use_events;
    publishing::EventCenter::listener_id m_use_listener = 0;
};

// One frame of input against a tool in hand.
struct request_case {
    // The name also becomes the test's name, so it must stay unique once its punctuation is
    // replaced.
    const char* name;
    // 0 is the empty hand and 1 to 5 are the tools.
    int current;
    // It changes the input feed before the single frame that the test steps.
    std::function<void(in::device_feed&)> input;
    int expected;             // the tool asked for; -1 none
    std::vector<int> events;  // "使用道具" slots raised
};

// The key is left down, as one frame is all a case runs.
void press(in::device_feed& _f, in::key _k) { _f.set_key(_k, true); }
// Marking the gamepad present matters in itself: the cases below show that it turns off the number
// keys 1 to 5 and the wheel.
void pad(in::device_feed& _f, in::gamepad_button _b) {
    _f.set_gamepad_present(true);
    _f.set_gamepad_button(_b, true);
}

// The rows fix the precedence between inputs as well as their meaning. Cycling runs over six
// positions, the empty hand included, so up from 5 wraps to 0 and down from 0 wraps to 5. With
// tool 2 in hand, keys 2 and 5 together give 5, because the key of the held tool asks for nothing
// and the test moves on.
const request_case c_request_cases[] = {
    {"key 3 picks the cutter", 0, [](auto& f) { press(f, in::key::d3); }, 3, {}},
    {"the key of the tool in hand asks nothing", 1, [](auto& f) { press(f, in::key::d1); }, -1, {}},
    {"keys are tested from 1 to 5", 0, [](auto& f) { press(f, in::key::d4); press(f, in::key::d2); }, 2, {}},
    {"a key of the tool in hand gives way to the next", 2,
     [](auto& f) { press(f, in::key::d2); press(f, in::key::d5); }, 5, {}},
    {"key 0 puts the tool away", 4, [](auto& f) { press(f, in::key::d0); }, 0, {}},
    {"key 7 also puts it away", 4, [](auto& f) { press(f, in::key::d7); }, 0, {}},
    {"key 0 with no tool asks nothing", 0, [](auto& f) { press(f, in::key::d0); }, -1, {}},
    {"the wheel up cycles 5 to 0", 5, [](auto& f) { f.add_mouse_scroll({0, 1}); }, 0, {}},
    {"the wheel down cycles 0 to 5", 0, [](auto& f) { f.add_mouse_scroll({0, -1}); }, 5, {}},
    {"a key beats the wheel", 1, [](auto& f) { press(f, in::key::d4); f.add_mouse_scroll({0, 1}); }, 4, {}},
    {"east cycles up", 5, [](auto& f) { pad(f, in::gamepad_button::east); }, 0, {}},
    {"west cycles down", 0, [](auto& f) { pad(f, in::gamepad_button::west); }, 5, {}},
    {"north picks the scanner", 3, [](auto& f) { pad(f, in::gamepad_button::north); }, 1, {}},
    {"north with the scanner in hand asks nothing", 1, [](auto& f) { pad(f, in::gamepad_button::north); }, -1, {}},
    {"north beats a cycle of the same frame", 3,
     [](auto& f) { pad(f, in::gamepad_button::east); pad(f, in::gamepad_button::north); }, 1, {}},
    {"d-pad down picks the grabber and uses slot 0", 0, [](auto& f) { pad(f, in::gamepad_button::dpad_down); }, 2, {0}},
    {"d-pad left picks the cutter and uses slot 1", 0, [](auto& f) { pad(f, in::gamepad_button::dpad_left); }, 3, {1}},
    {"d-pad right picks the laser and uses slot 2", 0, [](auto& f) { pad(f, in::gamepad_button::dpad_right); }, 4, {2}},
    {"d-pad up picks the flusher and uses slot 3", 0, [](auto& f) { pad(f, in::gamepad_button::dpad_up); }, 5, {3}},
    {"d-pad of the tool in hand uses nothing", 2, [](auto& f) { pad(f, in::gamepad_button::dpad_down); }, -1, {}},
    {"with a gamepad the number keys 1-5 are not read", 0,
     [](auto& f) { f.set_gamepad_present(true); press(f, in::key::d3); }, -1, {}},
    {"with a gamepad key 9 still puts the tool away", 3,
     [](auto& f) { f.set_gamepad_present(true); press(f, in::key::d9); }, 0, {}},
    {"with a gamepad the wheel is not read", 0,
     [](auto& f) { f.set_gamepad_present(true); f.add_mouse_scroll({0, 1}); }, -1, {}},
    {"the fire control held drops a key request", 0,
     [](auto& f) { f.set_mouse_button(in::mouse_button::left, true); press(f, in::key::d3); }, -1, {}},
    {"the trigger held drops a d-pad request after its event", 0,
     [](auto& f) { pad(f, in::gamepad_button::dpad_left); f.set_gamepad_axis(in::gamepad_axis::right_trigger, 1.0f); }, -1, {1}},
};

// It joins the recording fixture with the table rows, so a row runs in a freshly set up stage.
class tool_requests : public tool_switching, public ::testing::WithParamInterface<request_case> {};

TEST_P(tool_requests, AskForTheRightToolOrNone) {
    const request_case& c = GetParam();
    // The tool is put in hand directly rather than by a switch, so no switch is already running
    // when the input arrives.
    controller()->m_current_weapon = c.current;
    c.input(engine::input::feed());
    step();
    EXPECT_EQ(controller()->m_switching_weapons, c.expected != -1);
    // The next tool is read only during a switch; otherwise -1 stands in, which matches a row that
    // expects no request.
    EXPECT_EQ(controller()->m_switching_weapons ? controller()->m_next_weapon : -1, c.expected);
    // The events are compared even when no switch starts. With the trigger held, d-pad left still
    // raises slot 1 although the tool request is dropped.
    EXPECT_EQ(m_use_events, c.events);
}

INSTANTIATE_TEST_SUITE_P(TheRules, tool_requests, ::testing::ValuesIn(c_request_cases),
                         [](const ::testing::TestParamInfo<request_case>& _i) {
                             // Gtest accepts only letters, digits and underscores here, so "d-pad
                             // up picks" becomes "d_pad_up_picks".
                             std::string n = _i.param.name;
                             // The cast is needed because isalnum is undefined for negative char
                             // values. Taking the character by reference makes the replacement
                             // change the string itself.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(tool_switching, ASwitchTakesHalfASecondAndTheFrameItEndsRunsNoTool) {
    controller()->m_current_weapon = 2;
    tap_key(in::key::d3);
    // The whole list is compared, so an extra call or the opposite order fails as well.
    EXPECT_EQ(m_tools.calls, (std::vector<std::string>{"2:out", "3:in"})) << "the old tool goes out, the new comes in";
    // The timer still holds its full length after the frame that starts the switch; the countdown
    // begins with the next one.
    EXPECT_FLOAT_EQ(controller()->m_weapon_switch_timer, 0.5f);

    // Counting starts at 1 because the tap has already run a frame. The limit of 100 keeps a
    // switch that never ends from hanging the test.
    int frames = 1;
    while (controller()->m_switching_weapons && frames < 100) {
        step();
        ++frames;
    }
    EXPECT_EQ(controller()->m_current_weapon, 3);
    EXPECT_EQ(controller()->m_next_weapon, -1);
    // The expected count is 0.5 × 60 = 30, with one frame of slack for rounding in the timer's
    // countdown.
    EXPECT_NEAR(frames, 30, 1) << "0.5 s at 60 frames a second";
    EXPECT_EQ(m_tools.count("3:update"), 0) << "no tool runs while switching, nor in the frame the switch ends";
    step();
    // One frame after the switch ends, the new tool gets exactly one update, while the old one has
    // had none since the switch was asked for.
    EXPECT_EQ(m_tools.count("3:update"), 1);
    EXPECT_EQ(m_tools.count("2:update"), 0);
}

TEST_F(tool_switching, FromNoToolTheNewToolComesInFromNothingAndNoneGoesOut) {
    tap_key(in::key::d1);
    // Comparing the full list also proves that no tool was told to go out.
    EXPECT_EQ(m_tools.calls, std::vector<std::string>{"1:in(nothing)"});
}

TEST_F(tool_switching, ThePauseMenuSilencesTheToolInHandAndTheToolSurvivesThePause) {
    controller()->m_current_weapon = 4;
    tap_key(in::key::escape);
    EXPECT_EQ(controller()->m_game_state, level_controller::c_pause_state);
    EXPECT_EQ(m_tools.count("4:pause"), 1);
    // This frame lets the release of Escape be seen, so that the second tap counts as a new press.
    step();
    tap_key(in::key::escape);
    EXPECT_EQ(controller()->m_game_state, level_controller::c_play_state);
    EXPECT_EQ(controller()->m_current_weapon, 4);
}

TEST_F(tool_switching, TheEndOfTheStageStopsTheToolInHand) {
    controller()->m_current_weapon = 5;
    controller()->fade_out_to_next_level();
    // The tool gets a stop and nothing else: ending the stage does not go through the switch's way
    // out, so no "5:out" appears.
    EXPECT_EQ(m_tools.calls, std::vector<std::string>{"5:stop"});
    // Ten more frames show that updates stay off during the fade, not just in the frame that began
    // it.
    step(10);
    EXPECT_EQ(m_tools.count("5:update"), 0) << "no tool runs while fading out";
}

}  // namespace
}  // namespace flow_test
