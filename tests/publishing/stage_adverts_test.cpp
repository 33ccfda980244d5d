// The publishing layer in a running stage: the timed advert and the tool allowances behind the
// touch tool buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/prefs.h"
#include "engine/ui.h"
#include "flow/flow_fixture.h"
#include "flow/qa_actions.h"
#include "persistence/game_options.h"
#include "publishing/local_ad_card.h"
#include "publishing/open_ad.h"
#include "menus/touch_controls.h"
#include "publishing/property_ad.h"

namespace {

namespace in = engine::input;
using game::level_controller;

class stage_adverts : public flow_test::stage_fixture {
protected:
    int requests(const std::string& _action) const {
        return int(std::count(m_log.out.begin(), m_log.out.end(), "广告服务 " + _action));
    }
    void begin(int _cutter_uses = 8) {
        for (int i = 0; i < 4; ++i) engine::prefs::set_int(publishing::property_key(i), i == 1 ? _cutter_uses : 8);
        engine::prefs::save();
        // Stage 1-1 with every tool's description seen, so no panel stops a switch.
        nlohmann::json progress = nlohmann::json::parse(flow_test::progress_file(2));
        progress["wh"] = std::vector<int>(5, 1);
        test_support::write_file(m_data.path / "pdata.colon", progress.dump());
        // Buttons are clicked by the pointer as in the game.
        m_rt->add_system(engine::ui::create_ui_system());
        start_base_scene();
        reach_play_state();
    }
    // A tap of the first touch at the centre of touch tool button `_tool` (0..4), or elsewhere.
    void tap_at(engine::vec2 _canvas_point) {
        game::touch_controls* tc = game::touch_controls::get();
        ASSERT_NE(tc, nullptr);
        const engine::vec2 size = tc->m_canvas->size();
        in::feed().set_touch(true, {_canvas_point.x / size.x, _canvas_point.y / size.y});
        step(2);
        in::feed().set_touch(false, {_canvas_point.x / size.x, _canvas_point.y / size.y});
        step(2);
    }
    void tap_tool(int _tool) { tap_at(game::touch_controls::get()->m_tools[size_t(_tool)]->canvas_rect().center()); }
    void show_touch_controls() {
        in::feed().set_keyboard_present(false);
        in::feed().set_mouse_present(false);
        in::feed().set_touch_present(true);
        tap_at(game::touch_controls::get()->m_look->canvas_rect().center());
        ASSERT_TRUE(game::touch_controls::get()->m_shown);
    }
    publishing::PropertyAD* panel() { return engine::find_object_of_type<publishing::PropertyAD>(); }
};

TEST_F(stage_adverts, Show30sAfterThirtySecondsOfPlayButNotWhilePaused) {
    begin();
    step_seconds(29.5f);
    EXPECT_EQ(requests("Show30s"), 0);
    step_seconds(1.0f);
    EXPECT_EQ(requests("Show30s"), 1);
    EXPECT_NE(engine::find_object("/eye_rest"), nullptr) << "the eye-rest overlay comes with it";
    // Holding a key clears it half a second later, for players without a mouse or touch.
    in::feed().set_key(in::key::space, true);
    step_seconds(0.6f);
    in::feed().set_key(in::key::space, false);
    step();
    EXPECT_EQ(engine::find_object("/eye_rest"), nullptr);
    // The clinic's card above it takes every key until it goes by itself, five seconds in.
    ASSERT_GT(step_until([] { return !publishing::LocalADCard::Instance()->showing(); }, 400), 0);
    tap_key(in::key::escape);
    ASSERT_EQ(controller()->m_game_state, level_controller::c_pause_state);
    step_seconds(45.0f);
    EXPECT_EQ(requests("Show30s"), 1) << "paused time does not count";
    tap_key(in::key::escape);
    step();
    ASSERT_EQ(controller()->m_game_state, level_controller::c_play_state);
    // About 5 s of play counted before the pause (the card's), 24 more now.
    step_seconds(24.0f);
    EXPECT_EQ(requests("Show30s"), 1);
    step_seconds(1.5f);
    EXPECT_EQ(requests("Show30s"), 2);
}

TEST_F(stage_adverts, TheClinicsCardTakesEveryPressWhileItShowsAndThePressThatSkipsIt) {
    begin();
    // The keys a skip would otherwise pass on: a tool switch, and the pause.
    struct reach {
        const char* name;
        in::key key;
        std::function<bool()> reached;
    };
    const reach cases[] = {
        {"tool", in::key::d3, [this] { return controller()->m_current_weapon == 3; }},
        {"pause", in::key::escape, [this] { return controller()->m_game_state == level_controller::c_pause_state; }},
    };
    for (const reach& c : cases) {
        SCOPED_TRACE(c.name);
        publishing::OpenAD::Instance().YSAD("Show30s", false);
        publishing::LocalADCard* card = publishing::LocalADCard::Instance();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->showing());
        tap_key(c.key);
        step_seconds(1.0f);
        EXPECT_TRUE(card->showing()) << "a press in the first second does not skip it";
        // The skip, held a while and let go.
        in::feed().set_key(c.key, true);
        step();
        EXPECT_FALSE(card->showing());
        step(10);
        in::feed().set_key(c.key, false);
        step_seconds(0.7f);
        EXPECT_FALSE(c.reached()) << "neither press reached the game";
        // With the card gone the same key works.
        tap_key(c.key);
        step_seconds(0.7f);
        EXPECT_TRUE(c.reached());
    }
}

// The card at two window sizes: drawn by the stage's UI camera into its 576-line picture, laid
// out in the same interface units whatever the window.
TEST_F(stage_adverts, TheClinicsCardLaysOutInInterfaceUnitsAtAnyWindowSize) {
    struct size_case {
        int width, height;
        float ui_width;  // 576 lines high, as wide as the window's shape
    };
    for (const size_case& c : {size_case{1280, 720, 1024.0f}, size_case{1280, 1024, 720.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TearDown();
        SetUp();
        game::game_options::set_default_values();
        game::game_options::s_windowed = 1;
        game::game_options::s_window_width = c.width;
        game::game_options::s_window_height = c.height;
        ASSERT_TRUE(game::game_options::write_options_file());
        begin();
        publishing::OpenAD::Instance().YSAD("Show30s", false);
        publishing::LocalADCard* card = publishing::LocalADCard::Instance();
        ASSERT_NE(card, nullptr);
        const engine::canvas* canvas = card->object().get_component<engine::canvas>();
        ASSERT_NE(canvas->world_camera(), nullptr);
        EXPECT_EQ(&canvas->world_camera()->object(), engine::find_object("/2d_camera"));
        EXPECT_FLOAT_EQ(canvas->pixel_size().y, 576.0f);
        EXPECT_NEAR(canvas->size().x, c.ui_width, 1.0f);
        const engine::ui_rect frame =
            engine::find_object("/ADManager/card/frame")->get_component<engine::rect_transform>()->canvas_rect();
        EXPECT_FLOAT_EQ(frame.width, 640.0f);
        EXPECT_FLOAT_EQ(frame.height, 300.0f);
        EXPECT_NEAR(frame.center().x, canvas->size().x / 2.0f, 0.5f);
        EXPECT_NEAR(frame.center().y, 576.0f / 2.0f + 10.0f, 0.5f);
    }
}

TEST_F(stage_adverts, ATouchOnAToolSpendsAUseAndSwitchesToIt) {
    begin(8);
    show_touch_controls();
    tap_tool(2);  // the cutter
    step_seconds(0.5f);
    EXPECT_EQ(controller()->m_current_weapon, 3);
    EXPECT_EQ(panel()->UseNumber[1], 7);
    const auto store = nlohmann::json::parse(test_support::read_file(m_data.path / "prefs.json"));
    EXPECT_EQ(store["Property1"], 7);
    EXPECT_EQ(panel()->UseNumberText[1]->text(), "7");
    tap_tool(0);  // the scanner has no allowance
    step_seconds(0.5f);
    EXPECT_EQ(controller()->m_current_weapon, 1);
    EXPECT_EQ(panel()->UseNumber, (std::vector<int>{8, 7, 8, 8}));
}

TEST_F(stage_adverts, ATouchOnAToolWithNoUsesLeftOpensTheVideoPanelInstead) {
    begin(0);
    show_touch_controls();
    tap_tool(2);
    step_seconds(0.5f);
    EXPECT_EQ(controller()->m_current_weapon, 0) << "the probe keeps what it held";
    EXPECT_TRUE(panel()->openAD->active_self());
    EXPECT_EQ(panel()->currentIndex, 1);
}

TEST_F(stage_adverts, TheExitAsksForTheNextLevelAdvertAndThePanelsButtonEndsTheStage) {
    begin();
    ASSERT_TRUE(game::qa_actions::go_to("/level_transition_trigger", 0.0f));
    ASSERT_GT(step_until([this] { return requests("NextLevel") == 1; }, 10), 0);
    publishing::LocalADCard* card = publishing::LocalADCard::Instance();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->showing()) << "the clinic's card stands in for the advert";
    EXPECT_EQ(card->m_action, "NextLevel");
    EXPECT_EQ(controller()->m_game_state, level_controller::c_play_state) << "the stage goes on until the player chooses";
    engine::game_object* next = engine::find_object("/NextLevelPlane(Clone)/panel/next_button");
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(next->get_component<engine::button>()->click());
    step();
    EXPECT_EQ(controller()->m_game_state, level_controller::c_fade_out_state);
}

}  // namespace
