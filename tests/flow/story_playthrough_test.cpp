// Whole story scenes played headless the way a player would: an input script keeps pressing
// continue, dumps taken at the presses show the camera at each move's first pose on its line, and
// each scene goes on to the loading screen with the sequence step advanced and saved once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input_script.h"
#include "flow/cinematic_data.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"
#include "story_fixture.h"

namespace {

namespace help_lib = game::help_lib;
using json = nlohmann::json;

// The title card waits for its press from 8 s on; then each press 2.1 s after the last
// dismisses one line (it shows 0.5 s after a press and may be dismissed 1.5 s after it shows).
constexpr double c_first_press = 8.5;
constexpr double c_press_period = 2.1;

// The root object `_name` in a dump of the loaded scenes; null when missing.
const json* dumped_root(const json& _dump, const std::string& _name) {
    for (const json& s : _dump.at("scenes"))
        for (const json& o : s.at("objects"))
            if (o.at("name") == _name) return &o;
    return nullptr;
}

class playthrough : public story_fixture::story_test {
protected:
    // An input script pressing Space at each of `_times`, with a dump in the same frame as each
    // press after the first; returns the dump paths in order.
    std::vector<std::string> install_script(const std::vector<double>& _times, bool _dumps) {
        std::string text;
        std::vector<std::string> dumps;
        for (size_t i = 0; i < _times.size(); ++i) {
            text += std::to_string(_times[i]) + " key space down\n" + std::to_string(_times[i] + 0.05) + " key space up\n";
            if (_dumps && i > 0) {
                dumps.push_back((m_dumps.path / ("press_" + std::to_string(i) + ".json")).string());
                text += std::to_string(_times[i]) + " dump " + dumps.back() + "\n";
            }
        }
        engine::input_script script;
        std::string error;
        EXPECT_TRUE(script.parse(text, error)) << error;
        script.install(rt());
        return dumps;
    }
    test_support::temp_folder m_dumps;
};

TEST_F(playthrough, EachIntroPlaysFromItsStepToTheLoadingScreenWithTheCameraOnEachMovesLine) {
    const int steps[5] = {1, 6, 11, 16, 21};
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        TearDown();
        SetUp();
        write_progress(story_fixture::progress(steps[level]));
        test_support::log_capture log;
        ASSERT_NE(rt().load_scene_now("level_intro_scene"), nullptr) << rt().last_load_error();
        const auto& ls = *help_lib::get_language_strings();
        const game::string_table* intros[5] = {&ls.m_lvl_1_intro_dialogue, &ls.m_lvl_2_intro_dialogue,
                                               &ls.m_lvl_3_intro_dialogue, &ls.m_lvl_4_intro_dialogue,
                                               &ls.m_lvl_5_intro_dialogue};
        const game::language_array& lines = (*intros[level])[game::game_options::s_language];
        const std::vector<game::camera_move_data> moves = help_lib::get_cinematic_data()->level_moves(level);
        ASSERT_FALSE(moves.empty());

        // One press for the title card, then one per line.
        std::vector<double> times;
        for (int k = 0; k <= lines.size(); ++k) times.push_back(c_first_press + c_press_period * k);
        const std::vector<std::string> dumps = install_script(times, true);
        const double end = times.back() + 0.5 + 2.5 + 1.5 + 1.0;
        rt().step_frames(int(end * 60.0));

        EXPECT_TRUE(loading_screen_requested());
        EXPECT_EQ(saved_step(), steps[level] + 1);
        EXPECT_EQ(progress_writes(log), 1);

        // Press k dismissed line k - 1: the camera is where the move of line k starts, if any.
        int checked = 0;
        for (size_t k = 0; k < dumps.size(); ++k) {
            const int line = int(k) + 1;
            const json dump = json::parse(test_support::read_file(dumps[k]));
            const json* cam = dumped_root(dump, "3d_camera");
            ASSERT_NE(cam, nullptr);
            for (const game::camera_move_data& m : moves)
                if (m.dialogue_index == line) {
                    const json& p = cam->at("world").at("position");
                    EXPECT_NEAR(p[0].get<float>(), m.position_a.x, 1e-4f) << "line " << line;
                    EXPECT_NEAR(p[1].get<float>(), m.position_a.y, 1e-4f) << "line " << line;
                    EXPECT_NEAR(p[2].get<float>(), m.position_a.z, 1e-4f) << "line " << line;
                    ++checked;
                }
        }
        // Every move but the first (which starts with the scene) was seen on its line.
        EXPECT_EQ(checked, int(moves.size()) - 1);
    }
}

TEST_F(playthrough, EachOutcomeSceneAndTheOpeningDialoguePlayToTheLoadingScreen) {
    struct row {
        int seq;
        std::vector<std::vector<int>> rows;
    };
    const std::vector<row> rows = {
        {0, {}},
        {5, {{20, 25}}},
        {10, {{0, 0}, {-1, 30}}},
        {15, {{0, 0}, {0, 0}, {10, 40}}},
        {20, {{0, 0}, {0, 0}, {0, 0}, {35, 36}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("step " + std::to_string(r.seq));
        TearDown();
        SetUp();
        write_progress(story_fixture::progress(r.seq, r.rows));
        test_support::log_capture log;
        ASSERT_NE(rt().load_scene_now("level_intro_outro_scene"), nullptr) << rt().last_load_error();
        // The first line shows after 1.5 s of stillness; then one press per line.
        std::vector<double> times;
        for (int k = 0; k < 30; ++k) times.push_back(3.2 + c_press_period * k);
        install_script(times, false);
        rt().step_frames(int((times.back() + 2.0) * 60.0));
        EXPECT_TRUE(loading_screen_requested());
        EXPECT_EQ(saved_step(), r.seq + 1);
        EXPECT_EQ(progress_writes(log), 1);
    }
}

}  // namespace
