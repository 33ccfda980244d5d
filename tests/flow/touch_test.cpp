// The on-screen touch controls: a touch script works the probe and the tools through the
// virtual gamepad they feed.
#include "flow_fixture.h"

#include "core/help_lib.h"
#include "engine/clock.h"
#include "engine/input_script.h"
#include "engine/ui.h"
#include "menus/touch_controls.h"
#include "probe/gameplay_camera.h"

namespace flow_test {
namespace {

namespace in = engine::input;

// Brings the base scene into play and keeps its touch controls for the tests. Touches are fed
// directly or as timed script lines; the tests then step frames and read the virtual gamepad, the
// camera or the tool controller. The script tests measure a control's rectangle at run time, so
// they hold no fixed screen positions.
class touch : public stage_fixture {
protected:
    void SetUp() override {
        stage_fixture::SetUp();
        write_progress(2);
        // Every tool has the uses a new game gives it, so no allowance button takes a touch.
        for (int i = 0; i < 4; ++i) engine::prefs::set_int("Property" + std::to_string(i), 8);
        start_base_scene();
        reach_play_state();
        m_controls = game::touch_controls::get();
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // m_controls without checking it.
        ASSERT_NE(m_controls, nullptr);
    }
    // Runs an input script from now on (its times are game times).
    void play_script(const std::string& _text) {
        engine::input_script script;
        std::string error;
        // A text that fails to parse ends only this helper: nothing is installed, and the calling
        // test goes on without its touches.
        ASSERT_TRUE(script.parse(_text, error)) << error;
        script.install(*m_rt);
    }
    // Normalised screen position of the centre of a control's rectangle.
    engine::vec2 centre_of(const engine::rect_transform* _r) const {
        // Both values are in canvas units, so the quotient is a fraction: a centre at (480, 270)
        // on a 1920 by 1080 canvas gives (0.25, 0.25).
        const engine::vec2 size = m_controls->m_canvas->size();
        const engine::vec2 c = _r->canvas_rect().center();
        return {c.x / size.x, c.y / size.y};
    }
    // The trailing newline lets calls be joined into one script: at(2.5f, "touch up") gives
    // "2.500000 touch up" on a line of its own.
    std::string at(float _time, const std::string& _what) const { return std::to_string(_time) + " " + _what + "\n"; }
    float now() const { return engine::clock::time(); }
    game::touch_controls* m_controls = nullptr;
};

TEST_F(touch, TheControlsAppearWithTheFirstTouchAndHideAtAKey) {
    EXPECT_FALSE(m_controls->m_layout->active_self());
    in::feed().set_touch_present(true);
    in::feed().set_touch(true, {0.5f, 0.6f});
    step();
    EXPECT_TRUE(m_controls->m_layout->active_self());
    in::feed().set_touch(false, {});
    step();
    EXPECT_TRUE(in::gamepad_present()) << "the virtual gamepad is the device the game reads";
    tap_key(in::key::w);
    EXPECT_FALSE(m_controls->m_layout->active_self());
    step();
    EXPECT_FALSE(in::gamepad_present()) << "no gamepad was there before the touch";
}

TEST_F(touch, HoldingTheUseButtonHoldsTheFireControl) {
    const engine::vec2 use = centre_of(m_controls->m_use);
    const float t = now();
    play_script(at(t + 0.05f, "touch down " + std::to_string(use.x) + " " + std::to_string(use.y)) +
                at(t + 0.5f, "touch up"));
    // Ten steps must end between the press at t + 0.05 and the release at t + 0.5, and the forty
    // below must pass the release. Keep both true when changing a time.
    step(10);
    EXPECT_TRUE(game::help_lib::get_fire_button_input_simple());
    EXPECT_FLOAT_EQ(in::gamepad_axis_value(in::gamepad_axis::right_trigger), 1.0f);
    step(40);
    EXPECT_FALSE(game::help_lib::get_fire_button_input_simple()) << "let go with the finger";
}

TEST_F(touch, PushingTheStickUpFliesTheProbeForward) {
    game::gameplay_camera* cam = game::gameplay_camera::get();
    const engine::vec3 start = cam->get_transform().position();
    const engine::vec3 forward = cam->get_transform().forward();
    const engine::rect_transform* stick = m_controls->m_stick;
    const engine::vec2 c = centre_of(stick);
    // Half the stick's height as a fraction of the canvas height, so c.y + reach is the stick's
    // top edge. A stick 270 high on a canvas of 1080 gives 0.125.
    const float reach = 0.5f * stick->canvas_rect().height / m_controls->m_canvas->size().y;
    const float t = now();
    play_script(at(t + 0.05f, "touch down " + std::to_string(c.x) + " " + std::to_string(c.y)) +
                at(t + 0.1f, "touch move " + std::to_string(c.x) + " " + std::to_string(c.y + reach)) +
                at(t + 1.6f, "touch up"));
    step(30);
    EXPECT_GT(in::gamepad_axis_value(in::gamepad_axis::left_y), 0.95f);
    step(70);
    // The dot product counts only travel along the direction faced before the push, so sideways
    // drift cannot satisfy it.
    EXPECT_GT(glm::dot(cam->get_transform().position() - start, forward), 0.5f);
}

TEST_F(touch, AToolButtonAsksForItsToolAsTheGamepadWould) {
    const engine::vec2 cutter = centre_of(m_controls->m_tools[2]);
    const float t = now();
    play_script(at(t + 0.05f, "touch down " + std::to_string(cutter.x) + " " + std::to_string(cutter.y)) +
                at(t + 0.15f, "touch up"));
    ASSERT_GT(step_until([this] { return controller()->m_switching_weapons; }, 30), 0);
    // Tool numbers run one above the button index here: m_tools[2] asks for 3.
    EXPECT_EQ(controller()->m_next_weapon, 3);
}

}  // namespace
}  // namespace flow_test
