// The level intro on a small headless scene: the title card's timing, the dialogue with its
// camera moves and clips, and leaving for the loading screen with the step advanced once.
#include <gtest/gtest.h>

#include "audio/audio_controller.h"
#include "core/help_lib_clips.h"
#include "flow/cinematic_camera.h"
#include "flow/cinematic_data.h"
#include "flow/dialogue_updater.h"
#include "flow/level_intro_controller.h"
#include "menus/fade_to_black_graphic.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"
#include "story_fixture.h"

namespace {

using engine::input::key;
using engine::vec3;
using game::camera_move_data;
using game::level_intro_controller;
namespace help_lib = game::help_lib;

// The sequence step of each level's intro.
constexpr int c_intro_step[5] = {1, 6, 11, 16, 21};

camera_move_data move_at(int _line, vec3 _a, int _doctor, int _patient) {
    camera_move_data m;
    m.dialogue_index = _line;
    m.position_a = _a;
    m.position_b = _a + vec3(0, 0, 1);
    m.duration = 4.0f;
    m.doctor_anim = _doctor;
    m.patient_anim = _patient;
    return m;
}

class intro : public story_fixture::story_test {
protected:
    level_intro_controller* load_intro(int _level) {
        write_progress(story_fixture::progress(c_intro_step[_level]));
        load_json("level_intro_scene", story_fixture::intro_scene());
        auto* c = engine::find_object("controller")->get_component<level_intro_controller>();
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Waits out the title card and presses continue to leave it.
    void leave_title_card(level_intro_controller* _c) {
        wait(8.1f);
        ASSERT_EQ(_c->m_state, 3);
        press_key(key::space);
        ASSERT_EQ(_c->m_state, -1);
    }
    // Waits until the current line can be dismissed and dismisses it.
    void dismiss_line() {
        wait(1.6f);
        press_key(key::enter);
        wait(0.55f);
    }
    // A root of the intro scene, active or not.
    engine::game_object* root(const char* _name) { return rt().find_scene("level_intro_scene")->find_root(_name); }
    vec3 camera_position() { return engine::find_object("/3d_camera")->get_transform().position(); }
    engine::animation* player(const char* _path) {
        return engine::find_object(_path)->get_component<engine::animation>();
    }
};

TEST_F(intro, TheTitleCardShowsTheDayThenTheTitleThenThePromptAndWaitsForAPress) {
    level_intro_controller* c = load_intro(1);
    frames(1);
    const auto& ls = *help_lib::get_language_strings();
    const int lang = game::game_options::s_language;
    engine::text_label* day = label_at("/title_canvas/day");
    engine::text_label* title = label_at("/title_canvas/title");
    engine::text_label* prompt = label_at("/title_canvas/continue");
    EXPECT_EQ(day->text(), ls.m_days[lang][1]);
    EXPECT_EQ(title->text(), ls.m_titles[lang][1]);
    EXPECT_EQ(prompt->text(), ls.m_pause_menu[lang][0]);
    EXPECT_TRUE(engine::find_object("title_canvas")->get_component<engine::canvas>()->enabled());
    EXPECT_FALSE(day->enabled());
    EXPECT_FALSE(title->enabled());
    EXPECT_FALSE(prompt->enabled());

    auto* whoosh = engine::find_object("horror_whoosh_sound")->get_component<game::audio_controller>();
    wait(2.45f);
    EXPECT_FALSE(day->enabled());
    wait(0.1f);
    EXPECT_TRUE(day->enabled());
    EXPECT_TRUE(whoosh->m_is_playing);
    EXPECT_EQ(c->m_state, 1);
    wait(2.5f);
    EXPECT_TRUE(title->enabled());
    EXPECT_FALSE(prompt->enabled());
    wait(3.0f);
    EXPECT_TRUE(prompt->enabled());
    EXPECT_EQ(c->m_state, 3);
    EXPECT_TRUE(engine::find_object("music_audio")->get_component<game::audio_controller>()->m_is_playing);

    // It waits as long as the player likes.
    wait(20.0f);
    EXPECT_EQ(c->m_state, 3);
    EXPECT_TRUE(root("title_canvas")->active_self());
}

TEST_F(intro, ThePressThatLeavesTheTitleCardDoesNotDismissTheFirstLine) {
    level_intro_controller* c = load_intro(0);
    leave_title_card(c);
    EXPECT_FALSE(root("title_canvas")->active_self());
    // The first line's gap passed long ago: it shows on the first dialogue frame and stays.
    frames(1);
    const auto& lines = help_lib::get_language_strings()->m_lvl_1_intro_dialogue[game::game_options::s_language];
    EXPECT_EQ(label_at("/ui_canvas/text")->text(), lines[0]);
    EXPECT_EQ(c->m_dialogue_updater->m_index, 1);
    wait(1.0f);
    EXPECT_EQ(label_at("/ui_canvas/text")->text(), lines[0]);
    // The wait indicator fills until the line may be dismissed, then the prompt shows.
    EXPECT_TRUE(engine::find_object("/ui_canvas/delay")->get_component<engine::image>()->enabled());
    EXPECT_FALSE(label_at("/ui_canvas/continue")->enabled());
    wait(0.6f);
    EXPECT_FALSE(engine::find_object("/ui_canvas/delay")->get_component<engine::image>()->enabled());
    EXPECT_TRUE(label_at("/ui_canvas/continue")->enabled());
}

TEST_F(intro, OnlyTheLevelsPatientIsShown) {
    const char* patients[5] = {"old_lady_model", "pica_model", "fisherman_model", "tubby_man_model", "funny_man_model"};
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        level_intro_controller* c = load_intro(level);
        frames(1);
        EXPECT_EQ(c->m_lvl_index, level);
        for (int p = 0; p < 5; ++p) {
            engine::game_object* o = root(patients[p]);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->active_self(), p == level) << patients[p];
        }
    }
}

TEST_F(intro, EachMoveStartsOnItsLineWithTheDoctorsAndThePatientsClips) {
    level_intro_controller* c = load_intro(1);
    const int count = help_lib::get_language_strings()->m_lvl_2_intro_dialogue[0].size();
    ASSERT_GT(count, 3);
    // The first move, one on line 2, and one after the last line; line 1 has none.
    game::cinematic_data::get()->m_lvl_2 = {move_at(0, {1, 1, 1}, 3, 0), move_at(2, {2, 2, 2}, 1, 4),
                                           move_at(count, {3, 3, 3}, 5, 2)};
    frames(1);
    // Move 0 starts when the scene starts: the camera is at its pose a with its clips.
    EXPECT_EQ(camera_position(), vec3(1, 1, 1));
    EXPECT_TRUE(player("/doctor_model")->is_playing(help_lib::s_doctor_clips[3]));
    EXPECT_TRUE(player("/pica_model")->is_playing(help_lib::s_pica_clips[0]));

    leave_title_card(c);
    // The glide runs from the press that left the card, not from when the move was set.
    frames(1);
    EXPECT_NEAR(camera_position().z, 1.0f, 0.02f);
    dismiss_line();
    // Line 1 has no move: the shot goes on and the clips stay.
    EXPECT_GT(camera_position().z, 1.4f);
    EXPECT_TRUE(player("/doctor_model")->is_playing(help_lib::s_doctor_clips[3]));
    dismiss_line();
    // About to show line 2: its move started at the press.
    EXPECT_NEAR(camera_position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(camera_position().z, 2.0f + 0.55f / 4.0f, 0.02f);
    EXPECT_TRUE(player("/doctor_model")->is_playing(help_lib::s_doctor_clips[1]));
    EXPECT_TRUE(player("/pica_model")->is_playing(help_lib::s_pica_clips[4]));

    for (int line = 2; line < count; ++line) dismiss_line();
    // The move of the line after the last starts when the last line is dismissed, before the fade.
    EXPECT_NEAR(camera_position().x, 3.0f, 1e-4f);
    EXPECT_TRUE(player("/doctor_model")->is_playing(help_lib::s_doctor_clips[5]));
    EXPECT_EQ(c->m_state, 4);
}

TEST_F(intro, AfterTheFadeTheStepAdvancesTheProgressIsWrittenOnceAndTheLoadingScreenIsAsked) {
    level_intro_controller* c = load_intro(3);
    test_support::log_capture log;
    leave_title_card(c);
    const int count = help_lib::get_language_strings()->m_lvl_4_intro_dialogue[0].size();
    for (int line = 0; line < count; ++line) dismiss_line();
    ASSERT_TRUE(c->m_dialogue_updater->is_finished());
    ASSERT_EQ(c->m_state, 4);
    game::fade_to_black_graphic* fade = help_lib::get_fade_to_black();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->object().active_self());
    EXPECT_FLOAT_EQ(fade->m_fade_time, 2.5f);
    EXPECT_EQ(progress_writes(log), 0);

    // 2.5 s of fade, then 1.5 s more.
    wait(3.8f);
    EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(loading_screen_requested());
    wait(0.3f);
    EXPECT_TRUE(loading_screen_requested());
    EXPECT_EQ(saved_step(), c_intro_step[3] + 1);
    wait(5.0f);
    EXPECT_EQ(progress_writes(log), 1);
}

TEST_F(intro, WithoutMovesTheCameraHoldsTheShotTheSceneGaveIt) {
    level_intro_controller* c = load_intro(2);
    game::cinematic_data::get()->m_lvl_3.clear();
    engine::find_object("/3d_camera")->get_transform().set_position({0.5f, 1.5f, -2.0f});
    frames(1);
    leave_title_card(c);
    dismiss_line();
    dismiss_line();
    EXPECT_EQ(camera_position(), vec3(0.5f, 1.5f, -2.0f));
    EXPECT_EQ(c->m_dialogue_updater->m_index, 3);
}

TEST_F(intro, AnyPlayerButtonContinuesButWithATouchScreenOnlyATouchDoes) {
    struct row {
        const char* what;
        std::function<void(engine::input::device_feed&, bool)> hold;
    };
    const std::vector<row> rows = {
        {"mouse right", [](auto& f, bool d) { f.set_mouse_button(engine::input::mouse_button::right, d); }},
        {"escape", [](auto& f, bool d) { f.set_key(key::escape, d); }},
        {"gamepad west", [](auto& f, bool d) {
             f.set_gamepad_present(true);
             f.set_gamepad_button(engine::input::gamepad_button::west, d);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        level_intro_controller* c = load_intro(0);
        wait(8.1f);
        r.hold(feed(), true);
        frames(1);
        r.hold(feed(), false);
        frames(1);
        EXPECT_EQ(c->m_state, -1);
    }

    TearDown();
    SetUp();
    level_intro_controller* c = load_intro(0);
    feed().set_touch_present(true);
    wait(8.1f);
    press_key(key::space);
    frames(1);
    EXPECT_EQ(c->m_state, 3);
    feed().set_touch(true, {0.5f, 0.5f});
    frames(1);
    feed().set_touch(false, {0.5f, 0.5f});
    frames(1);
    EXPECT_EQ(c->m_state, -1);
}

}  // namespace
