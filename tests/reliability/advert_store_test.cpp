// The tools' allowances read counts a player can edit in the preference file: counts far past
// anything the game writes stay counts, never wrapping round into negative uses or a video
// tally that starts over.
#include <gtest/gtest.h>

#include <climits>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "publishing/property_ad.h"
#include "test_support.h"

namespace {

using publishing::PropertyAD;

class advert_store : public test_support::headless_test {};

TEST_F(advert_store, HugeCountsInThePreferenceFileNeitherWrapNorResetTheVideoTally) {
    engine::prefs::set_int("ADInterval", 30);
    engine::prefs::set_int(publishing::property_key(0), INT_MAX - 1);
    engine::prefs::set_int(publishing::use_add_property_key(0), 1);
    engine::prefs::set_int(publishing::property_key(1), 0);
    engine::prefs::set_int(publishing::use_add_property_key(1), INT_MAX);
    engine::prefs::save();
    load_json("panel", R"({ "objects": [ { "name": "panel", "components": [ { "type": "PropertyAD" } ] } ] })");
    frames(1);
    auto* panel = engine::find_object_of_type<PropertyAD>();
    ASSERT_NE(panel, nullptr);

    // Slot 0: one video's reward on a count already at the top keeps it at the top.
    panel->currentIndex = 0;
    panel->AddPropertyAward();
    EXPECT_EQ(panel->UseNumber[0], INT_MAX);
    // Slot 1: a tally past the cap counts as the cap, so the next video is the one that caps.
    panel->currentIndex = 1;
    panel->AddPropertyAward();
    EXPECT_EQ(panel->UseNumber[1], PropertyAD::c_uses_at_cap);
    EXPECT_EQ(engine::prefs::get_int(publishing::use_add_property_key(1)), 0);
}

}  // namespace
