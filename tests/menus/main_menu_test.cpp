// The title menu on the shipped "main_menu_scene": the items with and without progress, a new
// game (with its question when there is progress to lose), continue, the options and controls
// screens, the keyboard, stick and pad rules of the menu input, the touch buttons and the logo.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "engine/ui.h"
#include "flow/frame_fixture.h"
#include "menus/main_menu_controller.h"
#include "menus/main_menu_logo_anim.h"
#include "menus/new_game_ui.h"
#include "menus/options_ui.h"

namespace {

using engine::input::gamepad_axis;
using engine::input::gamepad_button;
using engine::input::key;
using game::main_menu_controller;
using game::new_game_ui;

// Each test calls open_menu first: it finds the controller that cursor() and menu_shown() read
// through m_menu, and returns once the list accepts input. Keys, stick and pad then go in through
// feed() or the tap helpers, frames run, and the outcome is read from the controller, the captured
// log, the scene loaded and the progress file on disk.
class main_menu : public frame_test::frame_fixture {
protected:
    // Opens the menu with the progress file at `_seq` and waits out the fade from black.
    void open_menu(int _seq, std::vector<int> _scanned = {}) {
        // A negative `_seq` skips the write, which is how a test asks for a menu without progress.
        // The `_scanned` kinds matter to the new-game test, which checks that they outlive the
        // reset.
        if (_seq >= 0) write_progress(_seq, {{3, 4}, {1, 6}}, _scanned);
        ASSERT_NE(open_scene("main_menu_scene"), nullptr);
        m_menu = engine::find_object_of_type<main_menu_controller>();
        ASSERT_NE(m_menu, nullptr);
        frames(1);
        EXPECT_EQ(m_menu->m_menu_state, main_menu_controller::c_state_wait_fade);
        // Steps of 1/60 s, giving up after 3 s. The fade has to take 1.5 s, and the 0.05 s
        // tolerance is three such frames either way.
        const float waited = seconds_until([&] { return m_menu->m_menu_state == main_menu_controller::c_state_list; },
                                           1.0f / 60.0f, 3.0f);
        EXPECT_NEAR(waited, 1.5f, 0.05f);
    }
    int cursor() const { return m_menu->m_mm_pickwalk.m_index; }
    // A key, then the cursor's colour fade run out.
    void key_and_settle(key _k) {
        tap_key(_k);
        frames(8);
    }
    // Either sign will do: the scene is loaded, or an error naming it was logged. A test can thus
    // check where the menu wanted to go even if that scene does not come up in the test run.
    bool load_requested(const char* _scene) const { return m_log.has_err(_scene) || scene_loaded(_scene); }
    bool menu_shown() const { return m_menu->m_main_menu_ui && m_menu->m_main_menu_ui->active_self(); }
    new_game_ui* question() const { return game::help_lib::get_new_game_ui(); }
    // Gives null when nothing lies at the path, so a wrong path can be told by an assertion on the
    // result.
    engine::button* button_of(const char* _path) {
        engine::game_object* o = engine::find_object(_path);
        return o ? o->get_component<engine::button>() : nullptr;
    }

    test_support::log_capture m_log;
    main_menu_controller* m_menu = nullptr;
    // Latched by the frame hook in the first test: one sighting of the question keeps it true,
    // even if the question is closed again before the test looks.
    bool m_question_seen = false;
};

TEST_F(main_menu, WithoutProgressContinueIsLockedAndNewGameStartsAtOnce) {
    open_menu(-1);
    // Continue is locked because there is no progress to go on with, so the cursor opens one item
    // further, on new game. With progress it opens on continue.
    EXPECT_TRUE(m_menu->m_mm_pickwalk.m_locked[main_menu_controller::c_item_continue]);
    EXPECT_TRUE(m_menu->m_mm_pickwalk.m_locked[main_menu_controller::c_item_credits]);
    EXPECT_EQ(cursor(), main_menu_controller::c_item_new_game);
    EXPECT_EQ(m_menu->m_continue_text->text(), "继续游戏");
    EXPECT_EQ(m_menu->m_quit_text->text(), "退出游戏");
    // Up skips the locked continue and wraps to quit.
    key_and_settle(key::up);
    EXPECT_EQ(cursor(), main_menu_controller::c_item_quit);
    key_and_settle(key::down);
    EXPECT_EQ(cursor(), main_menu_controller::c_item_new_game);

    // The dialogue scene replaces the menu at the end of the frame of the press.
    feed().set_key(key::enter, true);
    // The look has to happen inside the frame, since the menu scene may be gone when frames(1)
    // returns. The hook checks that the scene is still loaded and the question exists before
    // touching it.
    rt().add_frame_hook([this](engine::runtime&) {
        if (scene_loaded("main_menu_scene") && question()) m_question_seen |= question()->object().active_self();
    });
    frames(1);
    feed().set_key(key::enter, false);
    frames(1);
    EXPECT_TRUE(m_log.has_out("新的游戏"));
    EXPECT_FALSE(m_question_seen);
    EXPECT_TRUE(load_requested(main_menu_controller::c_new_game_scene));
    // No progress file was written before the menu opened, so this one comes from starting the
    // game.
    EXPECT_EQ(progress_on_disk()["seq"], 0);
}

TEST_F(main_menu, WithProgressNewGameAsksFirstAndConfirmingKeepsOnlyTheScannedKinds) {
    // Kinds 2 and 30 are marked as scanned and kind 3 is not, which gives the checks at the end
    // both sides to compare.
    open_menu(7, {2, 30});
    EXPECT_FALSE(m_menu->m_mm_pickwalk.m_locked[main_menu_controller::c_item_continue]);
    EXPECT_EQ(cursor(), main_menu_controller::c_item_continue);
    key_and_settle(key::down);
    ASSERT_EQ(cursor(), main_menu_controller::c_item_new_game);

    tap_key(key::enter);
    ASSERT_TRUE(question()->object().active_self());
    EXPECT_FALSE(menu_shown());
    // The question opens on cancel, so pressing enter twice in a row on new game loses nothing.
    // The second enter below relies on this.
    EXPECT_EQ(question()->m_pickwalker.m_index, new_game_ui::c_answer_cancel);
    EXPECT_EQ(question()->m_text->text(), "开始新游戏将清除当前的存档进度。确定吗？");
    // Cancel: back to the list, on new game, nothing lost.
    tap_key(key::enter);
    EXPECT_FALSE(question()->object().active_self());
    EXPECT_TRUE(menu_shown());
    EXPECT_EQ(cursor(), main_menu_controller::c_item_new_game);
    EXPECT_EQ(progress_on_disk()["seq"], 7);

    // Again, and this time left to confirm.
    tap_key(key::enter);
    // The question opens on cancel again the second time, so it takes a step left to reach
    // confirm.
    key_and_settle(key::left);
    EXPECT_EQ(question()->m_pickwalker.m_index, new_game_ui::c_answer_confirm);
    tap_key(key::enter);
    EXPECT_FALSE(scene_loaded("main_menu_scene"));
    EXPECT_TRUE(load_requested(main_menu_controller::c_new_game_scene));
    // Progress went in as 7 with the pairs {3, 4} and {1, 6}. Confirming takes all of that back to
    // zero, while the flags of the scanned kinds 2 and 30 stay 1 and the unscanned 3 stays 0.
    const nlohmann::json p = progress_on_disk();
    EXPECT_EQ(p["seq"], 0);
    EXPECT_EQ(p["prog0"], nlohmann::json({0, 0}));
    EXPECT_EQ(p["prog1"], nlohmann::json({0, 0}));
    EXPECT_EQ(p["sa"][2], 1);
    EXPECT_EQ(p["sa"][30], 1);
    EXPECT_EQ(p["sa"][3], 0);
}

TEST_F(main_menu, BackClosesTheQuestionOnNewGame) {
    open_menu(4);
    key_and_settle(key::down);
    tap_key(key::enter);
    ASSERT_TRUE(question()->object().active_self());
    // Escape has to do the same as choosing cancel: the list takes input again and the cursor is
    // still on new game, not back on continue where the menu opened.
    tap_key(key::escape);
    EXPECT_FALSE(question()->object().active_self());
    EXPECT_EQ(m_menu->m_menu_state, main_menu_controller::c_state_list);
    EXPECT_EQ(cursor(), main_menu_controller::c_item_new_game);
}

TEST_F(main_menu, ContinueGoesThroughTheLoadingScreen) {
    open_menu(12);
    // No cursor step is needed, because with progress the menu opens on continue.
    tap_key(key::enter);
    EXPECT_TRUE(m_log.has_out("继续游戏"));
    EXPECT_TRUE(load_requested(main_menu_controller::c_loading_scene));
    // Continuing must leave the saved position as it was, unlike a new game, which puts it to 0.
    EXPECT_EQ(progress_on_disk()["seq"], 12);
}

TEST_F(main_menu, OptionsAndControlsReturnTheCursorToTheirItem) {
    open_menu(-1);
    // Without progress the cursor starts on new game, so one step down is options and a second
    // one, further on, is controls.
    key_and_settle(key::down);
    ASSERT_EQ(cursor(), main_menu_controller::c_item_options);
    tap_key(key::enter);
    EXPECT_EQ(m_menu->m_menu_state, main_menu_controller::c_state_options);
    EXPECT_TRUE(m_log.has_out("sssss"));
    EXPECT_FALSE(menu_shown());
    game::options_ui* options = game::help_lib::get_options_ui();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->object().active_self());
    tap_key(key::escape);
    EXPECT_FALSE(options->object().active_self());
    EXPECT_TRUE(menu_shown());
    EXPECT_EQ(cursor(), main_menu_controller::c_item_options);

    key_and_settle(key::down);
    tap_key(key::enter);
    EXPECT_EQ(m_menu->m_menu_state, main_menu_controller::c_state_controls);
    // The controls screen is closed here with the same key that opened it, whereas the options
    // above were left with escape.
    tap_key(key::enter);
    EXPECT_EQ(m_menu->m_menu_state, main_menu_controller::c_state_list);
    EXPECT_EQ(cursor(), main_menu_controller::c_item_controls);
}

TEST_F(main_menu, TheStickStepsOncePerPushAndTheKeyboardWinsTheFrame) {
    feed().set_gamepad_present(true);
    open_menu(-1);
    // Held down: one step only.
    feed().set_gamepad_axis(gamepad_axis::left_y, -0.9f);
    // Thirty frames is far longer than the eight a step is given to settle, so a stick that
    // repeated while held would have moved past options by now.
    frames(30);
    EXPECT_EQ(cursor(), main_menu_controller::c_item_options);
    // Back to rest (the direction is normalised, so any lean still counts as a push), then down
    // again: one more.
    feed().set_gamepad_axis(gamepad_axis::left_y, 0.0f);
    // The menu has to see the stick at rest for a frame before the next push can count as a new
    // one.
    frames(2);
    feed().set_gamepad_axis(gamepad_axis::left_y, -0.9f);
    frames(30);
    EXPECT_EQ(cursor(), main_menu_controller::c_item_controls);
    feed().set_gamepad_axis(gamepad_axis::left_y, 0.0f);
    frames(2);

    // Up on the keyboard and down on the d-pad in one frame: up.
    feed().set_key(key::up, true);
    feed().set_gamepad_button(gamepad_button::dpad_down, true);
    // Both presses fall in the same frame. Had the d-pad won, the cursor would have gone down from
    // controls instead of up to options.
    frames(1);
    feed().set_key(key::up, false);
    feed().set_gamepad_button(gamepad_button::dpad_down, false);
    frames(8);
    EXPECT_EQ(cursor(), main_menu_controller::c_item_options);
    // The pad's south button confirms.
    tap_pad(gamepad_button::south);
    EXPECT_EQ(m_menu->m_menu_state, main_menu_controller::c_state_options);
}

TEST_F(main_menu, TouchNewGameStartsTheToolAllowancesAndThePlaneClearsTheStore) {
    open_menu(-1);
    engine::button* new_game = button_of("/menu_ui/parent/new_game");
    ASSERT_NE(new_game, nullptr);
    // The click goes straight to the button, with no cursor or key involved. The scene change is
    // looked for after one more frame.
    ASSERT_TRUE(new_game->click());
    frames(1);
    EXPECT_TRUE(load_requested(main_menu_controller::c_new_game_scene));
    // Starting a game by touch gives each of the four counters 8. The key is streamed so that a
    // failure names the one that is wrong.
    for (const char* k : {"Property0", "Property1", "Property2", "Property3"}) EXPECT_EQ(engine::prefs::get_int(k), 8) << k;
}

TEST_F(main_menu, TheQuestionsButtonsConfirmWithAFreshStoreOrCloseIt) {
    // A marker planted in the store. It is still there if the question is merely answered, and
    // gone once the store has been cleared for the new game.
    engine::prefs::set_int("LastResetDate0", 99);
    open_menu(9);
    ASSERT_TRUE(button_of("/menu_ui/parent/new_game")->click());
    ASSERT_TRUE(question()->object().active_self());
    ASSERT_TRUE(button_of("/new_game/parent/cancel")->click());
    EXPECT_FALSE(question()->object().active_self());
    EXPECT_TRUE(menu_shown());
    EXPECT_EQ(cursor(), main_menu_controller::c_item_new_game);
    EXPECT_EQ(progress_on_disk()["seq"], 9);

    ASSERT_TRUE(button_of("/menu_ui/parent/new_game")->click());
    ASSERT_TRUE(button_of("/new_game/parent/continue")->click());
    // Checked before a frame is run: the question closes within the click itself, while the scene
    // change is checked a frame later.
    EXPECT_FALSE(question()->object().active_self());
    frames(1);
    EXPECT_TRUE(load_requested(main_menu_controller::c_new_game_scene));
    EXPECT_EQ(progress_on_disk()["seq"], 0);
    // The planted key is gone while the counter holds 8, which needs the store to be cleared first
    // and the allowances written after. The other order would wipe them too.
    EXPECT_FALSE(engine::prefs::has_key("LastResetDate0"));
    EXPECT_EQ(engine::prefs::get_int("Property2"), 8);
}

TEST_F(main_menu, TouchContinueLoadsTheLoadingScreen) {
    open_menu(3);
    ASSERT_TRUE(button_of("/menu_ui/parent/continue")->click());
    frames(1);
    EXPECT_TRUE(m_log.has_out("继续游戏"));
    EXPECT_TRUE(load_requested(main_menu_controller::c_loading_scene));
    // Continuing by touch must not hand out fresh allowances, so the key stays absent from the
    // store.
    EXPECT_FALSE(engine::prefs::has_key("Property0"));
}

TEST_F(main_menu, TheLogoBreathesBetweenItsTwoScalesEveryEightSeconds) {
    open_menu(-1);
    auto* logo = engine::find_object_of_type<game::main_menu_logo_anim>();
    ASSERT_NE(logo, nullptr);
    // Reads x alone, as the measure of the logo's size.
    const auto scale = [&] { return logo->object().get_transform().local_scale().x; };
    // m_time runs a quarter as fast as the clock: its peak comes 4 s in, its trough at 8 s.
    seconds_until([&] { return logo->m_time >= 1.0f; }, 0.02f, 10.0f);
    EXPECT_NEAR(scale(), 1.03f, 1e-3f);
    seconds_until([&] { return logo->m_time >= 2.0f; }, 0.02f, 10.0f);
    EXPECT_NEAR(scale(), 0.97f, 1e-3f);
    // At 2.5 the scale is at the midpoint of 0.97 and 1.03. The tolerance is wider here because
    // the logo is still changing size when it is sampled; one 0.02 s step moves m_time by 0.005.
    seconds_until([&] { return logo->m_time >= 2.5f; }, 0.02f, 10.0f);
    EXPECT_NEAR(scale(), 1.0f, 2e-3f);
}

}  // namespace
