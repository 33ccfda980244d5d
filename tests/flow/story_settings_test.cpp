// What the story scenes set up besides their dialogue: the frame pacing, the dither switch, the
// dialogue scene's music volume, and the plain text scene's way out.
#include <gtest/gtest.h>

#include "core/psx_dither_image_effect.h"
#include "engine/audio.h"
#include "engine/window.h"
#include "flow/level_intro_controller.h"
#include "story_fixture.h"

namespace {

// The fixture adds nothing of its own; it exists to give these tests their own suite name.
class story_settings : public story_fixture::story_test {};

TEST_F(story_settings, BothStoryScenesTakeThePlatformsFrameRateAndTheOptionsVerticalSync) {
    for (const bool intro : {true, false}) {
        SCOPED_TRACE(intro ? "intro" : "dialogue scene");
        // Gtest sets the fixture up once per test, so the loop rebuilds it by hand to give the
        // second scene a fresh start.
        TearDown();
        SetUp();
        // The window starts with values that differ from the expected ones, 30 against -1 and 1
        // against 0, so the checks pass only if loading the scene really changes them.
        game::game_options::s_vsync = 0;
        engine::window::set_target_frame_rate(30);
        engine::window::set_vsync_count(1);
        // The saved step has to suit the scene: 1 belongs to the first intro and 0 to the opening
        // dialogue.
        write_progress(story_fixture::progress(intro ? 1 : 0));
        load_json(intro ? "level_intro_scene" : "level_intro_outro_scene",
                  intro ? story_fixture::intro_scene() : story_fixture::dialogue_scene());
        EXPECT_EQ(engine::window::target_frame_rate(), -1);
        EXPECT_EQ(engine::window::vsync_count(), 0);
    }
}

TEST_F(story_settings, TheIntroSwitchesTheDitherAsTheOptionSays) {
    for (const int dithering : {0, 1}) {
        SCOPED_TRACE(dithering);
        TearDown();
        SetUp();
        game::game_options::s_dithering = dithering;
        write_progress(story_fixture::progress(1));
        load_json("level_intro_scene", story_fixture::intro_scene());
        engine::game_object* cam = engine::find_object("/3d_camera");
        // The effect is added after the scene has loaded, so the frame stepped below is needed
        // before the option's result can be checked.
        auto* dither = cam->add_component<game::PSX_Dither_ImageEffect>();
        // Enabled with its material, as a scene would give it.
        dither->set_enabled(false);
        dither->m_material = std::make_shared<engine::material>("psx_dither");
        dither->set_enabled(true);
        frames(1);
        EXPECT_EQ(dither->enabled(), dithering == 1);
        // The camera's post pass must follow the switch as well: present with the option at 1,
        // null at 0.
        EXPECT_EQ(cam->get_component<engine::camera>()->post_pass() != nullptr, dithering == 1);
    }
}

TEST_F(story_settings, TheDialogueScenesMusicPlaysAtFourTenthsOfTheMusicVolume) {
    // Option 5 stands for a music volume of 0.5, and four tenths of that is the 0.2 expected
    // below.
    game::game_options::s_music_volume = 5;
    write_progress(story_fixture::progress(0));
    load_json("level_intro_outro_scene", story_fixture::dialogue_scene());
    frames(1);
    EXPECT_FLOAT_EQ(engine::find_object("music")->get_component<engine::audio_source>()->volume(), 0.2f);
}

TEST_F(story_settings, APlainTextSceneQuitsOnEscapeOnly) {
    load_json("text_scene", R"({"objects": [
      {"name": "2d_camera", "components": [{"type": "camera"}]},
      {"name": "display", "components": [{"type": "text_display"}]}]})");
    // Space goes first because the check for no quit request has to come before Escape raises one.
    press_key(engine::input::key::space);
    frames(1);
    EXPECT_FALSE(rt().quit_requested());
    press_key(engine::input::key::escape);
    EXPECT_TRUE(rt().quit_requested());
}

}  // namespace
