// The frame of the game played through as a player would, on a headless runtime from an empty
// data folder: logo, exterior approach, main menu, a new game, the opening dialogue and the
// first consultation; and a saved play-through at its last step to the end and back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input_script.h"
#include "flow/frame_fixture.h"

namespace {

class chain : public frame_test::frame_fixture {
protected:
    // Runs `_script` from the scene `_first` until `_scene` is loaded or `_limit` seconds pass;
    // returns the scenes in the order they appeared.
    std::vector<std::string> play(const std::string& _first, const std::string& _script, const std::string& _scene,
                                  float _limit) {
        engine::input_script script;
        std::string error;
        EXPECT_TRUE(script.parse(_script, error)) << error;
        script.install(rt());
        std::vector<std::string> seen;
        EXPECT_NE(open_scene(_first), nullptr);
        seen.push_back(_first);
        const int frames_max = int(_limit * 60.0f);
        for (int i = 0; i < frames_max && !scene_loaded(_scene); ++i) {
            rt().step_frame(1.0f / 60.0f);
            for (int s = 0; s < rt().scene_count(); ++s) {
                const std::string name = rt().get_scene_at(s).name();
                if (seen.back() != name) seen.push_back(name);
            }
        }
        return seen;
    }
    // Space pressed every `_every` seconds from `_from` to `_to`.
    static std::string presses(float _from, float _to, float _every, const char* _key = "space") {
        std::string s;
        for (float t = _from; t < _to; t += _every)
            s += std::to_string(t) + " key " + _key + " down\n" + std::to_string(t + 0.05f) + " key " + _key + " up\n";
        return s;
    }
};

TEST_F(chain, FromNoDataANewGameGoesFromTheLogoThroughTheOpeningDialogueIntoTheFirstIntro) {
    ASSERT_TRUE(std::filesystem::is_empty(m_data.path));
    // Skip the approach at 6 s; the menu takes input from about 12.5 s; enter starts a new game
    // (there is no progress to lose); then continue every 2 s through the opening dialogue.
    const std::string script = presses(6.0f, 6.1f, 1.0f) + presses(14.0f, 14.1f, 1.0f, "enter") +
                               presses(17.0f, 120.0f, 2.0f);
    const auto seen = play("startup_scene", script, "level_intro_scene", 150.0f);
    const std::vector<std::string> expected = {"startup_scene",           "colon_ext_scene",      "main_menu_scene",
                                               "level_intro_outro_scene", "loading_screen_scene", "level_intro_scene"};
    EXPECT_EQ(seen, expected);
    // The first run wrote the options and the progress of the new game (step 1 after the
    // opening dialogue).
    EXPECT_TRUE(std::filesystem::exists(m_data.path / "options.json"));
    EXPECT_EQ(progress_on_disk()["seq"], 1);
}

TEST_F(chain, APlayThroughAtItsLastStepPlaysTheEndAndReturnsToTheMenu) {
    write_progress(25, {{8, 10}, {9, 10}, {2, 10}, {10, 10}, {0, 10}});
    const auto seen = play("loading_screen_scene", presses(13.0f, 120.0f, 2.0f), "main_menu_scene", 150.0f);
    const std::vector<std::string> expected = {"loading_screen_scene", "final_scene", "main_menu_scene"};
    EXPECT_EQ(seen, expected);
    // The end writes nothing: the step stays at the end.
    EXPECT_EQ(progress_on_disk()["seq"], 25);
}

}  // namespace
