// Each runtime starts with the statics that belong to a run at their first values, whatever
// the run before it left there.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/run_scoped.h"
#include "engine/runtime.h"

using namespace engine;

namespace {

int s_score = 0;
// Puts the score back for a new run; without this registration the 7 left by the first run would
// remain.
const run_scoped s_score_reset{[] { s_score = 0; }};

// Not registered for reset, so it counts generator calls across both runs and shows whether the
// second load was served from a cache.
int s_made = 0;
const resources::registrar s_counted_reg{[] {
    resources::register_generator<int>("test/counted", [] { return std::make_shared<int>(++s_made); });
}};

TEST(RunScoped, ANewRuntimeStartsWithTheRunsStaticsAtTheirFirstValues) {
    {
        // The block ends the first runtime before the second is made.
        runtime first;
        s_score = 7;
        input::feed().set_key(input::key::a, true);
        physics::ignore_layer_collision(3, 8);
        platform::set_preferred_locale_override(platform::locale{"pt", "BR", ""});
        ASSERT_EQ(*resources::load<int>("test/counted"), 1);
        first.step_frames(1);
        // Makes sure the key really registered in the first run, so that the later false shows a
        // reset.
        ASSERT_TRUE(input::key_held(input::key::a));
    }
    // Nothing is reset by hand between the runs.
    runtime second;
    second.step_frames(1);
    EXPECT_EQ(s_score, 0) << "a static registered by its owner";
    EXPECT_FALSE(input::key_held(input::key::a)) << "input fed in the last run";
    EXPECT_FALSE(physics::get_ignore_layer_collision(3, 8)) << "physics settings outlive worlds";
    EXPECT_NE(platform::preferred_locale().language, "pt") << "a platform answer set for the last run";
    EXPECT_EQ(*resources::load<int>("test/counted"), 2) << "the resource cache starts empty";
}

}  // namespace
