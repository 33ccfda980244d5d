// The scenes around the play: the loading screen (its text, its fixed delay and the scene of the
// current step), the exterior approach (the creeping camera, the swelling splats, the skip) and
// the end scene (the judgement over the five level rows, its dialogue, its fade and the way
// back to the main menu).
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/ui.h"
#include "flow/colon_ext_blood_splat_soundfx.h"
#include "flow/colon_ext_controller.h"
#include "flow/end_scene_controller.h"
#include "flow/frame_fixture.h"
#include "flow/loading_screen.h"
#include "menus/fade_from_black_graphic.h"
#include "menus/fade_to_black_graphic.h"
#include "persistence/language_strings.h"

namespace {

using engine::input::gamepad_button;
using engine::input::key;
using game::colon_ext_controller;
using game::end_scene_controller;
using game::loading_screen;

// Drives the shipped frame scenes headlessly: a test writes a progress file if the scene needs
// one, opens the scene, finds its controller and steps frames until the controller acts. The
// controllers are reached through plain pointers into the open scene, so opening another scene
// means looking them up again, and a wait that may outlast the scene checks that it is still
// loaded before touching one.
class frame_scenes : public frame_test::frame_fixture {
protected:
    // Either sign is enough: the scene is loaded, or its name turned up in the captured errors. A
    // load that left only an error message therefore still shows which scene was asked for, but
    // errors from an earlier row must be cleared first.
    bool load_requested(const std::string& _scene) const { return m_log.has_err(_scene) || scene_loaded(_scene); }
    test_support::log_capture m_log;
};

// ---------------------------------------------------------------- the loading screen

struct loading_case {
    // Step written to the progress file before the loading screen opens; it alone decides which
    // scene is expected next.
    int seq;
    const char* next;
};

TEST_F(frame_scenes, TheLoadingScreenShowsItsTextAfterTwoAndAHalfSecondsAndLoadsTheStepAfterTen) {
    const loading_case cases[] = {
        {1, "level_intro_scene"}, {2, "level_base_scene"}, {5, "level_intro_outro_scene"}, {25, "final_scene"}};
    for (const loading_case& c : cases) {
        SCOPED_TRACE(c.next);
        write_progress(c.seq);
        // Without this, an error kept from the previous row could satisfy load_requested for this
        // one.
        m_log.err.clear();
        ASSERT_NE(open_scene("loading_screen_scene"), nullptr);
        auto* screen = engine::find_object_of_type<loading_screen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->m_loading, nullptr);
        frames(1);
        // Both delays below are measured from here, after the scene's first frame, so the second
        // is 10 s in all and not 10 s after the text appears.
        const float t0 = engine::clock::time();
        EXPECT_FALSE(screen->m_loading->object().active_self());
        EXPECT_EQ(screen->m_loading->text(), "加载中……");
        // At 0.05 s a frame the text is due after about 50 frames; the 0.06 s tolerance leaves
        // room for one frame of overshoot. The returned duration only feeds the failure message.
        const float shown = seconds_until([&] { return screen->m_loading->object().active_self(); }, 0.05f, 12.0f);
        EXPECT_NEAR(engine::clock::time() - t0, 2.5f, 0.06f) << shown;
        EXPECT_TRUE(screen->enabled());
        // The screen goes with its scene once the next one loads: ask for the scene first.
        seconds_until([&] { return !scene_loaded("loading_screen_scene") || !screen->enabled(); }, 0.05f, 12.0f);
        EXPECT_NEAR(engine::clock::time() - t0, 10.0f, 0.06f);
        frames(1);
        EXPECT_TRUE(load_requested(c.next));
    }
}

TEST_F(frame_scenes, TheLoadingScreenHalvesTheSplatsAndAlwaysDithers) {
    write_progress(3);
    ASSERT_NE(open_scene("loading_screen_scene"), nullptr);
    frames(1);
    auto* splats = engine::find_object_of_type<game::colon_ext_blood_splat_soundfx>();
    ASSERT_NE(splats, nullptr);
    // An exact comparison is possible because 0.5 is a fixed factor here, unlike in the exterior
    // scene, where the same component's factor changes with time.
    EXPECT_EQ(splats->m_volume_mult, 0.5f);
    auto* fade = game::help_lib::get_fade_from_black();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->m_fade_time_max, 5.0f);
}

// ---------------------------------------------------------------- the exterior approach

class exterior : public frame_scenes {
protected:
    // The base set-up has to run first, since opening a scene needs the runtime and display
    // settings it prepares. A failed ASSERT in here keeps the test body from running, so tests may
    // use m_ctl, m_splats and the camera without checking them again.
    void SetUp() override {
        frame_scenes::SetUp();
        ASSERT_NE(open_scene("colon_ext_scene"), nullptr);
        m_ctl = engine::find_object_of_type<colon_ext_controller>();
        ASSERT_NE(m_ctl, nullptr);
        m_splats = engine::find_object_of_type<game::colon_ext_blood_splat_soundfx>();
        ASSERT_NE(m_splats, nullptr);
        ASSERT_NE(m_ctl->m_camera_transform, nullptr);
    }
    float camera_z() const { return m_ctl->m_camera_transform->local_position().z; }
    colon_ext_controller* m_ctl = nullptr;
    game::colon_ext_blood_splat_soundfx* m_splats = nullptr;
};

TEST_F(exterior, TheCameraCreepsInWhileTheSplatsSwellFromSilence) {
    // Read before any frame is stepped, because the camera starts to move once frames run.
    EXPECT_EQ(camera_z(), colon_ext_controller::c_cam_start_position_z);
    frames(1);
    EXPECT_NEAR(m_splats->m_volume_mult, 0.0f, 1e-3f);
    const float t0 = engine::clock::time();
    // 23.55 s is half of the 47.1 s approach, so a factor that climbs from 0 to 1 should stand at
    // 0.5 here.
    seconds_until([&] { return engine::clock::time() - t0 >= 23.55f; }, 0.05f, 30.0f);
    EXPECT_NEAR(camera_z(), -2.25f, 0.01f);
    EXPECT_NEAR(m_splats->m_volume_mult, 0.5f, 0.01f);
    // Sources of its own, playing at a low pitch.
    int playing = 0;
    // Not every source has to be playing at this moment, so the pitch is checked only on those
    // that are; the count afterwards keeps the loop from passing with none playing.
    for (auto* src : m_splats->m_audio_src) {
        ASSERT_NE(src, nullptr);
        if (src->is_playing()) {
            ++playing;
            EXPECT_GE(src->pitch(), 0.3f);
            EXPECT_LE(src->pitch(), 0.6f);
        }
    }
    EXPECT_GT(playing, 0);
    // The end of the approach: full loudness, then the lift and the silence.
    seconds_until([&] { return m_ctl->m_cam_move_state == 1; }, 0.05f, 30.0f);
    EXPECT_NEAR(engine::clock::time() - t0, 47.1f, 0.1f);
    EXPECT_FALSE(m_splats->enabled());
    for (auto* src : m_splats->m_audio_src) EXPECT_FALSE(src->is_playing());
    EXPECT_NEAR(m_ctl->m_camera_transform->local_position().y, 10.0f, 1e-3f);
}

struct skip_case {
    const char* what;
    key k;
    // Selects the device: true plugs in a gamepad and taps b, false unplugs it and taps k. The
    // field that is not selected is left value-initialised and never sent.
    bool pad;
    gamepad_button b;
};

TEST_F(exterior, AnyPressSkipsToTheMainMenuFiveSecondsLater) {
    const skip_case cases[] = {
        {"space", key::space, false, {}}, {"keypad enter", key::keypad_enter, false, {}},
        {"escape", key::escape, false, {}}, {"pad west", {}, true, gamepad_button::west}};
    for (const skip_case& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.err.clear();
        // Each row needs a fresh approach, as the previous one ended in the skipped state. This
        // replaces the scene opened by SetUp, so the controller is fetched again on the next line.
        ASSERT_NE(open_scene("colon_ext_scene"), nullptr);
        m_ctl = engine::find_object_of_type<colon_ext_controller>();
        feed().set_gamepad_present(c.pad);
        // The condition is never met, so this simply plays 3 s, far short of the 47.1 s at which
        // the approach would reach state 1 by itself.
        seconds_until([] { return false; }, 0.05f, 3.0f);
        if (c.pad) tap_pad(c.b);
        else tap_key(c.k);
        ASSERT_EQ(m_ctl->m_cam_move_state, 1);
        // Read after both frames of the tap, so the measured wait may fall slightly under 5 s; the
        // 0.12 s tolerance covers that and the 0.05 s step.
        const float skipped = engine::clock::time();
        seconds_until([&] { return !scene_loaded("colon_ext_scene") || !m_ctl->enabled(); }, 0.05f, 8.0f);
        EXPECT_NEAR(engine::clock::time() - skipped, 5.0f, 0.12f);
        frames(1);
        EXPECT_TRUE(load_requested(colon_ext_controller::c_next_scene));
    }
}

// ---------------------------------------------------------------- the end scene

struct judgement_case {
    const char* what;
    // One row per level, as {removed, total}; a first value of -1 marks an ultra-bad level.
    std::vector<std::vector<int32_t>> rows;
    bool good;
};

// A level is good only above 71 %: 8 of 10 passes, 7 of 10 fails, and exactly 71 of 100 fails too.
// Three good levels are enough whatever the others hold, so {10,10}, {10,10} and {9,10} outweigh a
// -1 row and an empty one.
TEST(EndJudgement, AtLeastThreeGoodLevelsMakeTheGoodEnding) {
    const judgement_case cases[] = {
        {"three at 80 %", {{8, 10}, {8, 10}, {8, 10}, {0, 10}, {0, 10}}, true},
        {"two good, three bad", {{8, 10}, {8, 10}, {7, 10}, {0, 10}, {0, 10}}, false},
        {"71 % is not more than 71 %", {{71, 100}, {71, 100}, {71, 100}, {71, 100}, {71, 100}}, false},
        {"an ultra-bad level counts as bad", {{10, 10}, {-1, 10}, {10, 10}, {0, 10}, {0, 10}}, false},
        {"three good with an ultra-bad one", {{10, 10}, {-1, 10}, {10, 10}, {9, 10}, {0, 0}}, true},
        {"empty levels are bad", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, false},
        {"all perfect", {{5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}, true},
    };
    for (const judgement_case& c : cases) {
        // The judgement changes the rows it is given, so it works on a copy that can be inspected
        // afterwards.
        std::vector<std::vector<int32_t>> rows = c.rows;
        EXPECT_EQ(end_scene_controller::judge_play_through(rows), c.good) << c.what;
        // A total of 0 comes back as 1, which gives an empty level 0 of 1, a bad result, instead
        // of a division by zero.
        for (const auto& r : rows) EXPECT_GE(r[1], 1) << c.what;
    }
    std::vector<std::vector<int32_t>> empty_row = {{0, 0}};
    end_scene_controller::judge_play_through(empty_row);
    EXPECT_EQ(empty_row[0], (std::vector<int32_t>{0, 1}));
}

class end_scene : public frame_scenes {
protected:
    void open(std::vector<std::vector<int>> _rows) {
        write_progress(25, std::move(_rows));
        // Taken after the write and before the scene opens, so a later comparison reveals any
        // change the end scene makes to the file.
        m_before = test_support::read_file(game::persistent_data::p_file_path());
        ASSERT_NE(open_scene("final_scene"), nullptr);
        m_ctl = engine::find_object_of_type<end_scene_controller>();
        ASSERT_NE(m_ctl, nullptr);
        frames(1);
    }
    // Presses continue (a key, or a touch) every 2 s until the dialogue is done.
    int play_dialogue(bool _touch) {
        int presses = 0;
        // The cap stops a dialogue that never finishes; m_state then stays 0 and the callers'
        // checks for state 1 fail instead of the test hanging.
        while (m_ctl->m_state == 0 && presses < 60) {
            // Longer than the first second and a half in which presses are ignored.
            seconds_until([] { return false; }, 0.05f, 2.0f);
            if (_touch) {
                feed().set_touch(true, {0.5f, 0.5f});
                frames(1);
                feed().set_touch(false, {0.5f, 0.5f});
                frames(1);
            } else {
                tap_key(key::space);
            }
            ++presses;
        }
        return presses;
    }
    end_scene_controller* m_ctl = nullptr;
    std::string m_before;
};

TEST_F(end_scene, TheGoodEndingPlaysItsLinesFadesWithTheEndAndReturnsToTheMenu) {
    open({{8, 10}, {8, 10}, {8, 10}, {0, 10}, {0, 10}});
    EXPECT_TRUE(m_ctl->m_is_good);
    ASSERT_NE(m_ctl->m_dialogue_updater, nullptr);
    const auto* ls = game::help_lib::get_language_strings();
    EXPECT_EQ(m_ctl->m_dialogue_updater->m_strings, ls->m_lvl_5_outro_dialogue_good[1].entries());
    EXPECT_EQ(m_ctl->m_end_text->text(), "剧终");
    EXPECT_FALSE(m_ctl->m_end_text->enabled());
    const int presses = play_dialogue(false);
    // One press per line at least (a press that comes before its line is shown does nothing).
    EXPECT_GE(presses, int(m_ctl->m_dialogue_updater->m_strings.size()));
    EXPECT_EQ(m_ctl->m_state, 1);
    EXPECT_TRUE(m_ctl->m_end_text->enabled());
    auto* fade = game::help_lib::get_fade_to_black();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->object().active_self());
    EXPECT_EQ(fade->m_fade_time, 6.0f);
    // Uses the controller's own start time, because the last tap steps further frames after the
    // fade may have begun.
    const float t0 = m_ctl->m_fade_start_time;
    seconds_until([&] { return !scene_loaded("final_scene") || !m_ctl->enabled(); }, 0.05f, 8.0f);
    EXPECT_NEAR(engine::clock::time() - t0, 6.0f, 0.12f);
    frames(1);
    EXPECT_TRUE(load_requested(end_scene_controller::c_next_scene));
    // Nothing written.
    EXPECT_EQ(test_support::read_file(game::persistent_data::p_file_path()), m_before);
}

TEST_F(end_scene, TwoGoodLevelsGiveTheBadEndingAndATouchAdvancesIt) {
    // Only the first two rows pass 71 %; the third, at 10 %, leaves the count one short of three.
    open({{8, 10}, {8, 10}, {1, 10}, {0, 10}, {0, 10}});
    EXPECT_FALSE(m_ctl->m_is_good);
    const auto* ls = game::help_lib::get_language_strings();
    EXPECT_EQ(m_ctl->m_dialogue_updater->m_strings, ls->m_lvl_5_outro_dialogue_bad[1].entries());
    feed().set_touch_present(true);
    play_dialogue(true);
    EXPECT_EQ(m_ctl->m_state, 1);
}

TEST_F(end_scene, PressesInTheFirstSecondAndAHalfAndKeysBesideAGamepadAreIgnored) {
    open({{8, 10}, {8, 10}, {8, 10}, {0, 10}, {0, 10}});
    // Only one frame has run since the scene opened, so this press falls inside the ignored
    // period.
    tap_key(key::space);
    EXPECT_EQ(m_ctl->m_dialogue_updater->m_index, 0);
    feed().set_gamepad_present(true);
    // Ten rounds give over 20 s of key presses, ample time for the dialogue to move on if keys
    // still counted beside the gamepad.
    for (int i = 0; i < 10; ++i) {
        seconds_until([] { return false; }, 0.05f, 2.0f);
        tap_key(key::enter);
    }
    // The first line has appeared by itself, but no key took it further.
    EXPECT_LE(m_ctl->m_dialogue_updater->m_index, 1);
    EXPECT_EQ(m_ctl->m_state, 0);
    tap_pad(gamepad_button::south);
    EXPECT_TRUE(m_ctl->m_dialogue_updater->m_on_next_dialogue || m_ctl->m_dialogue_updater->m_index >= 1);
}

}  // namespace
