// The dialogue scene on a small headless scene: the opening dialogue at step 0, the outcome
// table judged from the saved rows, the continue press by device, and leaving for the loading
// screen with the step advanced once.
#include <gtest/gtest.h>

#include "flow/level_intro_outro_controller.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"
#include "publishing/local_ad_card.h"
#include "publishing/open_ad.h"
#include "story_fixture.h"

namespace {

using engine::input::key;
using game::level_intro_outro_controller;
namespace help_lib = game::help_lib;
using table_ptr = game::string_table game::language_strings::*;

// The sequence step of the dialogue after level 0..3.
constexpr int c_outro_step[4] = {5, 10, 15, 20};

// Each test writes the progress file, loads the dialogue scene over it, then moves time on by
// whole frames and reads the text label. Once the loading screen has been asked for, the scene may
// have been replaced, so results are then taken from the saved file and not from the controller or
// label.
class outcome : public story_fixture::story_test {
protected:
    // The progress goes to disk before the scene loads, because the scene holds the
    // persistent_data component. Rows left out become [0, 0]. The returned controller belongs to
    // the scene, so the pointer lasts only as long as the scene does.
    level_intro_outro_controller* load_dialogue(int _seq, std::vector<std::vector<int>> _rows = {}) {
        write_progress(story_fixture::progress(_seq, std::move(_rows)));
        load_json("level_intro_outro_scene", story_fixture::dialogue_scene());
        return engine::find_object("controller")->get_component<level_intro_outro_controller>();
    }
    // Follows the pointer to member to one table, then picks the current language in it. The
    // strings object is part of the dialogue scene, so load that first.
    const game::language_array& lines(table_ptr _table) {
        return (help_lib::get_language_strings()->*_table)[game::game_options::s_language];
    }
    // Reads through the label pointer unchecked, so the dialogue scene must still be loaded.
    std::string text() { return label_at("/2d_canvas/text")->text(); }
    // Presses continue as soon as each line may be dismissed (the first shows after 1.5 s of
    // stillness, each later one 0.5 s after a press, and waits 1.5 s) until the controller is done.
    int play_through(level_intro_outro_controller* _c) {
        int presses = 0;
        // The limit of 200 ends the loop when the loading screen never comes; the caller's
        // expectations then report the failure.
        while (!loading_screen_requested() && presses < 200) {
            // First press: 1.5 s until the line shows, 1.5 s until it may be dismissed, 0.1 s to
            // spare. Later ones: 0.5 + 1.5 + 0.05 = 2.05 s, which is 123 frames.
            wait(presses == 0 ? 3.1f : 2.05f);
            // The request can come during the wait. Leaving here keeps a press that no line
            // received out of the count.
            if (loading_screen_requested()) break;
            press_key(key::space);
            ++presses;
        }
        return presses;
    }
};

// The wait is 90 frames of 1/60 s and still shows nothing; the one frame after it brings the line,
// which pins the delay to a single frame.
TEST_F(outcome, NothingHappensForOneAndAHalfSecondsThenTheFirstLineShows) {
    load_dialogue(0);
    wait(1.5f);
    EXPECT_EQ(text(), "");
    frames(1);
    EXPECT_EQ(text(), lines(&game::language_strings::m_new_game_intro)[0]);
}

TEST_F(outcome, ThePressesTheClinicsCardTakesDoNotContinueTheLine) {
    load_dialogue(0);
    // By now the line may be dismissed, so a press that got past the card would change the text.
    wait(3.1f);
    const std::string first = lines(&game::language_strings::m_new_game_intro)[0];
    ASSERT_EQ(text(), first);
    publishing::OpenAD::Instance().YSAD("NextLevel", true);
    publishing::LocalADCard* card = publishing::LocalADCard::Instance();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->showing());
    press_key(key::space);
    wait(1.0f);
    ASSERT_TRUE(card->showing()) << "the first second's press does not skip it";
    press_key(key::space);
    EXPECT_FALSE(card->showing()) << "skipped";
    // Long enough for a press that had reached the dialogue to clear the line and bring up the
    // next one, which comes 0.5 s later.
    wait(2.0f);
    EXPECT_EQ(text(), first) << "neither press continued the dialogue";
    press_key(key::space);
    wait(1.0f);
    EXPECT_NE(text(), first) << "the next press does";
}

// The rows close in on the limit: 71 of 100 is bad, 72 of 100 is good, and 5 of 7 (about 0.714) is
// good too. A second number of 0 is stored as 1, so [3, 0] is judged good and [0, 0] bad. A first
// number of -1 is a mark and not a count.
TEST_F(outcome, TheRowDecidesTheOutcome) {
    using ls = game::language_strings;
    struct row {
        // Counted from 0: level 0 goes with the m_lvl_1 tables and with step 5 in c_outro_step.
        int level;
        std::vector<int> progress;
        table_ptr table;
        bool ultra;
        std::vector<int> stored;
    };
    const std::vector<row> rows = {
        {0, {71, 100}, &ls::m_lvl_1_outro_dialogue_bad, false, {71, 100}},
        {0, {72, 100}, &ls::m_lvl_1_outro_dialogue_good, false, {72, 100}},
        {0, {3, 0}, &ls::m_lvl_1_outro_dialogue_good, false, {3, 1}},
        {0, {0, 0}, &ls::m_lvl_1_outro_dialogue_bad, false, {0, 1}},
        {1, {-1, 12}, &ls::m_lvl_2_outro_dialogue_ultra_bad, true, {-1, 12}},
        {1, {12, 12}, &ls::m_lvl_2_outro_dialogue_good, false, {12, 12}},
        // A mark on a level without an ultra-bad ending is told as a bad outcome.
        {2, {-1, 12}, &ls::m_lvl_3_outro_dialogue_bad, false, {-1, 12}},
        {3, {5, 7}, &ls::m_lvl_4_outro_dialogue_good, false, {5, 7}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "level " << r.level << " [" << r.progress[0] << ", " << r.progress[1] << "]");
        // Gives each row a newly set up fixture. The calls stay paired, since the test framework
        // makes the first SetUp and the last TearDown itself.
        TearDown();
        SetUp();
        std::vector<std::vector<int>> rows_in(5, {0, 0});
        // The other levels keep [0, 0], so reading the wrong level's row would give a bad outcome
        // where a good one is expected.
        rows_in[size_t(r.level)] = r.progress;
        level_intro_outro_controller* c = load_dialogue(c_outro_step[r.level], rows_in);
        wait(1.55f);
        EXPECT_EQ(text(), lines(r.table)[0]);
        EXPECT_EQ(c->m_ultra, r.ultra);
        EXPECT_EQ(help_lib::get_persistent_data()->m_prog[size_t(r.level)], r.stored);
    }
}

TEST_F(outcome, TheLastLevelsTablesAreChosenTheSameWay) {
    // The step does not matter here; the scene is loaded only to have its language strings. The
    // fifth level has no entry in c_outro_step, so choose_outcome is called directly.
    load_dialogue(0);
    const auto& ls = *help_lib::get_language_strings();
    bool ultra = false;
    std::vector<int32_t> good{8, 10}, marked{-1, 10};
    EXPECT_EQ(level_intro_outro_controller::choose_outcome(ls, 4, good, ultra), &ls.m_lvl_5_outro_dialogue_good);
    EXPECT_EQ(level_intro_outro_controller::choose_outcome(ls, 4, marked, ultra), &ls.m_lvl_5_outro_dialogue_bad);
    EXPECT_FALSE(ultra);
    // Levels run from 0 to 4; one past the end yields null, not some other level's table.
    EXPECT_EQ(level_intro_outro_controller::choose_outcome(ls, 5, good, ultra), nullptr);
}

TEST_F(outcome, AtTheEndTheStepAdvancesOnceTheMendedRowIsStoredAndTheLoadingScreenIsAsked) {
    std::vector<std::vector<int>> rows(5, {0, 0});
    rows[0] = {3, 0};
    level_intro_outro_controller* c = load_dialogue(c_outro_step[0], rows);
    test_support::log_capture log;
    const int count = lines(&game::language_strings::m_lvl_1_outro_dialogue_good).size();
    const int presses = play_through(c);
    // One press per line: neither a skipped line nor a press that did nothing goes unnoticed.
    EXPECT_EQ(presses, count);
    EXPECT_TRUE(loading_screen_requested());
    // Time for a second write to turn up, if there were one, before the writes are counted.
    wait(3.0f);
    EXPECT_EQ(progress_writes(log), 1);
    const std::string saved = read_progress();
    EXPECT_NE(saved.find("\"seq\": " + std::to_string(c_outro_step[0] + 1)), std::string::npos) << saved;
    // The row is written back as it was judged.
    auto j = nlohmann::json::parse(saved);
    EXPECT_EQ(j["prog0"], nlohmann::json::array({3, 1}));
}

TEST_F(outcome, TheOpeningDialogueAndTheUltraBadOneBothPlayThrough) {
    struct row {
        int seq;
        std::vector<std::vector<int>> rows;
        bool ultra;
    };
    // Step 0 has no row to judge. Step 10 follows level 1, whose row is the marked [-1, 12].
    for (const row& r : {row{0, {}, false}, row{c_outro_step[1], {{0, 0}, {-1, 12}}, true}}) {
        SCOPED_TRACE(r.seq);
        TearDown();
        SetUp();
        level_intro_outro_controller* c = load_dialogue(r.seq, r.rows);
        // The outcome is already settled after one frame, well before the first line shows at 1.5
        // s.
        frames(1);
        EXPECT_EQ(c->m_ultra, r.ultra);
        play_through(c);
        EXPECT_TRUE(loading_screen_requested());
        // Read from the file, as the controller may be gone by now: step 0 becomes 1 and step 10
        // becomes 11.
        EXPECT_EQ(saved_step(), r.seq + 1);
    }
}

TEST_F(outcome, WithAGamepadOnlyItsFaceButtonsContinueAndWithATouchScreenOnlyATouch) {
    load_dialogue(0);
    feed().set_gamepad_present(true);
    wait(3.5f);
    const std::string first = text();
    // With a gamepad present, neither the keyboard nor the mouse may continue, though the line has
    // been ready for dismissal since 3 s.
    press_key(key::space);
    feed().set_mouse_button(engine::input::mouse_button::left, true);
    frames(1);
    feed().set_mouse_button(engine::input::mouse_button::left, false);
    frames(1);
    EXPECT_EQ(text(), first);
    feed().set_gamepad_button(engine::input::gamepad_button::north, true);
    frames(1);
    feed().set_gamepad_button(engine::input::gamepad_button::north, false);
    EXPECT_EQ(text(), "");

    // Covers 0.5 s until the second line shows and 1.5 s until it may be dismissed, with 0.5 s to
    // spare.
    wait(2.5f);
    const std::string second = text();
    ASSERT_NE(second, "");
    // The gamepad stays present, so this also shows that a touch screen takes precedence over it.
    feed().set_touch_present(true);
    feed().set_gamepad_button(engine::input::gamepad_button::south, true);
    frames(1);
    feed().set_gamepad_button(engine::input::gamepad_button::south, false);
    press_key(key::enter);
    EXPECT_EQ(text(), second);
    feed().set_touch(true, {0.2f, 0.2f});
    frames(1);
    feed().set_touch(false, {0.2f, 0.2f});
    EXPECT_EQ(text(), "");
}

}  // namespace
