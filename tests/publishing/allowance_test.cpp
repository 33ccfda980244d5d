// The daily tool allowances: uses spent by the tool-switch event, the allowance buttons over the
// touch tool buttons, the videos that top a tool up, the day-long cap, and adverts turned off.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "publishing/event_center.h"
#include "publishing/local_ad_card.h"
#include "publishing/open_ad.h"
#include "publishing/property_ad.h"
#include "test_support.h"

namespace {

using publishing::EventCenter;
using publishing::PropertyAD;

// A local moment: 2026-12-23 at `_h`:`_m`, plus whole `_days`.
std::time_t local_moment(int _days, int _h, int _m = 0) {
    // The fields are local time. tm_year counts from 1900 and tm_mon from 0, so month 11 is
    // December.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    // The day may run outside the month's range or below today's, since mktime normalises it:
    // `_days` of -1 gives the 22nd, -8 the 15th.
    t.tm_mday = 23 + _days;
    t.tm_hour = _h;
    t.tm_min = _m;
    // A negative value lets mktime work out for itself whether daylight saving applies at that
    // moment.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Runs the allowance panel on a clock the test holds. A test fills the preference store first,
// then builds the panel over it, because the starting counts come from the store. After that it
// spends uses through the event or clicks the buttons, and checks the panel's fields, the widgets
// and the saved file against each other.
class allowances : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        m_now = local_moment(0, 12);
        // The clock reads m_now at every call, so a test can move the time by assigning m_now,
        // without installing another clock.
        PropertyAD::s_now = [this] { return m_now; };
    }
    void TearDown() override {
        // s_now is static and outlives this fixture, while the clock from SetUp holds `this`.
        // Putting the system clock back keeps later tests from reading a destroyed object.
        PropertyAD::s_now = [] { return std::time(nullptr); };
        headless_test::TearDown();
    }
    // Uses left of each slot in the store, then the panel and its four allowance buttons.
    void load_panel(int _uses = 8) {
        for (int i = 0; i < 4; ++i) engine::prefs::set_int(publishing::property_key(i), _uses);
        engine::prefs::save();
        build();
    }
    // The panel over a store the test has filled itself.
    void load_panel_keeping_slot0() {
        // Starts at 1, so the count and reset date the test wrote for slot 0 survive. The other
        // three get eight uses and no date.
        for (int i = 1; i < 4; ++i) engine::prefs::set_int(publishing::property_key(i), 8);
        engine::prefs::save();
        build();
    }
    // Builds the scene as text. The panel finds its widgets by path, and the position in each list
    // is the slot number, so the three reference lists must be filled in the same order as the
    // slots.
    void build() {
        std::string slots, refs_text, refs_video, refs_button;
        for (int i = 0; i < 4; ++i) {
            const std::string n = "slot" + std::to_string(i);
            // Each slot begins with a comma because it follows the "ui" object in the same array.
            // The button starts uninteractable and the video image disabled, so a test that finds
            // them on has seen the panel switch them.
            slots += R"(, { "name": ")" + n + R"(", "components": [ { "type": "rect_transform" }, { "type": "button", "interactable": false } ],
                "children": [ { "name": "count", "components": [ { "type": "rect_transform" }, { "type": "text_label" } ] },
                              { "name": "video", "components": [ { "type": "rect_transform" }, { "type": "image", "enabled": false } ] } ] })";
            const std::string sep = i ? ", " : "";
            refs_text += sep + "\"/" + n + "/count\"";
            refs_video += sep + "\"/" + n + "/video\"";
            refs_button += sep + "\"/" + n + "\"";
        }
        load_json("panel", R"({ "objects": [ { "name": "ui", "components": [ { "type": "canvas" } ], "children": [
            { "name": "property_ad", "components": [ { "type": "PropertyAD",
                "UseNumberText": [)" + refs_text + R"(], "video": [)" + refs_video + R"(], "button": [)" + refs_button + R"(],
                "sprites": ["sprites/allowance_grabber", "sprites/allowance_cutter", "sprites/allowance_laser", "sprites/allowance_flusher"],
                "openAD": "/ui/property_ad/openAD", "watchVideobutton": "/ui/property_ad/openAD/frame/watch" } ],
              "children": [ { "name": "openAD", "components": [ { "type": "rect_transform" } ], "children": [
                  { "name": "frame", "components": [ { "type": "rect_transform" } ], "children": [
                      { "name": "picture", "components": [ { "type": "rect_transform" }, { "type": "image" } ] },
                      { "name": "watch", "components": [ { "type": "rect_transform" }, { "type": "button" } ] } ] } ] } ] } ] } )" +
                                slots + "] }");
        frames(2);
        m_panel = engine::find_object_of_type<PropertyAD>();
        ASSERT_NE(m_panel, nullptr);
    }
    void use(int _slot) { EventCenter::Instance().TriggerEventListener<int>(publishing::c_event_use_property, _slot); }
    engine::button* allowance_button(int _slot) { return engine::find_object("/slot" + std::to_string(_slot))->get_component<engine::button>(); }
    bool badge(int _slot) { return m_panel->video[size_t(_slot)]->enabled(); }
    bool count_shown(int _slot) { return m_panel->UseNumberText[size_t(_slot)]->enabled(); }
    // The store as the file on disk says.
    nlohmann::json store_file() { return nlohmann::json::parse(test_support::read_file(m_data.path / "prefs.json")); }
    // Watches the video of the open panel to the end of the clinic's card.
    void watch_video() {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void.
        ASSERT_TRUE(m_panel->openAD->active_self()) << "the panel is open";
        ASSERT_TRUE(m_panel->watchVideobutton->click());
        publishing::LocalADCard* card = publishing::LocalADCard::Instance();
        ASSERT_NE(card, nullptr) << "the local service shows its card";
        ASSERT_TRUE(card->showing());
        // The card's time is in seconds and is turned into frames at 60 a second, with five more
        // to spare.
        frames(int(publishing::LocalADCard::c_show_time * 60.0f) + 5);
        ASSERT_FALSE(card->showing()) << "the card goes by itself";
    }

    std::time_t m_now = 0;
    // Found in the scene by build() and not owned here; null until then.
    PropertyAD* m_panel = nullptr;
};

TEST_F(allowances, AToolSwitchSpendsOneUseOfItsSlotAndTheStoreFileKeepsIt) {
    load_panel(8);
    use(1);
    EXPECT_EQ(m_panel->UseNumber, (std::vector<int>{8, 7, 8, 8}));
    EXPECT_EQ(m_panel->UseNumberText[1]->text(), "7");
    EXPECT_FALSE(allowance_button(1)->m_interactable) << "with uses left the touch reaches the tool";
    EXPECT_EQ(store_file()["Property1"], 7);
    // A slot that is no slot is ignored.
    use(7);
    EXPECT_EQ(m_panel->UseNumber, (std::vector<int>{8, 7, 8, 8}));
}

TEST_F(allowances, TheLastUseShowsTheBadgeAndThenTheButtonOpensThePanelInstead) {
    load_panel(1);
    use(2);
    EXPECT_EQ(m_panel->UseNumber[2], 0);
    EXPECT_TRUE(badge(2));
    EXPECT_FALSE(count_shown(2));
    ASSERT_TRUE(allowance_button(2)->m_interactable);
    // Spending from nothing changes nothing, but it is saved.
    engine::prefs::set_int(publishing::property_key(2), 99);
    // The store was just set to 99 behind the panel's back. The panel writes its own count of 0
    // over it, so the file must read 0, not 99 or 98.
    use(2);
    EXPECT_EQ(m_panel->UseNumber[2], 0);
    EXPECT_EQ(store_file()["Property2"], 0);
    // A touch on the tool now lands on the allowance button: the panel with the laser's picture.
    EXPECT_FALSE(m_panel->openAD->active_self());
    // The button became interactable when the count reached 0, so this click is taken and picks
    // slot 2, whose picture is the third entry in the sprite list.
    ASSERT_TRUE(allowance_button(2)->click());
    EXPECT_TRUE(m_panel->openAD->active_self());
    EXPECT_EQ(m_panel->currentIndex, 2);
    auto* picture = engine::find_object("/ui/property_ad/openAD/frame/picture")->get_component<engine::image>();
    ASSERT_NE(picture->m_sprite, nullptr);
    EXPECT_EQ(picture->m_sprite->name, "sprites/allowance_laser");
}

// Follows slot 3 through a whole day's videos: 0 + 5 = 5, one spent leaves 4, + 5 = 9, then the
// third video sets the count to 8 and the tally goes from 2 back to 0.
TEST_F(allowances, TwoVideosGiveFiveUsesEachAndTheThirdEightAndADayUnlimited) {
    load_panel(0);
    allowance_button(3)->click();
    watch_video();
    EXPECT_EQ(m_panel->UseNumber[3], 5);
    EXPECT_FALSE(m_panel->openAD->active_self()) << "the reward closes the panel";
    EXPECT_TRUE(count_shown(3));
    EXPECT_FALSE(badge(3));
    use(3);
    allowance_button(3)->click();  // not interactable: nothing opens
    EXPECT_FALSE(m_panel->openAD->active_self());
    // Opened by a direct call, because with 4 uses left the allowance button does not take clicks.
    m_panel->OpenADPlane(3);
    watch_video();
    EXPECT_EQ(m_panel->UseNumber[3], 9);
    EXPECT_EQ(store_file()["UseAddProperty3"], 2);
    m_panel->OpenADPlane(3);
    watch_video();
    EXPECT_EQ(m_panel->UseNumber[3], 8) << "exactly eight, not eight more";
    EXPECT_EQ(m_panel->UseAddProperty[3], 0);
    nlohmann::json f = store_file();
    EXPECT_EQ(f["UseAddProperty3"], 0);
    EXPECT_EQ(f["Property3"], 8);
    // Reaching the cap stores the moment it happened, in the text form daily_reset feeds back in.
    EXPECT_EQ(f["LastResetDate3"], PropertyAD::date_text(m_now));
    EXPECT_TRUE(m_panel->isAlls[3]);
    use(3);
    EXPECT_EQ(m_panel->UseNumber[3], 8) << "unlimited for the day";
    EXPECT_EQ(m_panel->UseNumber[0], 0) << "the other slots are untouched";
}

// One stored reset date and whether slot 0 should still be unlimited at 00:30 on the 23rd.
struct reset_case {
    const char* name;
    std::string stored;    // "LastResetDate0"
    bool unlimited;
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface and not TestWithParam.
class daily_reset : public allowances, public ::testing::WithParamInterface<reset_case> {};

TEST_P(daily_reset, TheCapLastsOneDayFromTheMomentItWasReached) {
    // Now: 00:30 on the 23rd.
    m_now = local_moment(0, 0, 30);
    engine::prefs::set_int(publishing::property_key(0), 3);
    engine::prefs::set_string(publishing::last_reset_date_key(0), GetParam().stored);
    // The capture has to be in place before the panel loads, since the lines counted below are
    // logged during loading.
    test_support::log_capture log;
    load_panel_keeping_slot0();
    EXPECT_EQ(m_panel->isAlls[0], GetParam().unlimited);
    EXPECT_EQ(count_shown(0), !GetParam().unlimited);
    // Holds in both outcomes: the slot is either unlimited or still has 3 uses, so the touch goes
    // to the tool.
    EXPECT_FALSE(allowance_button(0)->m_interactable);
    // The other three slots were never capped: each of them logs the line too.
    EXPECT_EQ(std::count(log.out.begin(), log.out.end(), "超过一天"), GetParam().unlimited ? 3 : 4);
    // An unlimited slot keeps its 3 uses, while a slot whose cap has run out goes down to 2.
    use(0);
    EXPECT_EQ(m_panel->UseNumber[0], GetParam().unlimited ? 3 : 2);
}

// The cap is measured in elapsed time, not calendar days: 23:30 on the 22nd is one hour back and
// still counts, while 00:30 on the 22nd is exactly 24 hours back and does not. The case from the
// 15th shows that whole days count as well as the time of day. Without its "x" the last date would
// be 30 minutes old and unlimited, so trailing text voids a date.
INSTANTIATE_TEST_SUITE_P(
    ByStoredDate, daily_reset,
    ::testing::Values(reset_case{"AnHourAgoAcrossMidnight", PropertyAD::date_text(local_moment(-1, 23, 30)), true},
                      reset_case{"TwentyThreeHoursAgo", PropertyAD::date_text(local_moment(-1, 1, 30)), true},
                      reset_case{"TwentyFourHoursAgo", PropertyAD::date_text(local_moment(-1, 0, 30)), false},
                      reset_case{"YesterdayEveningAfterAWeek", PropertyAD::date_text(local_moment(-8, 23, 0)), false},
                      reset_case{"NeverCapped", "", false},
                      reset_case{"Garbled", "soon-ish", false},
                      reset_case{"NoSuchDay", "2026-02-31 10:00:00", false},
                      reset_case{"TrailingJunk", PropertyAD::date_text(local_moment(0, 0, 0)) + "x", false}),
    [](const ::testing::TestParamInfo<reset_case>& _i) { return std::string(_i.param.name); });

TEST_F(allowances, WithTheAdvertIntervalAtZeroNothingAsksAndEveryToolStaysFull) {
    // Set before the panel is built, so the panel loads with adverts already off.
    engine::prefs::set_int(publishing::c_advert_interval_key, 0);
    load_panel(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(m_panel->isAlls[size_t(i)]) << i;
        EXPECT_FALSE(badge(i)) << i;
        EXPECT_FALSE(allowance_button(i)->m_interactable) << i;
    }
    // The slot holds 0 uses but is unlimited, so the switch is free and the count stays at 0
    // without going negative.
    use(1);
    EXPECT_EQ(m_panel->UseNumber[1], 0);
    // No card has been made in this test yet, so a null instance means the request created none.
    publishing::OpenAD::Instance().YSAD("NextLevel", true);
    EXPECT_EQ(publishing::LocalADCard::Instance(), nullptr) << "no card is shown";
}

}  // namespace
