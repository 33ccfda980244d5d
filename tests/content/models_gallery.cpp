// The gallery writes a two-angle picture of each model and a contact sheet, with the model
// actually drawn in them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stb/stb_image.h>

#include "content/models/model_catalogue.h"
#include "content/models/model_gallery.h"
#include "test_support.h"

namespace {

struct png {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, stbi_image_free};
};

png read_png(const std::filesystem::path& p) {
    png out;
    int channels = 0;
    out.data.reset(stbi_load(p.string().c_str(), &out.width, &out.height, &channels, 3));
    return out;
}

// Share of the pixels in a square that differ from the background. The background only changes
// from row to row, and a framed model never reaches the square's left edge, so each row's first
// pixel is that row's background.
float covered(const png& image, int x0, int y0, int size) {
    int drawn = 0;
    for (int y = y0; y < y0 + size; ++y) {
        const unsigned char* row = image.data.get() + (static_cast<size_t>(y) * image.width + x0) * 3;
        for (int x = 1; x < size; ++x) {
            const unsigned char* p = row + x * 3;
            if (std::abs(p[0] - row[0]) + std::abs(p[1] - row[1]) + std::abs(p[2] - row[2]) > 6) ++drawn;
        }
    }
    return static_cast<float>(drawn) / static_cast<float>(size * size);
}

TEST(model_gallery, DrawsEveryModelFromTwoAnglesAndAContactSheet) {
    test_support::temp_folder out;
    content::models::gallery_options options;
    options.tile = 64;
    options.columns = 10;
    std::string error;
    const int count = content::models::write_model_gallery(out.path, options, error);
    const int models = static_cast<int>(content::models::catalogue().size());
    ASSERT_EQ(count, models) << error;
    for (const auto& e : content::models::catalogue()) {
        const png image = read_png(out.path / (e.name + ".png"));
        ASSERT_NE(image.data, nullptr) << e.name;
        EXPECT_EQ(image.width, 128);
        EXPECT_EQ(image.height, 64);
        // Both views show the model, not just background (a hook is thin, but still there).
        EXPECT_GT(covered(image, 0, 0, 64), 0.01f) << e.name << " front view is empty";
        EXPECT_GT(covered(image, 64, 0, 64), 0.01f) << e.name << " back view is empty";
    }
    const png sheet = read_png(out.path / "contact_sheet.png");
    ASSERT_NE(sheet.data, nullptr);
    EXPECT_EQ(sheet.width, 10 * 64);
    EXPECT_EQ(sheet.height, (models + 9) / 10 * (64 + 30));
}

TEST(model_gallery, TheGamesRendererDrawsTheModelsAt480Lines) {
    test_support::temp_folder out;
    content::models::gallery_options options;
    options.only = {"door", "pearl"};
    options.tile = 96;
    std::string error;
    const int count = content::models::write_rendered_model_gallery(out.path, options, error);
    if (count < 0 && error.rfind("no OpenGL context", 0) == 0) GTEST_SKIP() << error;
    ASSERT_EQ(count, 2) << error;
    for (const char* name : {"door", "pearl"}) {
        const png image = read_png(out.path / (std::string(name) + ".png"));
        ASSERT_NE(image.data, nullptr) << name;
        EXPECT_EQ(image.width, 960);
        EXPECT_EQ(image.height, 480);
        EXPECT_GT(covered(image, 0, 0, 480), 0.05f) << name << " front view is empty";
        EXPECT_GT(covered(image, 480, 0, 480), 0.05f) << name << " back view is empty";
    }
    const png sheet = read_png(out.path / "contact_sheet.png");
    ASSERT_NE(sheet.data, nullptr);
    EXPECT_EQ(sheet.width, 2 * 96);
    // The views it rendered on the way are cleaned up.
    EXPECT_FALSE(std::filesystem::exists(out.path / ".views"));
}

TEST(model_gallery, AssemblesMovingPartsAtRest) {
    // The door drawn in the gallery is its frame with the leaf hung in it.
    const auto frame = content::models::make_model("door");
    const auto leaf = content::models::make_model("door_leaf");
    const engine::mesh door = content::models::assembled_model("door");
    EXPECT_EQ(door.triangle_count(), frame->triangle_count() + leaf->triangle_count());
    EXPECT_EQ(content::models::assembled_model("polyp").triangle_count(),
              content::models::make_model("polyp")->triangle_count());
    EXPECT_TRUE(content::models::assembled_model("no_such_model").positions.empty());
}

TEST(model_gallery, ReportsWhatItCannotDo) {
    test_support::temp_folder out;
    content::models::gallery_options options;
    options.only = {"no_such_model"};
    std::string error;
    EXPECT_EQ(content::models::write_model_gallery(out.path, options, error), -1);
    EXPECT_EQ(error, "no model matches");
    // A folder that cannot be made: a path under a regular file.
    const std::filesystem::path blocked = out.path / "file";
    { std::FILE* f = std::fopen(blocked.string().c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    options.only = {"coin"};
    EXPECT_EQ(content::models::write_model_gallery(blocked / "sub", options, error), -1);
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

}  // namespace
