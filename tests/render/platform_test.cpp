// The SDL platform: events become the engine's device states, controllers plug in and out,
// and the window settings hold. Runs on SDL's offscreen video driver with devices read.
#include <SDL.h>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/system.h"
#include "engine/window.h"
#include "test_support.h"

using namespace engine;

namespace {

// Drives the SDL platform from the outside: a test pushes raw SDL events or moves a virtual pad,
// runs frames so that the platform system drains SDL's queue, then reads the result through the
// engine's input and window functions. Pushing alone changes no input state; the frame in between
// carries the data across. SDL's queue and the input feed outlive a single event, so the offscreen
// fixture releases held inputs before and after its tests. A second fixture opens a real window
// with a GL renderer and skips itself where that is impossible.
class Platform : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        feed().release_all();
        window::config cfg;
        cfg.m_mode = window::mode::offscreen;
        cfg.m_width = 320;
        cfg.m_height = 200;
        // Asks for device input although the mode is offscreen; the input tests below depend on
        // it.
        cfg.m_offscreen_devices = true;
        std::string error;
        auto p = window::create_platform(cfg, &error);
        // Checked before the move below, which leaves `p` null; on failure the message filled in
        // by create_platform is printed.
        ASSERT_NE(p, nullptr) << error;
        rt().add_system(std::move(p));
    }
    void TearDown() override {
        feed().release_all();
        headless_test::TearDown();
    }
    // SDL_PushEvent copies the event into its queue, so callers may reuse theirs at once. It
    // returns 1 when queued, 0 when filtered out and a negative value on error. The ASSERT leaves
    // only this helper, so the calling test runs on after a failed push.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

// Four events go into one frame, so the checks also show that they do not displace one another.
// Both y conversions are covered: a motion of 10 down becomes -10, and y 50 in a window 200 high
// becomes 150 from the bottom.
TEST_F(Platform, KeyboardMouseAndWheelEventsBecomeDeviceStates) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    push(e);
    // SDL_Event is a union: without clearing it, bytes of the previous event would be read as
    // fields of the next.
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
    push(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 7;
    e.motion.yrel = 10;  // SDL: down the screen
    e.motion.x = 20;
    e.motion.y = 50;
    push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    push(e);
    frames(1);
    EXPECT_TRUE(input::key_pressed(input::key::w));
    EXPECT_TRUE(input::key_held(input::key::w));
    EXPECT_TRUE(input::key_pressed(input::key::keypad_enter));
    EXPECT_EQ(input::mouse_delta(), vec2(7, -10)) << "y is up in the engine";
    EXPECT_EQ(input::mouse_position(), vec2(20, 200 - 50)) << "from the bottom-left";
    EXPECT_EQ(input::mouse_scroll(), vec2(0, 2));

    // No motion is pushed for this frame, so the delta must fall back to zero by itself.
    e = {};
    e.type = SDL_KEYUP;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    push(e);
    frames(1);
    EXPECT_TRUE(input::key_released(input::key::w));
    EXPECT_FALSE(input::key_held(input::key::w));
    EXPECT_EQ(input::mouse_delta(), vec2(0, 0)) << "motion is per frame";
}

// No key-up is ever pushed: the focus event alone has to let the key go, since a key lifted while
// another window has the focus may never be reported here.
TEST_F(Platform, LosingFocusReleasesHeldKeys) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    push(e);
    frames(1);
    ASSERT_TRUE(input::key_held(input::key::space));
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    frames(1);
    EXPECT_FALSE(input::key_held(input::key::space));
}

TEST_F(Platform, FirstTouchIsTrackedAndOthersIgnored) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 4;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    push(e);
    // Type and y are kept from the first finger's event; only the id and x differ.
    e.tfinger.fingerId = 5;  // a second finger
    e.tfinger.x = 0.9f;
    push(e);
    frames(1);
    ASSERT_TRUE(input::touch_present());
    ASSERT_EQ(input::touch_count(), 1);
    auto t = input::first_touch();
    EXPECT_EQ(t.phase, input::touch_phase::began);
    EXPECT_NEAR(t.position.x, 0.25f, 1e-6f);
    EXPECT_NEAR(t.position.y, 0.75f, 1e-6f) << "normalised from the bottom";
    e = {};
    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 5;
    push(e);
    frames(1);
    EXPECT_EQ(input::touch_count(), 1) << "the second finger's lift is not the first's";
    // Still the finger-up event from above, now with the tracked finger's id, so this lift does
    // end the touch.
    e.tfinger.fingerId = 4;
    push(e);
    frames(1);
    EXPECT_EQ(input::first_touch().phase, input::touch_phase::ended);
}

TEST_F(Platform, VirtualControllerPlugsInFeedsButtonsAndAxesAndUnplugs) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Declaring the full axis and button counts makes SDL's controller constants valid indices for
    // the virtual setters below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    frames(2);
    ASSERT_TRUE(input::gamepad_present()) << "hot-plugged";
    // SDL finds a joystick by instance id only once it has been opened. The test opens none
    // itself, so a non-null result means the platform opened the pad when it appeared.
    SDL_Joystick* js = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(js, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1), 0) << SDL_GetError();
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_START, 1);
    // The axis range is lopsided: dividing 32768 by 32767 gives about 1.00003, which the tolerance
    // of 1e-3 below absorbs. The sign must flip as well, as SDL counts down as positive.
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // SDL: pushed up
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frames(1);
    EXPECT_TRUE(input::gamepad_pressed(input::gamepad_button::south));
    EXPECT_TRUE(input::gamepad_held(input::gamepad_button::start));
    EXPECT_FALSE(input::gamepad_held(input::gamepad_button::east));
    EXPECT_NEAR(input::gamepad_axis_value(input::gamepad_axis::left_y), 1.0f, 1e-3f) << "up is positive";
    EXPECT_NEAR(input::gamepad_axis_value(input::gamepad_axis::right_trigger), 1.0f, 1e-3f);
    // Start is still pressed at this point and no release is sent, so the held state can only
    // clear through the removal of the device.
    SDL_JoystickDetachVirtual(index);
    frames(2);
    EXPECT_FALSE(input::gamepad_present());
    EXPECT_FALSE(input::gamepad_held(input::gamepad_button::start)) << "buttons let go with the device";
}

// Setters are read back without running a frame, so they must take effect at once. Some values are
// normalised: a frame rate of 0 reads back as -1, and a vsync count of 2 as 1.
TEST_F(Platform, WindowSettingsHold) {
    EXPECT_EQ(window::current_mode(), window::mode::offscreen);
    EXPECT_TRUE(window::has_gl_context());
    EXPECT_EQ(window::width(), 320);
    EXPECT_EQ(window::height(), 200);
    window::set_target_frame_rate(-1);
    EXPECT_EQ(window::target_frame_rate(), -1);
    window::set_target_frame_rate(0);
    EXPECT_EQ(window::target_frame_rate(), -1) << "0 is the platform default too";
    window::set_target_frame_rate(30);
    EXPECT_EQ(window::target_frame_rate(), 30);
    window::set_vsync_count(2);
    EXPECT_EQ(window::vsync_count(), 1);
    window::set_vsync_count(0);
    EXPECT_EQ(window::vsync_count(), 0);
    // The new width is taken while the full screen request is dropped, so the two parts of the
    // call are judged separately.
    window::set_resolution(640, 360, true);
    EXPECT_EQ(window::width(), 640);
    EXPECT_FALSE(window::fullscreen()) << "no full screen without a window";
    EXPECT_FALSE(window::display_modes().empty());
    window::quit();
    EXPECT_TRUE(rt().quit_requested());
}

// Unlike window::quit() in the test above, the event has to pass through a frame before the
// runtime sees it.
TEST_F(Platform, QuitEventStopsTheRuntime) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    frames(1);
    EXPECT_TRUE(rt().quit_requested());
}

}  // namespace

namespace {

// A real window; only where a display exists (run under xvfb-run to exercise it).
class Windowed : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        const char* display = std::getenv("DISPLAY");
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below may
        // assume a window unless this point was passed. An empty variable counts as no display.
        if (!display || !*display) GTEST_SKIP() << "no display";
        window::config cfg;
        cfg.m_mode = window::mode::windowed;
        cfg.m_width = 800;
        cfg.m_height = 450;
        std::string error;
        auto p = window::create_platform(cfg, &error);
        // A display may be named and still be unusable, so a failed window skips the test instead
        // of failing it.
        if (!p) GTEST_SKIP() << error;
        rt().add_system(std::move(p));
        // Made after the platform, whose window brings the GL context the renderer draws with.
        auto r = render::create_gl_renderer();
        ASSERT_NE(r, nullptr);
        rt().add_system(std::move(r));
    }
};

// Each size change is followed by two frames before it is checked, giving the window system's
// answer time to arrive. The steps build on one another: windowed at 800, smaller, full screen,
// then back to 800.
TEST_F(Windowed, ResizesGoesFullScreenAndBackAndStillRenders) {
    EXPECT_EQ(window::current_mode(), window::mode::windowed);
    EXPECT_EQ(window::width(), 800);
    frames(1);
    window::set_resolution(640, 360, false);
    frames(2);
    EXPECT_EQ(window::width(), 640);
    EXPECT_EQ(window::height(), 360);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Reads the drawn picture itself, so a renderer still drawing at the old 800 would be caught
    // even though window::width() already says 640.
    ASSERT_TRUE(render::read_frame(px, w, h));
    EXPECT_EQ(w, 640) << "the window's picture follows its size";
    // The desktop's own mode is used for full screen, as a size the display is sure to support.
    const auto desktop = window::current_display_mode();
    window::set_resolution(desktop.width, desktop.height, true);
    frames(2);
    EXPECT_TRUE(window::fullscreen());
    window::set_resolution(800, 450, false);
    frames(2);
    EXPECT_FALSE(window::fullscreen());
    EXPECT_EQ(window::width(), 800);
    window::set_pointer_captured(true);
    EXPECT_TRUE(window::pointer_captured());
    // Released again so that the pointer is not left captured when the test ends.
    window::set_pointer_captured(false);
    EXPECT_FALSE(window::display_modes().empty());
}

}  // namespace
