// The worm drawn by the offscreen renderer: it shows up, in flesh colours, and moves between
// frames. Skipped where no OpenGL context can be made. Set PERISTALSIS_KEEP_SHOTS to a folder
// to keep the pictures for looking at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/window.h"
#include "test_support.h"

namespace {

// Draws the worm offscreen, saves two frames as image files, reads them back and judges them by
// counting pixels. SetUp makes the GL platform and then the renderer, and skips the test if either
// cannot be had. After that shot_at steps the runtime to a given frame, requests a screenshot and
// returns it as a picture of packed RGB bytes. The frame counter only goes up, so shots have to be
// taken in rising order.
struct picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool load(const std::string& path) {
        int n = 0;
        // The last argument asks for three channels whatever the file holds; n receives the file's
        // own count and is not used.
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 3);
        if (!data) return false;
        // The bytes are copied so that the decoder's buffer can be freed at once.
        rgb.assign(data, data + size_t(width) * size_t(height) * 3);
        stbi_image_free(data);
        return true;
    }
    // Rows follow each other without padding. At width 480 the pixel (2, 1) starts at byte (480 +
    // 2) * 3 = 1446. The coordinates are not checked, so callers must stay inside the picture.
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

const char* c_worm_scene = R"({"objects": [
    {"name": "3d_camera", "position": [0, 0.55, -1.0], "rotation": [28, 0, 0],
     "components": [{"type": "camera", "field_of_view": 50, "near_clip": 0.03, "far_clip": 20,
                     "background": [0.12, 0.03, 0.03, 1]}],
     "children": [{"name": "lamp", "components": [
         {"type": "light", "kind": "point", "color": [1, 0.95, 0.9, 1], "intensity": 1.6, "range": 6}]}]},
    {"name": "ambient", "components": [
        {"type": "light", "kind": "ambient", "color": [0.25, 0.2, 0.2, 1], "intensity": 1}]},
    {"template": "things/worm_anim", "name": "worm", "rotation": [0, 90, 0],
     "components": [{"type": "animation", "play_on_start": "worm_anim_idle2"}]}
]})";

class WormRender : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
        const char* keep = std::getenv("PERISTALSIS_KEEP_SHOTS");
        // An unset or empty variable falls back to the temporary folder. The pointer is tested
        // before it is read.
        m_shots = keep && *keep ? std::filesystem::path(keep) : m_tmp.path;
        m_rt = std::make_unique<engine::runtime>(engine::runtime_config{});
        engine::window::config cfg;
        cfg.m_mode = engine::window::mode::offscreen;
        cfg.m_width = 480;
        cfg.m_height = 270;
        std::string error;
        // The platform owns the GL context: it is kept outside the runtime so that it outlives
        // the renderer.
        m_platform = engine::window::create_platform(cfg, &error);
        // Skipping leaves SetUp at once and the test body does not run. TearDown still does, which
        // is fine because resetting an empty pointer does nothing.
        if (!m_platform) GTEST_SKIP() << "no offscreen OpenGL here: " << error;
        auto renderer = engine::render::create_gl_renderer();
        if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 renderer here";
        m_rt->add_system(std::move(renderer));
    }
    void TearDown() override {
        // The runtime owns the renderer, so it goes first, while the platform's GL context still
        // exists.
        m_rt.reset();
        m_platform.reset();
        engine::resources::clear_cache();
    }

    // Renders frames until `frame` and saves that frame.
    picture shot_at(int frame, const std::string& name) {
        // Stops with `frame` steps done; the step after the request is the one that gets saved.
        // shot_at(20) therefore saves the 21st step.
        while (m_frame < frame) {
            m_rt->step_frame(1.0f / 60.0f);
            ++m_frame;
        }
        const std::string path = (m_shots / name).string();
        // The count is taken before the request, so shots written earlier do not matter.
        const int before = engine::render::screenshots_written();
        EXPECT_TRUE(engine::render::request_screenshot(path));
        m_rt->step_frame(1.0f / 60.0f);
        ++m_frame;
        EXPECT_EQ(engine::render::screenshots_written(), before + 1);
        picture p;
        EXPECT_TRUE(p.load(path)) << path;
        return p;
    }

    test_support::temp_folder m_tmp;
    std::filesystem::path m_shots;
    // Declared before m_rt, so plain member destruction, which runs in reverse, would also drop
    // the runtime before the platform.
    std::unique_ptr<engine::system> m_platform;
    std::unique_ptr<engine::runtime> m_rt;
    int m_frame = 0;
};

TEST_F(WormRender, TheWormShowsInFleshAndWiggles) {
    ASSERT_NE(m_rt->load_scene_from_json("worm_render_scene", c_worm_scene, "worm_render_scene.json"), nullptr)
        << m_rt->last_load_error();
    picture a = shot_at(20, "worm_render_a.png");
    picture b = shot_at(50, "worm_render_b.png");
    ASSERT_EQ(a.width, 480);
    ASSERT_EQ(a.height, 270);
    // Equal sizes make one (x, y) valid in both pictures.
    ASSERT_EQ(b.rgb.size(), a.rgb.size());
    // Worm pixels: brighter than the dark red background, and reddish-pink rather than grey.
    int worm = 0, changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned char* p = a.at(x, y);
            const unsigned char* q = b.at(x, y);
            // Red must be bright and not below green or blue: (120, 80, 75) counts, (80, 30, 30)
            // is too dark.
            if (p[0] > 90 && p[0] >= p[1] && p[0] >= p[2]) ++worm;
            // The three channel differences are added up. From (120, 80, 75) to (105, 70, 69) is
            // 15 + 10 + 6 = 31, just enough to count; smaller shifts are ignored.
            if (std::abs(int(p[0]) - int(q[0])) + std::abs(int(p[1]) - int(q[1])) + std::abs(int(p[2]) - int(q[2])) > 30)
                ++changed;
        }
    const int total = a.width * a.height;
    // Of 129600 pixels the worm must take more than 1296 and fewer than 64800.
    EXPECT_GT(worm, total / 100) << "the worm covers too little of the picture";
    EXPECT_LT(worm, total / 2) << "the worm fills the picture";
    // Half a second later the body has moved.
    EXPECT_GT(changed, worm / 20);
}

}  // namespace
