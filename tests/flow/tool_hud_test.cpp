// The tool HUD and the scan result card in the base scene as shipped, played through the level
// controller: the tool-name banner of a switch, the first-use description panel and its wait,
// and a scan that opens the card, grows and turns its model and hands play back.
#include "flow_fixture.h"

#include <cmath>

#include "engine/audio.h"
#include "engine/prefab.h"
#include "engine/ui.h"
#include "flow/scan_result.h"
#include "flow/scan_result_controller.h"
#include "flow/scan_result_ui.h"
#include "persistence/game_options.h"
#include "persistence/language_strings.h"
#include "probe/cutter.h"
#include "probe/gameplay_camera.h"
#include "probe/scanner.h"
#include "probe/weapon_desc_ui.h"
#include "probe/weapon_text_ui.h"

namespace flow_test {
namespace {

namespace in = engine::input;
using game::thing_type;

class tool_hud : public stage_fixture {
protected:
    void SetUp() override {
        stage_fixture::SetUp();
        // The real tools (an earlier test of this process may have replaced them).
        game::level_links::set_tool(1, game::level_links::tool_pattern_calls<game::scanner>());
        game::level_links::set_tool(3, game::level_links::tool_pattern_calls<game::cutter>());
        write_progress(2);
        start_base_scene();
        reach_play_state();
    }
    // A key tapped, then the frame that sees it released.
    void press_and_release(in::key _k) {
        tap_key(_k);
        step();
    }
    game::weapon_text_ui* banner() { return game::help_lib::get_weapon_text_ui(); }
    game::weapon_desc_ui* panel() { return game::help_lib::get_weapon_desc_ui(); }
    const game::language_strings& texts() { return *game::help_lib::get_language_strings(); }
    float banner_x() { return banner()->m_rt->anchored_position().x; }
    int state() { return controller()->m_game_state; }
    // Past a first-use panel: wait out its 0.75 s and continue.
    void dismiss_panel() {
        step_seconds(0.8f);
        press_and_release(in::key::enter);
    }
};

TEST_F(tool_hud, TheBannerSlidesInHoldsFadesAndHides) {
    tap_key(in::key::d3);
    ASSERT_NE(banner(), nullptr);
    ASSERT_TRUE(banner()->object().active_self());
    EXPECT_EQ(banner()->m_text->text(), texts().m_weapon_names[game::language_type(0)][3]);
    EXPECT_EQ(banner()->m_state, game::weapon_text_ui::c_state_sliding) << "from an empty hand it does not wait";
    step(4);
    EXPECT_GT(banner_x(), -450.0f);
    EXPECT_LT(banner_x(), 20.0f);
    step(6);  // past 0.15 s
    EXPECT_FLOAT_EQ(banner_x(), -450.0f);
    EXPECT_EQ(banner()->m_state, game::weapon_text_ui::c_state_holding);
    dismiss_panel();  // the cutter's first-use panel does not stop the banner
    step_until([&] { return banner()->m_state == game::weapon_text_ui::c_state_fading; }, 120);
    step(10);
    EXPECT_LT(banner()->m_text->get_color().a, 1.0f);
    EXPECT_GT(banner()->m_text->get_color().a, 0.0f);
    step(12);
    EXPECT_FALSE(banner()->object().active_self());
}

TEST_F(tool_hud, ASecondSwitchWithinTwoSecondsRestartsTheBannerWithTheNewName) {
    tap_key(in::key::d3);
    step_seconds(0.6f);
    dismiss_panel();
    tap_key(in::key::d1);
    EXPECT_EQ(banner()->m_text->text(), texts().m_weapon_names[game::language_type(0)][1]);
    EXPECT_FLOAT_EQ(banner_x(), 20.0f);
    EXPECT_FLOAT_EQ(banner()->m_text->get_color().a, 1.0f);
    EXPECT_EQ(banner()->m_state, game::weapon_text_ui::c_state_waiting) << "the cutter is still in hand, leaving";
    step(21);
    EXPECT_EQ(banner()->m_state, game::weapon_text_ui::c_state_sliding);
}

TEST_F(tool_hud, TheFirstUseOfAToolShowsItsDescriptionOnceAndHoldsPlayUntilContinue) {
    tap_key(in::key::d3);
    step_until([&] { return !controller()->m_switching_weapons; }, 60);
    ASSERT_TRUE(panel()->object().active_self());
    EXPECT_EQ(state(), level_controller::c_wait_state);
    EXPECT_EQ(panel()->m_header->text(), texts().m_weapon_names[game::language_type(0)][3]);
    EXPECT_EQ(panel()->m_desc->text(), texts().m_instrument_desc[game::language_type(0)][2]);
    EXPECT_FALSE(panel()->m_continue->enabled());
    // A continue in the first 0.75 s is ignored and not remembered.
    step_seconds(0.4f);
    press_and_release(in::key::enter);
    EXPECT_TRUE(panel()->object().active_self());
    step_seconds(0.4f);
    EXPECT_TRUE(panel()->m_continue->enabled());
    EXPECT_FALSE(panel()->m_delay->enabled());
    EXPECT_EQ(state(), level_controller::c_wait_state);
    press_and_release(in::key::enter);
    EXPECT_FALSE(panel()->object().active_self());
    EXPECT_EQ(state(), level_controller::c_play_state);
    EXPECT_EQ(game::help_lib::get_persistent_data()->m_wh[2], 1);
    // The cutter again, after the scanner: no panel.
    tap_key(in::key::d1);
    step_seconds(0.6f);
    dismiss_panel();
    tap_key(in::key::d3);
    step_seconds(0.6f);
    EXPECT_FALSE(panel()->object().active_self());
    EXPECT_EQ(state(), level_controller::c_play_state);
}

TEST_F(tool_hud, PuttingTheToolAwayShowsTheEmptyHandsNameAndNoDescription) {
    tap_key(in::key::d3);
    step_seconds(0.6f);
    dismiss_panel();
    tap_key(in::key::d0);
    EXPECT_EQ(banner()->m_text->text(), texts().m_weapon_names[game::language_type(0)][0]);
    step_seconds(0.6f);
    EXPECT_FALSE(panel()->object().active_self());
    EXPECT_EQ(state(), level_controller::c_play_state);
}

TEST_F(tool_hud, AScanOpensTheCardGrowsAndTurnsTheModelAndContinueHandsPlayBack) {
    // A polyp on the centre ray, 2 units ahead.
    auto polyp = engine::prefab::load("things/polyp");
    ASSERT_NE(polyp, nullptr);
    engine::transform& cam = game::help_lib::get_gameplay_camera()->get_transform();
    engine::instantiate(*polyp, cam.position() + cam.forward() * 2.0f - cam.up() * 0.1f, cam.rotation());
    game::game_options::s_sound_volume = 5;
    tap_key(in::key::d1);
    step_seconds(0.6f);
    dismiss_panel();
    step_seconds(0.3f);  // the scanner moved in during the panel; now idle
    in::feed().set_mouse_button(in::mouse_button::left, true);
    const int frames = step_until([&] { return state() == level_controller::c_wait_state; }, 600);
    ASSERT_GT(frames, 0) << "the scan never completed";
    EXPECT_NEAR(frames / 60.0f, 5.0f, 0.05f);
    in::feed().set_mouse_button(in::mouse_button::left, false);

    game::scan_result_controller* models = game::help_lib::get_scan_result_controller();
    game::scan_result_ui* card = game::help_lib::get_scan_result_ui();
    ASSERT_NE(models, nullptr);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->object().active_self());
    ASSERT_TRUE(models->object().active_self());
    EXPECT_EQ(models->m_scan_results.size(), 45u);
    game::scan_result* shown = models->active_result();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->m_thing_type, thing_type::polyp);
    EXPECT_EQ(shown->m_go->layer(), 9);
    EXPECT_EQ(card->m_text->text(), texts().m_scan_results[game::language_type(0)][1]);
    EXPECT_TRUE(card->m_audio->is_playing());
    EXPECT_FLOAT_EQ(card->m_audio->volume(), 0.15f) << "the beep at sound option 5";
    EXPECT_EQ(game::help_lib::get_persistent_data()->m_sa[1], 1);

    // It grows from nothing to full size in 0.4 s, turning 32° a second about the world's up.
    const float full = shown->m_starting_scale.x;
    step(12);  // 0.2 s after the card opened
    EXPECT_NEAR(shown->m_tr->local_scale().x, full * 0.5f, full * 0.05f);
    const engine::vec3 f0 = shown->m_tr->forward();
    step(60);
    EXPECT_FLOAT_EQ(shown->m_tr->local_scale().x, full);
    EXPECT_NEAR(engine::math::angle(f0, shown->m_tr->forward()), 32.0f, 1.0f);
    EXPECT_NEAR(shown->m_tr->up().y, 1.0f, 1e-4f);

    // Continue: play again, the card and the model hidden.
    EXPECT_TRUE(card->m_continue->enabled());
    press_and_release(in::key::enter);
    EXPECT_EQ(state(), level_controller::c_play_state);
    EXPECT_FALSE(card->object().active_self());
    EXPECT_FALSE(models->object().active_self());
}

TEST_F(tool_hud, TheCardIgnoresAContinueDuringItsFirstThreeQuartersOfASecond) {
    game::scan_result_controller* models = game::help_lib::get_scan_result_controller();
    game::scan_result_ui* card = game::help_lib::get_scan_result_ui();
    ASSERT_NE(card, nullptr);
    models->prepare_scan_result(1);
    models->object().set_active(true);
    card->display_text(1);
    card->object().set_active(true);
    controller()->m_game_state = level_controller::c_wait_state;
    step(30);
    EXPECT_FALSE(card->m_continue->enabled());
    EXPECT_NEAR(card->m_delay->fill_amount(), 30.0f / 60.0f / 0.75f, 0.03f);
    press_and_release(in::key::enter);
    EXPECT_TRUE(card->object().active_self());
    step(14);  // 0.767 s
    EXPECT_TRUE(card->m_continue->enabled());
    EXPECT_FALSE(card->m_delay->enabled());
    press_and_release(in::key::space);
    EXPECT_FALSE(card->object().active_self());
    EXPECT_EQ(state(), level_controller::c_play_state);
}

}  // namespace
}  // namespace flow_test
