// The scanner: scan time gathered per kind up to more than 5 s, the drain while idle, the red
// bar when nothing is in range, and the hand-over to the scan result card with the kind recorded
// in the saved progress.
#include "audio/sound_clips.h"
#include "engine/ui.h"
#include "flow/scan_result.h"
#include "flow/scan_result_controller.h"
#include "flow/scan_result_ui.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"
#include "probe/scan_progress_ui.h"
#include "probe/scanner.h"
#include "tools_fixture.h"

using namespace engine;
using game::scanner;
using game::thing_type;

namespace {

// The card's text panel and two models, as the base scene and the scan result scene give them.
const char* c_card_hud =
    "{ \"name\": \"scan_card\", \"components\": [ { \"type\": \"rect_transform\" }, { \"type\": \"audio_source\", "
    "\"play_on_awake\": false }, { \"type\": \"scan_result_ui\" } ], \"children\": ["
    " { \"name\": \"text\", \"components\": [ { \"type\": \"rect_transform\" }, { \"type\": \"text_label\" } ] },"
    " { \"name\": \"continue\", \"components\": [ { \"type\": \"rect_transform\" }, { \"type\": \"text_label\" } ] },"
    " { \"name\": \"delay\", \"components\": [ { \"type\": \"rect_transform\" }, { \"type\": \"image\", \"image_type\": \"filled\" } ] } ] }";

std::string card_models() {
    std::string models;
    for (int k = 0; k < game::help_lib::get_thing_type_num(); ++k) {
        std::string kind;
        for (const game::thing_kind& row : game::c_thing_kinds)
            if (game::to_index(row.m_type) == k) kind = std::string(row.m_name);
        if (!models.empty()) models += ",";
        models += "{ \"name\": \"scan_" + kind + "\", \"scale\": [2, 2, 2], \"components\": [ { \"type\": \"scan_result\" } ] }";
    }
    return "{ \"name\": \"scan_results\", \"position\": [0, -500, 0], \"components\": [ { \"type\": \"scan_result_controller\" } ],"
           " \"children\": [" + models + "] }";
}

class Scanner : public tools_test::tools_fixture {
protected:
    scanner& ready(const std::string& _objects = "") {
        std::string objects = card_models();
        if (!_objects.empty()) objects += "," + _objects;
        load_stage("tools/scanner", objects, c_card_hud);
        scanner* s = game::help_lib::get_scanner();
        EXPECT_NE(s, nullptr);
        s->switch_weapon_in(true);
        run(22);
        drive([s] { s->weapon_state_update(); });
        return *s;
    }
    float progress(scanner& _s, thing_type _k) { return _s.m_scan_progress[size_t(game::to_index(_k))]; }
    game::scan_result_ui* card() { return game::help_lib::get_scan_result_ui(); }
    game::scan_result_controller* models() { return game::help_lib::get_scan_result_controller(); }
    bool card_shown() { return card() && card()->object().active_self(); }
};

TEST_F(Scanner, HoldingOnAPolypForExactly5SecondsDoesNotCompleteTheFrameAfterDoes) {
    scanner& s = ready(tools_test::thing_at("polyp", {0, -0.08f, 2.5f}));
    hold_fire(true);
    run(1 + 320);  // the press frame starts the scan; then 320 frames are exactly 5 s
    EXPECT_FLOAT_EQ(progress(s, thing_type::polyp), 5.0f);
    EXPECT_FALSE(card_shown());
    auto* bar = game::help_lib::get_scan_progress_ui();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->object().active_self());
    run(1);
    EXPECT_TRUE(card_shown());
    EXPECT_FLOAT_EQ(progress(s, thing_type::polyp), 0.0f);
    EXPECT_FALSE(bar->object().active_self());
}

TEST_F(Scanner, ScanTimeIsKeptPerKindOverSeveralLooksAndOneSecondDrainsPerIdleSecond) {
    scanner& s = ready(tools_test::thing_at("polyp", {0, -0.08f, 2.5f}));
    hold_fire(true);
    run(1 + 192);  // 3 s on the polyp
    EXPECT_FLOAT_EQ(progress(s, thing_type::polyp), 3.0f);
    hold_fire(false);
    run(1);  // the release frame drains nothing
    EXPECT_FLOAT_EQ(progress(s, thing_type::polyp), 3.0f);
    run(64);  // the first idle frame spares the kind scanned last, then 1 s a second
    EXPECT_FLOAT_EQ(progress(s, thing_type::polyp), 3.0f - 63.0f / 64.0f);
    hold_fire(true);
    run(1);
    // 2.016 s gathered: 2.984 s more to pass 5 s, completed in the frame after that.
    run(191);
    EXPECT_FALSE(card_shown());
    run(1);
    EXPECT_TRUE(card_shown());
}

TEST_F(Scanner, TwoKindsScannedInOneHoldKeepTheirProgressAndNeitherDrains) {
    scanner& s = ready(tools_test::thing_at("polyp", {0, -0.08f, 2.5f}));
    hold_fire(true);
    run(1 + 64);
    look({0, -1, 0});  // the bare wall is a kind of its own
    run(128);
    EXPECT_FLOAT_EQ(progress(s, thing_type::polyp), 1.0f);
    EXPECT_FLOAT_EQ(progress(s, thing_type::colon), 2.0f);
}

TEST_F(Scanner, NothingInRangeShowsAFullRedBarWithTheOutOfRangeCaption) {
    ready();
    look({0, 0, 1});  // straight down the tube: the wall is far beyond 5.5 units
    hold_fire(true);
    run(10);
    auto* bar = game::help_lib::get_scan_progress_ui();
    ASSERT_TRUE(bar->object().active_self());
    EXPECT_FLOAT_EQ(bar->m_progress_bar->size().x, game::scan_progress_ui::c_progress_bar_size_max);
    EXPECT_EQ(bar->m_text->get_color(), engine::color(1, 0, 0, 1));
    auto* ls = game::help_lib::get_language_strings();
    EXPECT_EQ(bar->m_text->text(), ls->m_scan_progress[game::language_type(0)][1]);
}

TEST_F(Scanner, ACompletedScanOpensTheCardForThatKindAndRecordsItInTheSavedProgress) {
    ready(tools_test::thing_at("polyp", {0, -0.08f, 2.5f}));
    game::persistent_data* pd = game::help_lib::get_persistent_data();
    ASSERT_NE(pd, nullptr);
    ASSERT_EQ(pd->m_sa.size(), 45u);
    pd->m_sa[size_t(game::to_index(thing_type::polyp))] = 0;
    hold_fire(true);
    run(1 + 321);
    ASSERT_TRUE(card_shown());
    EXPECT_EQ(pd->m_sa[size_t(game::to_index(thing_type::polyp))], 1);
    // The polyp's model alone, growing from nothing, the polyp's verdict and the beep.
    ASSERT_NE(models(), nullptr);
    EXPECT_TRUE(models()->object().active_self());
    EXPECT_EQ(models()->m_active_index, game::to_index(thing_type::polyp));
    for (auto* r : models()->m_scan_results)
        EXPECT_EQ(r->m_go->active_self(), r->m_thing_type == thing_type::polyp) << r->m_go->name();
    auto* ls = game::help_lib::get_language_strings();
    EXPECT_EQ(card()->m_text->text(), ls->m_scan_results[game::language_type(0)][game::to_index(thing_type::polyp)]);
    ASSERT_NE(card()->m_audio, nullptr);
    EXPECT_TRUE(card()->m_audio->is_playing());
    EXPECT_FLOAT_EQ(card()->m_audio->volume(), 0.3f);
    EXPECT_EQ(card()->m_audio->clip(), game::help_lib::get_sound()->m_scan_result_beep);
}

}  // namespace
