// The publishing layer's component singleton and template cache.
#include <gtest/gtest.h>

#include "engine/prefab.h"
#include "publishing/assets_manager.h"
#include "publishing/local_ad_card.h"
#include "test_support.h"

namespace {

using publishing::LocalADCard;

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class publishing_singletons : public test_support::headless_test {};

TEST_F(publishing_singletons, ASecondComponentSingletonRemovesItsOwnObjectAndLeavesTheFirst) {
    engine::game_object* first = make("first");
    auto* a = first->add_component<LocalADCard>();
    engine::game_object* second = make("second");
    auto* b = second->add_component<LocalADCard>();
    EXPECT_EQ(LocalADCard::Instance(), a);
    // The newcomer knows it is a duplicate at once, but its object goes only during the next
    // frame, so `b` must not be used after frames(1).
    EXPECT_TRUE(b->is_duplicate());
    frames(1);
    EXPECT_EQ(engine::find_object("second"), nullptr) << "the newcomer destroyed its object";
    EXPECT_EQ(LocalADCard::Instance(), a) << "the newcomer's end leaves the instance alone";
    engine::destroy(first);
    frames(1);
    // When the real instance ends it clears the shared pointer, so nobody is left holding a
    // destroyed component.
    EXPECT_EQ(LocalADCard::Instance(), nullptr);
}

TEST_F(publishing_singletons, TheTemplateCacheLoadsAPathOnceAndRemembersWhatIsMissing) {
    auto& assets = publishing::AssetsManager::Instance();
    auto card = assets.GetAsset("ADManager");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(assets.GetAsset("ADManager"), card);
    test_support::log_capture log;
    EXPECT_EQ(assets.GetAsset("no_such_template"), nullptr);
    // The first failed lookup may log errors, so the count is taken after it and the second lookup
    // must add none.
    const size_t errors = log.err.size();
    EXPECT_EQ(assets.GetAsset("no_such_template"), nullptr);
    EXPECT_EQ(log.err.size(), errors) << "a missing template is looked for once";
    // The failure is stored under its path like a found template, which is how the second request
    // is answered without another search.
    EXPECT_EQ(assets.assetsCache.count("no_such_template"), 1u);
}

}  // namespace
