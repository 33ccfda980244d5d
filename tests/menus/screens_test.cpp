// The options, pause and controls screens as the base scene ships them, driven by menu input
// codes the way the level controller passes them on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/gamepad_connection_checker.h"
#include "core/help_lib.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "menus/controls_ui.h"
#include "menus/menu_input.h"
#include "menus/options_ui.h"
#include "menus/pause_ui.h"
#include "persistence/game_options.h"
#include "persistence/language_strings.h"
#include "test_support.h"

namespace {

namespace mi = game::menu_input;
using game::game_options;
using game::options_ui;
using game::pause_ui;

// The screens and what they need, cut out of "level_base_scene".
std::string screens_scene() {
    // Ordered JSON keeps the keys of each object in the order the scene file has them, so the
    // objects reach the loader as they were shipped.
    auto text = engine::resources::load_text("scenes/level_base_scene");
    EXPECT_TRUE(text.has_value());
    auto doc = nlohmann::ordered_json::parse(*text);
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const auto& o : doc["objects"]) {
        // An object without a name reads as an empty string and is passed over instead of
        // throwing.
        const std::string name = o.value("name", "");
        if (name == "language_strings" || name == "2d_camera" || name == "options" || name == "pause" ||
            name == "controls" || name == "gamepad_connection_checker")
            objects.push_back(o);
    }
    // Only the picked objects go into the new document; whatever else the base scene holds at its
    // top level is left behind.
    return nlohmann::ordered_json{{"objects", objects}}.dump();
}

// The fixture loads the cut-down scene and stands in for the level controller: it hands one input
// code at a time to a screen's on_update, then feeds empty codes until the cursor's fade is over.
// The option values are statics of game_options, so tests set them directly, usually before
// opening the screen, and then compare statics, labels and the file on disk.
class screens : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        // Pins the display to 1600x900 and the system language to Chinese, whatever machine the
        // tests run on. The test of the default row expects exactly these values.
        engine::platform::set_desktop_resolution_override(engine::platform::resolution{1600, 900});
        engine::platform::set_preferred_locale_override(engine::platform::parse_locale("zh_CN.UTF-8"));
        // The options are statics and outlast a single test, so they are read again before the
        // screens that show them are loaded.
        game_options::read_options_file();
        load_json("screens", screens_scene());
        frames(1);
        m_options = options_ui::get();
        m_pause = pause_ui::get();
        ASSERT_NE(m_options, nullptr);
        ASSERT_NE(m_pause, nullptr);
    }
    void TearDown() override {
        headless_test::TearDown();
        // Without this the pinned display and locale would carry over into tests that run later in
        // the same process.
        engine::platform::set_desktop_resolution_override(std::nullopt);
        engine::platform::set_preferred_locale_override(std::nullopt);
    }
    // Opens the options screen on `_row` the way a menu does.
    void open_options(int _row) {
        // No frame is run here, and callers read the value labels straight afterwards, so opening
        // the screen has to bring them up to date by itself.
        m_options->object().set_active(true);
        m_options->reset_cursors(_row);
    }
    // One code to the options screen, then the cursor's cross-fade played out.
    void options_input(int _code) {
        m_options->on_update(_code, nullptr, nullptr, nullptr, nullptr);
        // The code is given once; the updates after it carry no input, so they finish the fade
        // without stepping again. The cap of 12 frames keeps a fade that does not end from hanging
        // the test.
        for (int i = 0; i < 12 && m_options->m_in_fade; ++i) {
            frames(1);
            m_options->on_update(mi::c_none, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // The result is the unpause flag of the update that received the code. Flags raised while the
    // fade plays out go into `ignored`, so they cannot pass for an answer to the code.
    bool pause_input(int _code) {
        bool unpause = false;
        m_pause->on_update(_code, nullptr, nullptr, nullptr, nullptr, unpause);
        for (int i = 0; i < 12 && m_pause->m_in_fade; ++i) {
            frames(1);
            bool ignored = false;
            m_pause->on_update(mi::c_none, nullptr, nullptr, nullptr, nullptr, ignored);
        }
        return unpause;
    }
    // Element 1 of a row is the text of its value; element 0 is its caption, as the language test
    // reads it.
    std::string value_label(int _row) const { return m_options->row(_row)[1]->text(); }
    // Parsed afresh from disk on each call, so it shows what was really written and not what the
    // statics hold.
    nlohmann::json options_file() const {
        return nlohmann::json::parse(test_support::read_file(m_data.path / "options.json"));
    }

    options_ui* m_options = nullptr;
    pause_ui* m_pause = nullptr;
};

TEST(OptionValues, StepsWrapAtBothEnds) {
    struct row { int current, max_exclusive, delta, expected; };
    // The maximum is exclusive. A step that ends below 0 gives the highest value and one that ends
    // at or over the maximum gives 0: 30 + 1 below 31 is 0, and 0 - 1 is 30. Values out of range
    // follow the same rule: 5 - 1 = 4 is still too high for 2 and becomes 0, while -3 + 1 = -2
    // becomes 1.
    for (const row& r : {row{0, 31, 1, 1}, row{30, 31, 1, 0}, row{0, 31, -1, 30}, row{1, 2, 1, 0}, row{0, 2, -1, 1},
                         row{10, 11, 1, 0}, row{11, 12, 1, 0}, row{5, 2, 1, 0}, row{5, 2, -1, 0}, row{-3, 2, 1, 1}})
        EXPECT_EQ(options_ui::modify_option_value(r.current, r.max_exclusive, r.delta), r.expected)
            << r.current << " + " << r.delta << " below " << r.max_exclusive;
}

TEST_F(screens, TheScreensStartHiddenWithTheirTextsInChinese) {
    EXPECT_FALSE(m_options->object().active_self());
    EXPECT_FALSE(m_pause->object().active_self());
    EXPECT_FALSE(game::controls_ui::get()->object().active_self());
    const auto* ls = game::help_lib::get_language_strings();
    EXPECT_EQ(m_pause->m_continue_text->text(), ls->m_pause_menu[1][0]);
    // The comparison above would also hold if both strings were empty, so the text is checked for
    // content as well.
    EXPECT_FALSE(m_pause->m_continue_text->text().empty());
}

TEST_F(screens, WithWindowedOffTheCursorSkipsTheWindowSizeRowBothWays) {
    game_options::s_windowed = 0;
    open_options(options_ui::c_row_windowed);
    options_input(mi::c_down);
    EXPECT_EQ(m_options->m_main_pickwalk.m_index, options_ui::c_row_music_volume);
    // The screen keeps one cursor for the captions and one for the values, and both must skip the
    // row together.
    EXPECT_EQ(m_options->m_value_pickwalk.m_index, options_ui::c_row_music_volume);
    options_input(mi::c_up);
    EXPECT_EQ(m_options->m_main_pickwalk.m_index, options_ui::c_row_windowed);

    game_options::s_windowed = 1;
    // s_windowed was changed behind the screen's back, so the screen has to be refreshed before it
    // opens the window size row to the cursor.
    m_options->refresh_options_menu();
    options_input(mi::c_down);
    EXPECT_EQ(m_options->m_main_pickwalk.m_index, options_ui::c_row_window_size) << "windowed: the row is open";
}

TEST_F(screens, WindowedOffPicksTheLastResolutionAndOnAgainKeepsIt) {
    const auto modes = game::help_lib::get_supported_resolutions();
    // With a single mode the first and the last would be the same, and the jump to the last
    // resolution could not be seen.
    ASSERT_GE(modes.size(), 2u);
    game_options::s_windowed = 1;
    game_options::s_window_width = modes.front().width;
    game_options::s_window_height = modes.front().height;
    open_options(options_ui::c_row_windowed);

    // Right steps windowed from 1 to 2, which wraps to 0. The window started at the first mode, so
    // the last mode's size can only come from this switch.
    options_input(mi::c_right);
    EXPECT_EQ(game_options::s_windowed, 0);
    EXPECT_EQ(game_options::s_window_width, modes.back().width);
    EXPECT_EQ(game_options::s_window_height, modes.back().height);
    EXPECT_EQ(options_file()["window_width"].get<int>(), modes.back().width) << "written before it is applied";

    // Left from 0 wraps to 1, windowed again. The size must stay at the last mode and not go back
    // to the first one set above.
    options_input(mi::c_left);
    EXPECT_EQ(game_options::s_windowed, 1);
    // Headless there is no full screen to leave; the window takes the kept size.
    EXPECT_EQ(engine::window::width(), modes.back().width);
    EXPECT_EQ(engine::window::height(), modes.back().height);
    EXPECT_EQ(value_label(options_ui::c_row_window_size),
              std::to_string(modes.back().width) + "x" + std::to_string(modes.back().height));
}

TEST_F(screens, LookSensitivityWrapsFrom30To0AndBackShownInPercent) {
    game_options::s_look_sensitivity = 30;
    open_options(options_ui::c_row_look_sensitivity);
    // The stored value counts in tenths: 30 shows as 300% and 10 as 100%. It runs from 0 to 30, so
    // one step past 30 lands on 0.
    EXPECT_EQ(value_label(options_ui::c_row_look_sensitivity), "300%");
    // Select on a value row steps it forward, just as right does.
    options_input(mi::c_select);
    EXPECT_EQ(game_options::s_look_sensitivity, 0);
    EXPECT_EQ(value_label(options_ui::c_row_look_sensitivity), "0%");
    options_input(mi::c_left);
    EXPECT_EQ(game_options::s_look_sensitivity, 30);
    EXPECT_EQ(value_label(options_ui::c_row_look_sensitivity), "300%");
    EXPECT_EQ(options_file()["look_sensitivity"].get<int>(), 30);
}

TEST_F(screens, AnOnOffOptionTheFileHoldsAsFiveShowsOnAndStepsBackIntoRange) {
    game_options::s_invert_y = 5;
    open_options(options_ui::c_row_invert_y);
    const auto* ls = game::help_lib::get_language_strings();
    EXPECT_EQ(value_label(options_ui::c_row_invert_y), ls->m_options_off_on[game_options::s_language][1]);
    // 5 - 1 = 4 is still outside the two values, so the step gives 0. A plain decrement would have
    // left it showing on.
    options_input(mi::c_left);
    EXPECT_EQ(game_options::s_invert_y, 0);
    EXPECT_EQ(value_label(options_ui::c_row_invert_y), ls->m_options_off_on[game_options::s_language][0]);
}

TEST_F(screens, DefaultResetsEveryOptionAndRewritesTheFileAtOnce) {
    game_options::s_look_sensitivity = 25;
    game_options::s_music_volume = 3;
    game_options::s_windowed = 1;
    game_options::s_window_width = 1024;
    game_options::s_window_height = 576;
    game_options::s_language = 0;
    // Puts the altered values on disk first, so the defaults found in the file afterwards must
    // have been written by the default row.
    game_options::write_options_file();
    open_options(options_ui::c_row_default);
    options_input(mi::c_select);

    const nlohmann::json file = options_file();
    EXPECT_EQ(file["look_sensitivity"].get<int>(), 10);
    EXPECT_EQ(file["music_volume"].get<int>(), 10);
    EXPECT_EQ(file["windowed"].get<int>(), 0);
    EXPECT_EQ(file["window_width"].get<int>(), 1600) << "the display's resolution";
    EXPECT_EQ(file["window_height"].get<int>(), 900);
    EXPECT_EQ(file["language"].get<int>(), int(game::language_type::chinese_simplifed)) << "the system language";
    // The label has to follow too: the open screen is refreshed along with the statics and the
    // file.
    EXPECT_EQ(value_label(options_ui::c_row_look_sensitivity), "100%");
}

TEST_F(screens, ChangingTheLanguageRefreshesTheScreenAtOnce) {
    game_options::s_language = 0;
    open_options(options_ui::c_row_language);
    // A text that no language holds. If the header reads correctly afterwards, the language change
    // itself must have set it again.
    m_options->m_header->set_text("stale");
    options_input(mi::c_right);
    EXPECT_EQ(game_options::s_language, 1);
    const auto* ls = game::help_lib::get_language_strings();
    EXPECT_EQ(value_label(options_ui::c_row_language), ls->m_option_values[1]);
    // The first index is the language, now 1. The header takes its text from the main menu's
    // strings, and the back row from the options' own.
    EXPECT_EQ(m_options->m_header->text(), ls->m_main_menu[1][2]);
    EXPECT_EQ(m_options->row(options_ui::c_row_back)[0]->text(), ls->m_options[1][10]);
}

TEST_F(screens, BackAndDefaultRowsAreNotSteppedAndBackCloses) {
    open_options(options_ui::c_row_back);
    // A sideways step has no value to change on this row and must not count as choosing it; the
    // screen stays open until select arrives.
    options_input(mi::c_right);
    EXPECT_TRUE(m_options->object().active_self());
    options_input(mi::c_select);
    EXPECT_FALSE(m_options->object().active_self());
}

TEST_F(screens, StartOrBackOnThePauseListResumes) {
    for (int code : {mi::c_start, mi::c_back}) {
        // Resuming hides the screen, so it has to be shown again for the second code.
        m_pause->object().set_active(true);
        EXPECT_TRUE(pause_input(code)) << code;
        EXPECT_FALSE(m_pause->object().active_self());
    }
}

TEST_F(screens, StartDoesNothingInTheOptionsOrControlsSubScreen) {
    m_pause->object().set_active(true);
    // Sets the cursor directly on the item, which spares the test the steps and fades on the way
    // there.
    m_pause->m_pickwalker.force_current(pause_ui::c_item_options);
    EXPECT_FALSE(pause_input(mi::c_select));
    EXPECT_EQ(m_pause->m_menu_state, pause_ui::c_state_options);
    EXPECT_TRUE(m_options->object().active_self());
    // Start resumes from the pause list, but here a sub-screen is open: the code must neither
    // resume the game nor close the options.
    EXPECT_FALSE(pause_input(mi::c_start));
    EXPECT_EQ(m_pause->m_menu_state, pause_ui::c_state_options);
    EXPECT_TRUE(m_options->object().active_self());
    // Back leaves one level at a time, so it closes the options and returns to the list without
    // unpausing.
    EXPECT_FALSE(pause_input(mi::c_back));
    EXPECT_EQ(m_pause->m_menu_state, pause_ui::c_state_list);
    EXPECT_EQ(m_pause->m_pickwalker.m_index, pause_ui::c_item_options) << "back on the item it came from";
    EXPECT_TRUE(m_pause->object().active_self());

    m_pause->m_pickwalker.force_current(pause_ui::c_item_controls);
    EXPECT_FALSE(pause_input(mi::c_select));
    EXPECT_EQ(m_pause->m_menu_state, pause_ui::c_state_controls);
    EXPECT_FALSE(pause_input(mi::c_start));
    EXPECT_TRUE(game::controls_ui::get()->object().active_self());
    // On the controls screen select closes it, and this too leads to the list and not back into
    // the game.
    EXPECT_FALSE(pause_input(mi::c_select));
    EXPECT_EQ(m_pause->m_menu_state, pause_ui::c_state_list);
    EXPECT_EQ(m_pause->m_pickwalker.m_index, pause_ui::c_item_controls);
    EXPECT_FALSE(game::controls_ui::get()->object().active_self());
}

TEST_F(screens, ContinueResumesClearsTheDisconnectAlertAndSaysSo) {
    test_support::log_capture log;
    auto* checker = game::gamepad_connection_checker::get();
    ASSERT_NE(checker, nullptr);
    // Raised before the screen is shown, because showing it is what takes the alert over: the text
    // is filled in and the flag cleared without any update in between.
    checker->m_disconnected_alert = true;
    m_pause->object().set_active(true);
    EXPECT_FALSE(m_pause->m_disconnect_text->text().empty()) << "the alert is shown when the screen opens";
    EXPECT_FALSE(checker->m_disconnected_alert);
    m_pause->m_pickwalker.force_current(pause_ui::c_item_continue);
    EXPECT_TRUE(pause_input(mi::c_select));
    EXPECT_TRUE(log.has_out("继续"));
    // Resuming empties the text, so a later pause does not repeat an alert that has been dealt
    // with.
    EXPECT_TRUE(m_pause->m_disconnect_text->text().empty());
}

TEST_F(screens, TheCursorWalksThePauseListAndWraps) {
    m_pause->object().set_active(true);
    m_pause->m_pickwalker.force_current(0);
    // Continue is the first item and quit the last, so up from index 0 wraps to quit and down from
    // there wraps back to continue.
    pause_input(mi::c_up);
    EXPECT_EQ(m_pause->m_pickwalker.m_index, pause_ui::c_item_quit);
    pause_input(mi::c_down);
    EXPECT_EQ(m_pause->m_pickwalker.m_index, pause_ui::c_item_continue);
}

}  // namespace
