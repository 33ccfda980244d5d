// The start-up scene (display mode from the options before the logo shows, the logo's fade and
// the hand-over to the exterior approach) and the transition overlay of the stages.
#include <gtest/gtest.h>

#include "core/help_lib_constants.h"
#include "engine/clock.h"
#include "engine/physics.h"
#include "engine/system.h"
#include "engine/ui.h"
#include "flow/frame_fixture.h"
#include "flow/startup_controller.h"
#include "flow/transition_ui.h"
#include "flow/transition_ui_trigger.h"

namespace {

using engine::color;
using game::startup_controller;
using game::transition_ui;

// The tests write the options first and then open the start-up scene, because the display mode is
// taken from them while the scene is being created. Frames are stepped only where the logo's
// timing matters.
class startup : public frame_test::frame_fixture {
protected:
    // Looks the logo up anew on each call, since scenes are opened again and replaced during the
    // tests. Null means that the object or its graphic is not there.
    engine::graphic* logo() {
        engine::game_object* o = engine::find_object("logo");
        return o ? o->get_component<engine::graphic>() : nullptr;
    }
};

struct display_case {
    const char* what;
    // The options as stored; windowed is 1 for a window and 0 for full screen.
    int windowed, width, height, vsync;
    int expect_width, expect_height, expect_vsync;
};

TEST_F(startup, TheDisplayTakesTheOptionsModeBeforeTheLogoShows) {
    // The display here is 1600 by 900. Full screen ignores the stored 640 by 480, and a stored
    // width of 0 replaces the width alone, giving 1600 by 720.
    const display_case cases[] = {
        {"a stored window", 1, 960, 540, 0, 960, 540, 0},
        {"full screen takes the display's resolution", 0, 640, 480, 1, 1600, 900, 1},
        {"a window without a stored width takes the display's", 1, 0, 720, 1, 1600, 720, 1},
    };
    for (const display_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_options(c.windowed, c.width, c.height, c.vsync);
        // This size and the frame rate of 30 are values no case expects, so a mode that was never
        // applied cannot pass for a correct one.
        engine::window::set_resolution(320, 200, false);
        engine::window::set_target_frame_rate(30);
        ASSERT_NE(open_scene("startup_scene"), nullptr);
        // Creation alone has set it: no frame has run, the logo is still invisible.
        EXPECT_EQ(engine::window::width(), c.expect_width);
        EXPECT_EQ(engine::window::height(), c.expect_height);
        EXPECT_EQ(engine::window::vsync_count(), c.expect_vsync);
        // The scene also replaces the frame rate of 30 set above.
        EXPECT_EQ(engine::window::target_frame_rate(), -1);
        ASSERT_NE(logo(), nullptr);
        EXPECT_EQ(logo()->get_color(), (color{1, 1, 1, 0}));
    }
}

TEST_F(startup, ASizeFixedForTheRunOutlivesTheOptions) {
    // As --windowed 800x600 (or an offscreen run) makes the platform.
    engine::window::config cfg;
    cfg.m_width = 800;
    cfg.m_height = 600;
    // Keeps the size against later requests; the options below ask for 960 by 540 and must not get
    // it.
    cfg.m_size_locked = true;
    std::string error;
    auto platform = engine::window::create_platform(cfg, &error);
    ASSERT_NE(platform, nullptr) << error;
    // The runtime takes ownership, so platform is empty from here on. It has to be in place before
    // the scene opens and asks for its mode.
    rt().add_system(std::move(platform));
    write_options(1, 960, 540);
    ASSERT_NE(open_scene("startup_scene"), nullptr);
    EXPECT_EQ(engine::window::width(), 800);
    EXPECT_EQ(engine::window::height(), 600);
}

TEST_F(startup, TheLogoFadesInHoldsThenCutsToBlackAndTheExteriorFollows) {
    test_support::log_capture log;
    ASSERT_NE(open_scene("startup_scene"), nullptr);
    auto* ctl = engine::find_object_of_type<startup_controller>();
    ASSERT_NE(ctl, nullptr);
    const float dt = 1.0f / 60.0f;

    // Half way through the fade the logo is half visible.
    seconds_until([] { return engine::clock::time() >= 0.75f; }, dt, 2.0f);
    // 0.75 s into a fade of 1.5 s gives an alpha of 0.5. One frame changes it by about 0.011, so
    // the tolerance covers between two and three frames.
    EXPECT_NEAR(logo()->get_color().a, 0.5f, 0.03f);
    EXPECT_EQ(ctl->m_state, 0);

    const float held = seconds_until([&] { return ctl->m_state == 1; }, dt, 2.0f);
    EXPECT_GT(held, 0.0f);
    // The tolerance is a little more than one frame (0.0167 s), as the change of state can only be
    // seen at the end of a frame.
    EXPECT_NEAR(engine::clock::time(), 1.5f, 0.02f);
    EXPECT_EQ(logo()->get_color(), color::white());

    // Held for 2.5 s, then the exterior approach replaces the start-up scene.
    const float start_of_hold = engine::clock::time();
    // Stops just short of 2.5 s to show that the logo is still fully visible and has not begun to
    // fade.
    seconds_until([&] { return engine::clock::time() - start_of_hold >= 2.45f; }, dt, 3.0f);
    EXPECT_TRUE(ctl->enabled());
    EXPECT_EQ(logo()->get_color(), color::white());
    // The controller goes away with its scene, so ctl must not be used after this.
    seconds_until([&] { return !scene_loaded("startup_scene"); }, dt, 1.0f);
    EXPECT_NEAR(engine::clock::time() - start_of_hold, 2.5f, 0.02f);
    EXPECT_TRUE(scene_loaded(startup_controller::c_next_scene)) << log.err.size();
}

TEST_F(startup, TheBuildListStartsWithTheLogoAndKeepsTheSandbox) {
    auto text = engine::resources::load_text("scenes/scene_list");
    ASSERT_TRUE(text);
    const auto j = nlohmann::json::parse(*text);
    // At least two entries are needed, the logo scene and the sandbox; the check also guards the
    // index below.
    ASSERT_GE(j.at("scenes").size(), 2u);
    EXPECT_EQ(j["scenes"][0], "startup_scene");
    bool sandbox = false;
    for (const auto& s : j["scenes"]) sandbox = sandbox || s == "sandbox_scene";
    EXPECT_TRUE(sandbox);
}

// The overlay as a stage carries it: a canvas with two filled bars, hidden until a volume is
// entered.
const char* const c_overlay_scene = R"({"objects":[
  {"name":"2d_camera","components":[{"type":"camera","orthographic":true}]},
  {"name":"transition","components":[{"type":"canvas"},{"type":"canvas_scaler"},{"type":"transition_ui"}],
   "children":[
    {"name":"top","components":[{"type":"rect_transform"},{"type":"image","image_type":"filled","fill_method":"vertical","fill_origin":1}]},
    {"name":"bottom","components":[{"type":"rect_transform"},{"type":"image","image_type":"filled","fill_method":"vertical"}]}]},
  {"name":"volume","components":[{"type":"box_collider","size":[2,2,2]},{"type":"transition_ui_trigger"}]}]})";

// Drives the overlay's enter and exit calls directly and steps time in frames of 0.05 s. The bars'
// fill moves at 1.0 per second, so each frame changes it by 0.05.
class transition_overlay : public frame_test::frame_fixture {
protected:
    void SetUp() override {
        frame_fixture::SetUp();
        load_json("stage", c_overlay_scene);
        m_ui = help_lib_ui();
        ASSERT_NE(m_ui, nullptr);
        // fill is called with 0 and 1, so both bars must be there before a test reads them.
        ASSERT_EQ(m_ui->m_borders.size(), 2u);
        frames(1);
    }
    static transition_ui* help_lib_ui() { return game::help_lib::get_transition_ui(); }
    float fill(int _bar) const { return m_ui->m_borders[size_t(_bar)]->fill_amount(); }
    bool shown() const { return m_ui->object().active_self(); }
    // Steps frames of 0.05 s for `_seconds`.
    void run(float _seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 0.35 s gives 7 frames even if the
        // division comes out slightly below 7.
        for (int i = 0; i < int(_seconds / 0.05f + 0.5f); ++i) rt().step_frame(0.05f);
    }
    transition_ui* m_ui = nullptr;
};

TEST_F(transition_overlay, StartsHiddenClosesInOneSecondInsideAndHidesOnceOpenAgain) {
    EXPECT_FALSE(shown());
    m_ui->on_trigger_enter();
    EXPECT_TRUE(shown());
    // Entering shows the overlay at once, but the bars only move when a frame is stepped.
    EXPECT_EQ(fill(0), 0.0f);
    run(0.5f);
    EXPECT_NEAR(fill(0), 0.5f, 1e-4f);
    EXPECT_NEAR(fill(1), 0.5f, 1e-4f);
    // 1.25 s in all, past the one second that closing takes, so the fill has to stop at 1.0.
    run(0.75f);
    EXPECT_EQ(fill(0), 1.0f);
    // Closed, the probe still inside: it stays.
    EXPECT_TRUE(shown());
    m_ui->on_trigger_exit();
    // 19 frames take the fill from 1.0 down to about 0.05, so the overlay is still on screen; the
    // next two frames open it fully and hide it.
    run(0.95f);
    EXPECT_TRUE(shown());
    run(0.1f);
    EXPECT_FALSE(shown());
    EXPECT_EQ(fill(0), 0.0f);
}

TEST_F(transition_overlay, LeavingEarlyReversesFromTheCurrentFill) {
    m_ui->on_trigger_enter();
    run(0.4f);
    m_ui->on_trigger_exit();
    // Leaving changes only the direction: the fill stays at 0.4 and does not jump to fully closed
    // first.
    EXPECT_NEAR(fill(0), 0.4f, 1e-4f);
    // 0.4 - 0.35 leaves 0.05, so the way back takes as long as the way in did, not a full second.
    run(0.35f);
    EXPECT_TRUE(shown());
    EXPECT_NEAR(fill(0), 0.05f, 1e-4f);
    // 0.4 s after leaving (a frame more for the rounding of the steps) it is open and hidden.
    run(0.1f);
    EXPECT_FALSE(shown());
    EXPECT_EQ(fill(0), 0.0f);
}

TEST_F(transition_overlay, ASecondVolumeWhileOpeningClosesAgainWithoutResettingTheBars) {
    m_ui->on_trigger_enter();
    // 20 frames close the bars completely; the 0.3 s after leaving then open them to 0.7.
    run(1.0f);
    m_ui->on_trigger_exit();
    run(0.3f);
    ASSERT_TRUE(shown());
    EXPECT_NEAR(fill(0), 0.7f, 1e-4f);
    m_ui->on_trigger_enter();
    // Entering a hidden overlay starts from 0, but one still on screen keeps its fill, or the bars
    // would visibly jump.
    EXPECT_NEAR(fill(0), 0.7f, 1e-4f);
    EXPECT_EQ(m_ui->m_target_fill, 1.0f);
    run(0.3f);
    // Compared exactly: the last step has to land on the target itself and not merely near it.
    EXPECT_EQ(fill(0), 1.0f);
}

TEST_F(transition_overlay, TheVolumeIsATriggerOnTheTutorialLayerAndDrivesTheOverlay) {
    engine::game_object* volume = engine::find_object("volume");
    ASSERT_NE(volume, nullptr);
    // The scene text gives the volume neither a layer nor a trigger flag, so both must come from
    // its transition_ui_trigger component.
    EXPECT_EQ(volume->layer(), game::help_lib::c_physics_layer_tutorial_trigger);
    auto* box = volume->get_component<engine::collider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->is_trigger());
    auto* trigger = volume->get_component<game::transition_ui_trigger>();
    // Called by hand, so no physics step is needed; the volume's own box stands for the collider
    // that enters.
    trigger->on_trigger_enter(*box);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(m_ui->m_in_trigger);
    trigger->on_trigger_exit(*box);
    // No frame has run since the enter, so only the flag and the target are checked, not the fill.
    EXPECT_FALSE(m_ui->m_in_trigger);
    EXPECT_EQ(m_ui->m_target_fill, 0.0f);
}

}  // namespace
