// The full-screen fades, the widget fade-in, the pulsing widget and the flash layer, on headless
// scenes stepped frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/clock.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "menus/fade_from_black_graphic.h"
#include "menus/fade_in_graphic.h"
#include "menus/fade_to_black_graphic.h"
#include "menus/flash_ui.h"
#include "menus/flashing_graphic.h"
#include "test_support.h"

namespace {

using engine::color;
using engine::game_object;
using game::fade_from_black_graphic;
using game::fade_to_black_graphic;
namespace help_lib = game::help_lib;

// A full-screen fade as the scenes carry it: the component and a (disabled) canvas on the
// object, the black image on a child.
std::string fade_scene(const std::string& _component) {
    return R"({"objects":[{"name":"fade","components":[
        {"type":"canvas","enabled":false},{"type":"canvas_scaler","enabled":false},
        {"type":")" + _component + R"("}],
      "children":[{"name":"black","components":[{"type":"rect_transform"},
        {"type":"image","color":[0.3,0.3,0.3,1]}]}]}]})";
}

class fades : public test_support::headless_test {
protected:
    // Steps frames of `_dt` seconds until `_done` holds; the number of frames stepped, or -1
    // after `_limit` frames.
    template <class F>
    int frames_until(F _done, float _dt, int _limit) {
        for (int n = 1; n <= _limit; ++n) {
            rt().step_frame(_dt);
            if (_done()) return n;
        }
        return -1;
    }
    engine::image* image_of(const char* _path) {
        game_object* o = engine::find_object(_path);
        return o ? o->get_component<engine::image>() : nullptr;
    }
};

TEST_F(fades, FadeFromBlackRegistersFindsItsGraphicAndShowsItsCanvas) {
    load_json("menu", fade_scene("fade_from_black_graphic"));
    game_object* o = engine::find_object("fade");
    ASSERT_NE(o, nullptr);
    auto* fade = o->get_component<fade_from_black_graphic>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(help_lib::get_fade_from_black(), fade);
    EXPECT_EQ(fade->m_graphic, image_of("fade/black"));
    EXPECT_EQ(fade->m_fade_time_max, 1.0f);
    // Opaque from creation, before any frame has drawn.
    EXPECT_EQ(fade->m_graphic->get_color(), color::black());
    EXPECT_FALSE(fade->m_is_finished);

    frames(1);
    EXPECT_TRUE(o->get_component<engine::canvas>()->enabled());
    EXPECT_TRUE(o->get_component<engine::canvas_scaler>()->enabled());
    EXPECT_TRUE(o->active_self());

    engine::destroy(o);
    frames(1);
    EXPECT_EQ(help_lib::get_fade_from_black(), nullptr);
}

// The fades end on the first frame at which their duration has passed, whatever the frame
// times add up to, and not one frame before; late in a long session as well.
struct timing_case {
    const char* what;
    float duration;
    float frame_dt;
    double warm_up_seconds;  // game time already run before the scene opens
    int expected_frames;
};
const timing_case c_timing_cases[] = {
    {"one second at 60 fps", 1.0f, 1.0f / 60.0f, 0.0, 60},
    {"main menu, 1.5 s at 60 fps", 1.5f, 1.0f / 60.0f, 0.0, 90},
    {"stage start, 5 s at 60 fps", 5.0f, 1.0f / 60.0f, 0.0, 300},
    // 125 frames of 0.02 s in floats fall short of 2.5 s by a rounding step.
    {"2.5 s at 50 fps", 2.5f, 0.02f, 0.0, 125},
    {"0.1 s at 30 fps", 0.1f, 1.0f / 30.0f, 0.0, 3},
    {"2.5 s at 50 fps, 20 s in", 2.5f, 0.02f, 20.0, 125},
    {"2.5 s at 60 fps, ten minutes in", 2.5f, 1.0f / 60.0f, 600.0, 150},
    {"1.5 s at 60 fps after three hours", 1.5f, 1.0f / 60.0f, 3.0 * 3600.0, 90},
};
void PrintTo(const timing_case& _c, std::ostream* _os) { *_os << _c.what; }

class fade_timing : public fades, public ::testing::WithParamInterface<timing_case> {
protected:
    void warm_up(double _seconds) {
        for (double t = 0.0; t < _seconds; t += double(engine::clock::c_max_frame_time))
            rt().step_frame(engine::clock::c_max_frame_time);
    }
};

TEST_P(fade_timing, FadeFromBlackFinishesOnTheFrameItsDurationHasPassedAndLeavesItTransparent) {
    const timing_case& c = GetParam();
    warm_up(c.warm_up_seconds);
    load_json("menu", fade_scene("fade_from_black_graphic"));
    auto* fade = help_lib::get_fade_from_black();
    ASSERT_NE(fade, nullptr);
    fade->m_fade_time_max = c.duration;
    const double start = engine::clock::time_precise();

    float last_alpha = 1.0f;
    int n = frames_until([&] {
        const float a = fade->m_graphic->get_color().a;
        EXPECT_LE(a, last_alpha);  // never brightens back
        last_alpha = a;
        if (!fade->m_is_finished) {
            EXPECT_GT(a, 0.0f);
            EXPECT_NEAR(a, 1.0f - float((engine::clock::time_precise() - start) / c.duration), 1e-4f);
        }
        return fade->m_is_finished;
    }, c.frame_dt, c.expected_frames + 10);
    EXPECT_EQ(n, c.expected_frames) << c.what;
    EXPECT_EQ(fade->m_graphic->get_color(), color(0, 0, 0, 0)) << c.what;
    EXPECT_FALSE(fade->enabled());
    // The object stays up (transparent) until a controller deactivates it.
    EXPECT_TRUE(fade->object().active_self());
}

TEST_P(fade_timing, FadeToBlackFinishesOnTheFrameItsDurationHasPassedAndStaysBlack) {
    const timing_case& c = GetParam();
    warm_up(c.warm_up_seconds);
    load_json("intro", fade_scene("fade_to_black_graphic"));
    rt().step_frame(c.frame_dt);
    auto* fade = help_lib::get_fade_to_black();
    ASSERT_NE(fade, nullptr);
    // A controller sets the duration, then activates the object.
    fade->m_fade_time = c.duration;
    fade->object().set_active(true);
    EXPECT_EQ(fade->m_graphic->get_color(), color::clear());

    int n = frames_until([&] {
        if (!fade->m_is_finished) {
            EXPECT_LT(fade->m_graphic->get_color().a, 1.0f);
        }
        return fade->m_is_finished;
    }, c.frame_dt, c.expected_frames + 10);
    EXPECT_EQ(n, c.expected_frames) << c.what;
    EXPECT_EQ(fade->m_graphic->get_color(), color::black()) << c.what;
    EXPECT_FALSE(fade->enabled());
    rt().step_frames(100);
    EXPECT_EQ(fade->m_graphic->get_color(), color::black());
    EXPECT_TRUE(fade->m_is_finished);
    EXPECT_TRUE(fade->object().active_self());
}

INSTANTIATE_TEST_SUITE_P(durations, fade_timing, ::testing::ValuesIn(c_timing_cases));

// Frame times that do not add up exactly (a wall clock) can end a hair short of the duration:
// within the approximately-equal tolerance the fade is over on that frame, not a frame later;
// further short of it, it is not over yet.
TEST_F(fades, AFadeAHairShortOfItsDurationSnapsToTheEnd) {
    struct short_case {
        double short_by;  // seconds short of the duration after the last frame
        bool finished;
    };
    const short_case cases[] = {{4e-7, true}, {1e-7, true}, {5e-6, false}, {1e-3, false}};
    for (const short_case& c : cases) {
        SCOPED_TRACE(c.short_by);
        const std::string name = "menu_" + std::to_string(c.short_by);
        load_json(name, fade_scene("fade_from_black_graphic"));
        auto* fade = help_lib::get_fade_from_black();
        ASSERT_NE(fade, nullptr);
        const double start = engine::clock::time_precise();
        for (int i = 0; i < 59; ++i) rt().step_frame(1.0f / 60.0f);
        ASSERT_FALSE(fade->m_is_finished);
        rt().step_frame(float(start + 1.0 - c.short_by - engine::clock::time_precise()));
        EXPECT_EQ(fade->m_is_finished, c.finished);
        if (c.finished) EXPECT_EQ(fade->m_graphic->get_color(), color(0, 0, 0, 0));
        else EXPECT_GT(fade->m_graphic->get_color().a, 0.0f);
        engine::destroy(&fade->object());
        rt().step_frame(0.0f);
    }
}

TEST_F(fades, FadeFromBlackFollowsADurationChangedAfterItStarted) {
    load_json("menu", fade_scene("fade_from_black_graphic"));
    auto* fade = help_lib::get_fade_from_black();
    ASSERT_NE(fade, nullptr);
    // The main menu lengthens it on its first frame: the fade already drawn stays, the rest
    // stretches.
    frames(1);
    EXPECT_NEAR(fade->m_graphic->get_color().a, 1.0f - 1.0f / 60.0f, 1e-5f);
    fade->m_fade_time_max = 1.5f;
    frames(59);  // one second in: with the old duration this would be the end
    EXPECT_FALSE(fade->m_is_finished);
    EXPECT_NEAR(fade->m_graphic->get_color().a, 1.0f - 1.0f / 1.5f, 1e-5f);
    frames(29);
    EXPECT_FALSE(fade->m_is_finished);
    frames(1);
    EXPECT_TRUE(fade->m_is_finished);

    // Shortened below the time already passed: over on the next frame.
    fade->set_enabled(true);
    EXPECT_EQ(fade->m_graphic->get_color(), color::black());
    EXPECT_FALSE(fade->m_is_finished);
    frames(30);
    EXPECT_FALSE(fade->m_is_finished);
    fade->m_fade_time_max = 0.25f;
    frames(1);
    EXPECT_TRUE(fade->m_is_finished);
    EXPECT_EQ(fade->m_graphic->get_color().a, 0.0f);
}

TEST_F(fades, FadeToBlackWaitsHiddenUntilActivatedAndRunsAgainWhenReEnabled) {
    load_json("intro", fade_scene("fade_to_black_graphic"));
    auto* fade = help_lib::get_fade_to_black();
    ASSERT_NE(fade, nullptr);
    game_object& o = fade->object();
    EXPECT_EQ(fade->m_fade_time, 1.0f);
    EXPECT_EQ(fade->m_graphic, image_of("fade/black"));
    frames(1);
    EXPECT_FALSE(o.active_self());
    EXPECT_TRUE(o.get_component<engine::canvas>()->enabled());
    EXPECT_TRUE(o.get_component<engine::canvas_scaler>()->enabled());
    // Still reachable while hidden: that is how controllers start it.
    EXPECT_EQ(help_lib::get_fade_to_black(), fade);
    frames(120);
    EXPECT_FALSE(fade->m_is_finished);

    o.set_active(true);
    frames(30);
    EXPECT_NEAR(fade->m_graphic->get_color().a, 0.5f, 1e-5f);
    frames(30);
    EXPECT_TRUE(fade->m_is_finished);

    // A finished fade has disabled itself: showing the object again leaves it black and done;
    // enabling the component starts it over from transparent.
    o.set_active(false);
    o.set_active(true);
    frames(1);
    EXPECT_TRUE(fade->m_is_finished);
    EXPECT_EQ(fade->m_graphic->get_color(), color::black());
    fade->set_enabled(true);
    EXPECT_FALSE(fade->m_is_finished);
    EXPECT_EQ(fade->m_graphic->get_color(), color::clear());
    EXPECT_EQ(frames_until([&] { return fade->m_is_finished; }, 1.0f / 60.0f, 100), 60);
}

TEST_F(fades, ZeroDurationIsOverOnTheFirstFrameInsteadOfNeverEnding) {
    load_json("menu", fade_scene("fade_from_black_graphic"));
    load_json("intro", fade_scene("fade_to_black_graphic"));
    auto* from = help_lib::get_fade_from_black();
    auto* to = help_lib::get_fade_to_black();
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    from->m_fade_time_max = 0.0f;
    frames(1);
    to->m_fade_time = -1.0f;
    to->object().set_active(true);
    frames(1);
    EXPECT_TRUE(from->m_is_finished);
    EXPECT_EQ(from->m_graphic->get_color(), color::clear());
    EXPECT_TRUE(to->m_is_finished);
    EXPECT_EQ(to->m_graphic->get_color(), color::black());
}

TEST_F(fades, AFadeWithoutAGraphicStillReportsFinished) {
    load_json("menu", R"({"objects":[{"name":"fade","components":[{"type":"fade_from_black_graphic"}]}]})");
    auto* fade = help_lib::get_fade_from_black();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->m_graphic, nullptr);
    frames(60);
    EXPECT_TRUE(fade->m_is_finished);
}

// ---- widget fade-in

TEST_F(fades, FadeInGoesFromOpaqueBlackToTheSceneColourInHalfASecondEachTimeItIsEnabled) {
    load_json("menu", R"({"objects":[{"name":"logo","components":[{"type":"rect_transform"},
        {"type":"image","color":[0.2,0.4,0.6,0.8]},{"type":"fade_in_graphic"}]}]})");
    game_object* o = engine::find_object("logo");
    ASSERT_NE(o, nullptr);
    auto* fade = o->get_component<game::fade_in_graphic>();
    auto* img = o->get_component<engine::image>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->m_graphic, img);
    const color scene_col{0.2f, 0.4f, 0.6f, 0.8f};
    EXPECT_EQ(fade->m_col, scene_col);
    // Invisible until its first frame.
    EXPECT_EQ(img->get_color(), color::clear());

    for (int round = 0; round < 2; ++round) {
        for (int n = 1; n <= 30; ++n) {
            frames(1);
            const float t = n / 30.0f;
            const color c = img->get_color();
            EXPECT_NEAR(c.r, 0.2f * t, 1e-5f) << n;
            EXPECT_NEAR(c.b, 0.6f * t, 1e-5f) << n;
            EXPECT_NEAR(c.a, 1.0f + (0.8f - 1.0f) * t, 1e-5f) << n;
        }
        EXPECT_EQ(img->get_color(), scene_col);
        frames(10);
        EXPECT_EQ(img->get_color(), scene_col);
        // Hidden and shown again: it starts over, still towards the scene's colour.
        o->set_active(false);
        o->set_active(true);
        EXPECT_EQ(img->get_color(), color::clear());
    }
}

// ---- pulsing widget

class pulse : public fades {
protected:
    game::flashing_graphic* m_pulse = nullptr;
    const color m_start{0.8f, 0.6f, 0.4f, 1.0f};

    void SetUp() override {
        fades::SetUp();
        load_json("menu", R"({"objects":[{"name":"press_start","components":[{"type":"rect_transform"},
            {"type":"text_label","color":[0.8,0.6,0.4,1],"text":"PRESS START"},
            {"type":"flashing_graphic"}]}]})");
        game_object* o = engine::find_object("press_start");
        ASSERT_NE(o, nullptr);
        m_pulse = o->get_component<game::flashing_graphic>();
        ASSERT_NE(m_pulse, nullptr);
    }
    color col() const { return m_pulse->m_graphic->get_color(); }
    // 75 % of the way from the start colour to opaque black.
    color deepest() const { return {m_start.r * 0.25f, m_start.g * 0.25f, m_start.b * 0.25f, 1.0f}; }
};

TEST_F(pulse, ReturnsExactlyToItsStartColourEveryOneAndAHalfSeconds) {
    EXPECT_NE(m_pulse->m_graphic, nullptr);
    // Frame times that add up exactly: the colour is exact at the turning points.
    for (int period = 0; period < 4; ++period) {
        rt().step_frame(0.25f);
        rt().step_frame(0.25f);
        rt().step_frame(0.25f);
        const color d = col();
        EXPECT_NEAR(d.r, deepest().r, 1e-6f);
        EXPECT_NEAR(d.g, deepest().g, 1e-6f);
        EXPECT_EQ(d.a, 1.0f);
        rt().step_frame(0.25f);
        rt().step_frame(0.25f);
        rt().step_frame(0.25f);
        EXPECT_EQ(col(), m_start) << "period " << period;
    }
    EXPECT_EQ(m_pulse->m_start_col, m_start);
}

TEST_F(pulse, AtSixtyFramesASecondItSwingsBetweenItsColourAndThreeQuartersToBlack) {
    float darkest = 1.0f, brightest = 0.0f;
    for (int n = 1; n <= 90 * 10; ++n) {
        frames(1);
        const color c = col();
        darkest = std::min(darkest, c.r);
        brightest = std::max(brightest, c.r);
        // Never darker than three quarters of the way to black, never brighter than the start.
        EXPECT_GE(c.r, deepest().r - 1e-5f) << n;
        EXPECT_LE(c.r, m_start.r + 1e-6f) << n;
        if (n % 90 == 0) {
            EXPECT_NEAR(c.r, m_start.r, 1e-4f) << n;
        }
        if (n % 90 == 45) {
            EXPECT_NEAR(c.r, deepest().r, 1e-4f) << n;
        }
    }
    EXPECT_NEAR(darkest, deepest().r, 1e-4f);
    EXPECT_NEAR(brightest, m_start.r, 1e-4f);
}

TEST_F(pulse, EnablingAgainRestartsThePulseFromItsStartColour) {
    frames(30);
    EXPECT_LT(col().r, m_start.r - 0.1f);
    m_pulse->set_enabled(false);
    m_pulse->set_enabled(true);
    EXPECT_EQ(m_pulse->m_time, 0.0f);
    rt().step_frame(0.25f);
    EXPECT_NEAR(col().r, m_start.r * (1.0f - 0.25f), 1e-6f);
}

// ---- flash layer

TEST_F(fades, FlashLayerDrawsThroughTheThreeDCameraAndWaitsHidden) {
    load_json("level_base", R"({"objects":[
        {"name":"3d_camera","components":[{"type":"camera"}]},
        {"name":"2d_camera","components":[{"type":"camera"}]},
        {"name":"flash","components":[{"type":"canvas","enabled":false,"world_camera":"/2d_camera"},
            {"type":"canvas_scaler","enabled":false},{"type":"flash_ui"}],
         "children":[{"name":"white","components":[{"type":"rect_transform"},{"type":"image"}]}]}]})");
    game_object* o = engine::find_object("flash");
    ASSERT_NE(o, nullptr);
    auto* flash = o->get_component<game::flash_ui>();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(help_lib::get_flash_ui(), flash);
    auto* cv = o->get_component<engine::canvas>();
    frames(1);
    EXPECT_FALSE(o->active_self());
    EXPECT_EQ(cv->world_camera(), engine::find_object("/3d_camera")->get_component<engine::camera>());
    EXPECT_TRUE(cv->enabled());
    EXPECT_TRUE(o->get_component<engine::canvas_scaler>()->enabled());
    // The shell's death shows it by activating the object.
    o->set_active(true);
    frames(1);
    EXPECT_TRUE(o->active_in_hierarchy());
    EXPECT_EQ(help_lib::get_flash_ui(), flash);
}

TEST_F(fades, FlashLayerWithoutAThreeDCameraKeepsItsCanvasAndHides) {
    load_json("level_base", R"({"objects":[{"name":"flash","components":[{"type":"canvas"},{"type":"flash_ui"}]}]})");
    game_object* o = engine::find_object("flash");
    ASSERT_NE(o, nullptr);
    frames(1);
    EXPECT_FALSE(o->active_self());
    EXPECT_EQ(o->get_component<engine::canvas>()->world_camera(), nullptr);
}

TEST_F(fades, SceneDumpsShowTheFadeFields) {
    load_json("menu", fade_scene("fade_from_black_graphic"));
    load_json("intro", fade_scene("fade_to_black_graphic"));
    const std::string dump = rt().dump_scenes().dump();
    for (const char* field : {"m_fade_time_max", "m_fade_time", "m_is_finished", "m_graphic"})
        EXPECT_NE(dump.find(field), std::string::npos) << field;
}

}  // namespace
