// The display operations: target widths, render texture replacement, resolutions, canvases and
// the dither effect's switch.
#include "core/help_lib_constants.h"
#include "core/help_lib_display.h"
#include "core/psx_dither_image_effect.h"
#include "engine/ui.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_options.h"
#include "test_support.h"

using namespace engine;
namespace help_lib = game::help_lib;

namespace {

// The window size the resizes read lives in static options, which outlast a runtime. The fixture
// saves the two values before a test and puts them back after it, so a test may write any size,
// zero included, without changing what the next test starts from.
class Display : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        // The scene's render textures are loaded by path through a cache. Emptying it first means
        // a texture that an earlier test replaced or touched isn't handed to this one.
        resources::clear_cache();
        m_saved = {game::game_options::s_window_width, game::game_options::s_window_height};
    }
    void TearDown() override {
        game::game_options::s_window_width = m_saved.first;
        game::game_options::s_window_height = m_saved.second;
        headless_test::TearDown();
    }
    // The stage's two cameras on their low-resolution targets, resized as a stage resizes them.
    std::pair<camera*, camera*> resized_cameras() {
        // The window size must be in place before this helper is called, because the resizes read
        // it at the moment they run. The raw image is passed as null, so only the cameras' targets
        // are replaced. The pair comes back with the 3D camera first, although the 2D target is
        // resized first.
        auto* cam3 = make("3d_camera")->add_component<camera>();
        cam3->m_target = resources::load<render_texture>("render_textures/3d_low");
        auto* cam2 = make("2d_camera")->add_component<camera>();
        cam2->m_target = resources::load<render_texture>("render_textures/2d_low");
        help_lib::resize_2d_render_texture(cam2, nullptr);
        help_lib::resize_3d_render_texture(cam3, nullptr);
        return {cam3, cam2};
    }
    // Width first, height second; TearDown relies on that order.
    std::pair<int32_t, int32_t> m_saved;
};

// The expected width is old_w * new_h / old_h, rounded to a whole pixel with halves going to the
// even neighbour.
struct width_case {
    int old_w, old_h, new_h, expected;
};

TEST_F(Display, WidthKeepsTheAspectRatioRoundingHalvesToEven) {
    // The rows tell the rounding rules apart. 2400 * 480 / 1080 = 1066.67 must give 1067, so
    // cutting off the fraction fails. 1705 * 1 / 2 = 852.5 must give 852, so rounding halves up
    // fails as well.
    const width_case cases[] = {
        {1920, 1080, 480, 853},   // 853.33
        {1920, 1080, 576, 1024},  // exact
        {2400, 1080, 480, 1067},  // 1066.67
        {2400, 1080, 576, 1280},
        {1280, 720, 480, 853},
        {1707, 2, 1, 854},  // 853.5: up to the even neighbour
        {1705, 2, 1, 852},  // 852.5: down to the even neighbour
        {3, 2, 1, 2},       // 1.5 -> 2
        {5, 2, 1, 2},       // 2.5 -> 2
        {640, 480, 480, 640},
    };
    for (const auto& c : cases)
        EXPECT_EQ(help_lib::compute_new_resolution_width_and_maintain_aspect_ratio(c.old_w, c.old_h, c.new_h), c.expected)
            << c.old_w << "x" << c.old_h << " at " << c.new_h;
}

TEST_F(Display, NewRenderTextureCopiesDepthAndFormatAndHasNoName) {
    // Depth 16 and rgba16f both differ from what a null source gives (24 and rgba8), so a result
    // that fell back to the defaults can't pass as a copy.
    auto old = std::make_shared<render_texture>(100, 50, 16, render_texture::format::rgba16f);
    old->m_name = "3d_low";
    auto t = help_lib::create_new_render_texture_from_old(old, 853, 480);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 853);
    EXPECT_EQ(t->height(), 480);
    EXPECT_EQ(t->depth_bits(), 16);
    EXPECT_EQ(t->color_format(), render_texture::format::rgba16f);
    // The name is what marks a texture as a scene asset. If "3d_low" were copied along, the
    // run-time texture would count as an original and would never be destroyed when replaced.
    EXPECT_TRUE(t->m_name.empty());
    EXPECT_TRUE(t->m_nearest);
    EXPECT_FALSE(t->m_repeat);
    // Without an old texture: the usual depth buffer and colour format.
    auto d = help_lib::create_new_render_texture_from_old(nullptr, 10, 10);
    EXPECT_EQ(d->depth_bits(), 24);
    EXPECT_EQ(d->color_format(), render_texture::format::rgba8);
}

TEST_F(Display, OnlyTheExactNamesAreOriginals) {
    // The match is on the whole name and its case. A trailing space, a missing letter or an extra
    // digit each make it an ordinary texture.
    const std::pair<const char*, bool> cases[] = {{"3d_low", true},  {"2d_low", true},  {"3D_LOW", false},
                                                  {"3d_low ", false}, {"3d_lo", false}, {"", false},
                                                  {"2d_low2", false}};
    for (auto [name, original] : cases) {
        render_texture t(4, 4);
        t.m_name = name;
        // The quotes in the message make a trailing space or an empty name visible in a failure.
        EXPECT_EQ(help_lib::render_texture_is_original(&t), original) << '"' << name << '"';
    }
    EXPECT_FALSE(help_lib::render_texture_is_original(nullptr));
}

TEST_F(Display, DestroyKeepsNullAndTheSceneAssets) {
    help_lib::destroy_old_render_texture(nullptr);  // nothing to do, no crash
    // The asset's name is the last part of its path, and the test confirms it before relying on
    // it, since the name alone is what spares the texture.
    auto asset = resources::load<render_texture>("render_textures/2d_low");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_name, "2d_low");
    help_lib::destroy_old_render_texture(asset);
    EXPECT_FALSE(asset->destroyed());
    // This one has no scene asset's name, so it's treated as made at run time. The local
    // shared_ptr keeps the object alive, which is why destroyed() can still be asked afterwards.
    auto made = std::make_shared<render_texture>(8, 8);
    help_lib::destroy_old_render_texture(made);
    EXPECT_TRUE(made->destroyed());
}

TEST_F(Display, ResizingTwiceDestroysOnlyTheRunTimeTexture) {
    // Camera and raw image start on the same asset. A resize has to move both to the new texture,
    // or the image would go on showing one the camera no longer draws into.
    load_json("scene", R"({ "objects": [
      { "name": "3d_camera", "components": [ { "type": "camera", "target": "render_textures/3d_low" } ] },
      { "name": "render_canvas", "components": [ { "type": "canvas" } ], "children": [
        { "name": "3d_raw_image", "components": [ { "type": "raw_image", "texture": "render_textures/3d_low" } ] } ] } ] })");
    auto* cam = find_object("3d_camera")->get_component<camera>();
    auto* raw = find_object("/render_canvas/3d_raw_image")->get_component<raw_image>();
    // Holding each texture here keeps it alive after the camera lets go of it, so its destroyed
    // state can be read later.
    std::shared_ptr<render_texture> original = cam->target_texture();
    ASSERT_EQ(original->m_name, "3d_low");

    game::help_lib_display::resize_render_texture(cam, raw, 1920, 1080, help_lib::c_3d_render_height);
    std::shared_ptr<render_texture> first = cam->target_texture();
    ASSERT_NE(first, original);
    EXPECT_EQ(first->width(), 853);
    EXPECT_EQ(first->height(), 480);
    EXPECT_EQ(raw->get_texture(), std::static_pointer_cast<texture>(first));
    EXPECT_FALSE(original->destroyed());

    // The target is now the unnamed texture from the first resize, so this call takes the
    // destroying path. The width is 2400 * 480 / 1080 = 1066.67, rounded to 1067.
    game::help_lib_display::resize_render_texture(cam, raw, 2400, 1080, help_lib::c_3d_render_height);
    std::shared_ptr<render_texture> second = cam->target_texture();
    EXPECT_EQ(second->width(), 1067);
    EXPECT_TRUE(first->destroyed()) << "the replaced run-time texture is destroyed";
    EXPECT_FALSE(second->destroyed());
    EXPECT_FALSE(original->destroyed()) << "the scene asset survives every resize";
    EXPECT_EQ(raw->get_texture(), std::static_pointer_cast<texture>(second));
}

TEST_F(Display, ThreeAndTwoDResizesUseTheirHeightsAndTheOptionsWindowSize) {
    // This shape gives the two targets different widths: 2400 * 480 / 1080 rounds to 1067, and
    // 2400 * 576 / 1080 is exactly 1280.
    game::game_options::s_window_width = 2400;
    game::game_options::s_window_height = 1080;
    auto [cam3, cam2] = resized_cameras();
    EXPECT_EQ(cam3->target_texture()->width(), 1067);
    EXPECT_EQ(cam3->target_texture()->height(), 480);
    EXPECT_EQ(cam2->target_texture()->width(), 1280);
    EXPECT_EQ(cam2->target_texture()->height(), 576);
    // No camera: nothing happens. A window size of zero keeps the old target.
    help_lib::resize_3d_render_texture(nullptr, nullptr);
    // One zero is enough; the height is still 1080. The old target must be neither replaced nor
    // destroyed, or the camera would be left without a usable one.
    game::game_options::s_window_width = 0;
    auto before = cam3->target_texture();
    help_lib::resize_3d_render_texture(cam3, nullptr);
    EXPECT_EQ(cam3->target_texture(), before);
    EXPECT_FALSE(before->destroyed());
}

// A run that fixed its window (--windowed 1920x1080 with no options file, whose full-screen
// default takes a 4:3 desktop) keeps that window's shape in its targets, not the options'.
TEST_F(Display, ARunWithAFixedWindowSizeShapesTheTargetsAfterThatWindow) {
    window::config cfg;
    cfg.m_width = 1920;
    cfg.m_height = 1080;
    cfg.m_size_locked = true;
    std::string error;
    auto platform = window::create_platform(cfg, &error);
    ASSERT_NE(platform, nullptr) << error;
    // The platform is moved into the runtime before the lock is asked about. The assert stops the
    // test if the lock didn't take, because the widths below would then follow the options.
    rt().add_system(std::move(platform));
    ASSERT_TRUE(window::size_locked());
    // A 4:3 size that would give 640 and 768. The widths expected are 1920 * 480 / 1080 = 853 and
    // 1920 * 576 / 1080 = 1024; the latter equals the options' width only by chance.
    game::game_options::s_window_width = 1024;
    game::game_options::s_window_height = 768;
    auto [cam3, cam2] = resized_cameras();
    EXPECT_EQ(cam3->target_texture()->width(), 853);
    EXPECT_EQ(cam3->target_texture()->height(), 480);
    EXPECT_EQ(cam2->target_texture()->width(), 1024);
    EXPECT_EQ(cam2->target_texture()->height(), 576);
}

TEST_F(Display, DuplicateModesCollapseKeepingTheFirstAndTheOrder) {
    using m = window::display_mode;
    // Width and height decide what counts as a duplicate; the refresh rate doesn't. The 75 Hz
    // entry goes because the 60 Hz one came first, not because it is faster.
    const std::vector<m> platform = {{1280, 720, 60}, {1280, 720, 75}, {1920, 1080, 60}};
    EXPECT_EQ(game::help_lib_display::unique_resolutions(platform), (std::vector<m>{{1280, 720, 60}, {1920, 1080, 60}}));
    // Here the repeats aren't next to each other, and the first 1920x1080 is the 144 Hz one, so it
    // stays. 720x1280 is a size of its own, not a turned 1280x720.
    const std::vector<m> mixed = {{1920, 1080, 144}, {1280, 720, 60}, {1920, 1080, 60}, {720, 1280, 60}, {1280, 720, 50}};
    EXPECT_EQ(game::help_lib_display::unique_resolutions(mixed), (std::vector<m>{{1920, 1080, 144}, {1280, 720, 60}, {720, 1280, 60}}));
    EXPECT_TRUE(game::help_lib_display::unique_resolutions({}).empty());
    // Headless still offers a list (the options screen needs one).
    EXPECT_FALSE(help_lib::get_supported_resolutions().empty());
}

TEST_F(Display, CanvasHelpersEnableComponentsAndAttachTheCameras) {
    // The insert helpers are given only the canvas object and find the cameras in the scene, so
    // these two object names matter.
    load_json("scene", R"({ "objects": [
      { "name": "2d_camera", "components": [ { "type": "camera" } ] },
      { "name": "3d_camera", "components": [ { "type": "camera" } ] },
      { "name": "hud", "components": [ { "type": "canvas" }, { "type": "canvas_scaler" } ] } ] })");
    game_object* hud = find_object("hud");
    auto* cv = hud->get_component<canvas>();
    help_lib::enable_canvas_components(hud, false);
    EXPECT_FALSE(cv->enabled());
    EXPECT_FALSE(hud->get_component<canvas_scaler>()->enabled());
    help_lib::enable_canvas_components(hud, true);
    EXPECT_TRUE(cv->enabled());
    EXPECT_TRUE(hud->get_component<canvas_scaler>()->enabled());
    help_lib::insert_2d_camera_into_canvas(hud);
    EXPECT_EQ(cv->world_camera(), find_object("2d_camera")->get_component<camera>());
    // The second insert replaces the first camera; a canvas holds one world camera at a time.
    help_lib::insert_3d_camera_into_canvas(hud);
    EXPECT_EQ(cv->world_camera(), find_object("3d_camera")->get_component<camera>());
    // Null objects and objects without a canvas are left alone.
    help_lib::enable_canvas_components(nullptr, true);
    help_lib::insert_2d_camera_into_canvas(nullptr);
    help_lib::insert_2d_camera_into_canvas(find_object("2d_camera"));
}

TEST_F(Display, DitherEffectRunsOnItsCameraOnlyWhileEnabled) {
    load_json("scene", R"({ "objects": [
      { "name": "3d_camera", "components": [
        { "type": "camera" },
        { "type": "PSX_Dither_ImageEffect", "m_material": "materials/psx_dither" } ] } ] })");
    game_object* cam_go = find_object("3d_camera");
    auto* cam = cam_go->get_component<camera>();
    auto* fx = cam_go->get_component<game::PSX_Dither_ImageEffect>();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(help_lib::get_dither_effect(), fx);
    ASSERT_NE(fx->m_material, nullptr);
    EXPECT_EQ(fx->m_material->shader(), "psx_dither");
    // The camera's post pass is the effect's own material, the same pointer, and it's null while
    // the effect is disabled. Switching the effect therefore needs no change to the camera.
    EXPECT_EQ(cam->post_pass(), fx->m_material);
    fx->set_enabled(false);
    EXPECT_EQ(cam->post_pass(), nullptr);
    fx->set_enabled(true);
    EXPECT_EQ(cam->post_pass(), fx->m_material);
    // The frame lets the destruction go through before the lookup is checked. The lookup must then
    // give null, not a pointer to the effect that has gone. The local pointers to the camera and
    // the effect mustn't be used from here on.
    destroy(cam_go);
    frames(1);
    EXPECT_EQ(help_lib::get_dither_effect(), nullptr);
}

}  // namespace
