// The models are reachable as mesh resources by path, made lazily and cached.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/models/model_catalogue.h"
#include "engine/mesh.h"
#include "engine/resources.h"

namespace {

TEST(model_resources, EveryModelLoadsByPathAndIsCached) {
    engine::resources::clear_cache();
    const auto listed = engine::resources::list<engine::mesh>("models/");
    for (const auto& e : content::models::catalogue()) {
        const std::string path = "models/" + e.name;
        EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), path)) << path << " not listed";
        const auto a = engine::resources::load<engine::mesh>(path);
        ASSERT_NE(a, nullptr) << path;
        EXPECT_EQ(a->name, e.name);
        EXPECT_GT(a->triangle_count(), 0u);
        EXPECT_EQ(engine::resources::load<engine::mesh>(path), a) << path << " was made twice";
    }
    // Other content (the animated worm's segments) may add models of its own.
    EXPECT_GE(listed.size(), content::models::catalogue().size());
    EXPECT_EQ(engine::resources::load<engine::mesh>("models/colon"), nullptr);
    EXPECT_EQ(engine::resources::load<engine::mesh>("models/../models/polyp"), nullptr);
}

}  // namespace
