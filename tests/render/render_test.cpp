// The OpenGL renderer in an offscreen context: pictures are checked coarsely (size, not blank,
// which colours dominate, how many colours), never pixel by pixel.
// stb is compiled into this file privately; the functions it does not use are expected.
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <set>

#include "core/help_lib_display.h"
#include "engine/render.h"
#include "engine/system.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "persistence/help_lib_options.h"
#include "test_support.h"
#include "bent_tube.h"

using namespace engine;

namespace {

struct picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // RGBA
    vec3 mean() const {
        vec3 s{0.0f};
        for (size_t i = 0; i + 3 < px.size(); i += 4) s += vec3(px[i], px[i + 1], px[i + 2]);
        return s / float(std::max<size_t>(1, px.size() / 4));
    }
    float luminance_spread() const {
        double sum = 0, sq = 0;
        size_t n = px.size() / 4;
        for (size_t i = 0; i < n; ++i) {
            double l = 0.3 * px[i * 4] + 0.59 * px[i * 4 + 1] + 0.11 * px[i * 4 + 2];
            sum += l;
            sq += l * l;
        }
        double m = sum / double(n);
        return float(std::sqrt(std::max(0.0, sq / double(n) - m * m)));
    }
    size_t distinct_colours() const {
        std::set<uint32_t> s;
        for (size_t i = 0; i + 3 < px.size(); i += 4) s.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
        return s.size();
    }
};

class Render : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        window::config cfg;
        cfg.m_mode = window::mode::offscreen;
        cfg.m_width = window_size().x;
        cfg.m_height = window_size().y;
        std::string error;
        m_platform = window::create_platform(cfg, &error);
        ASSERT_NE(m_platform, nullptr) << error;
        auto renderer = render::create_gl_renderer();
        ASSERT_NE(renderer, nullptr);
        rt().add_system(std::move(renderer));
        rt().add_system(ui::create_ui_system());
    }
    void TearDown() override {
        headless_test::TearDown();
        m_platform.reset();
        resources::clear_cache();
    }
    virtual glm::ivec2 window_size() const { return {640, 360}; }
    picture frame() {
        picture p;
        EXPECT_TRUE(render::read_frame(p.px, p.w, p.h));
        return p;
    }
    // A camera at the origin looking along +z into the sandbox tube, with a spot light.
    void load_tube(const std::string& extra_camera_fields = "", const std::string& extra_objects = "") {
        load_json("tube", R"({ "objects": [
          { "name": "3d_camera", "position": [0, 0.55, 0.5], "components": [
            { "type": "camera", "target": "render_textures/3d_low" )" + extra_camera_fields + R"( } ],
            "children": [ { "name": "spot", "components": [
              { "type": "light", "kind": "spot", "range": 16, "spot_angle": 70, "intensity": 2.4 } ] } ] },
          { "name": "colon", "layer": 3, "components": [
            { "type": "mesh_renderer", "mesh": "models/render_test_tube", "material": "materials/colon_flesh" } ] },
          { "name": "render_canvas", "components": [ { "type": "canvas" } ], "children": [
            { "name": "3d_raw_image", "components": [
              { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0] },
              { "type": "raw_image", "texture": "render_textures/3d_low" } ] } ] } )" + extra_objects + R"( ] })");
    }
    std::unique_ptr<engine::system> m_platform;
};

TEST_F(Render, SandboxScreenshotHasTheWindowSizeAndShowsTheLitTube) {
    ASSERT_NE(rt().load_scene_now("sandbox_render_scene"), nullptr) << rt().last_load_error();
    frames(10);
    test_support::temp_folder out;
    const std::string path = (out.path / "shots" / "sandbox.png").string();
    const int before = render::screenshots_written();
    ASSERT_TRUE(render::request_screenshot(path));
    frames(1);
    EXPECT_EQ(render::screenshots_written(), before + 1);
    int w = 0, h = 0, n = 0;
    uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr) << "no PNG at " << path;
    picture p;
    p.w = w;
    p.h = h;
    p.px.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    vec3 m = p.mean();
    EXPECT_GT(m.x, 8.0f) << "not black";
    EXPECT_GT(m.x, m.z) << "flesh is red";
    EXPECT_GT(p.luminance_spread(), 5.0f) << "not a flat colour";
    auto stats = render::last_frame_stats();
    EXPECT_EQ(stats.cameras, 2);
    EXPECT_EQ(stats.post_passes, 1);
    EXPECT_GE(stats.triangles, 1280);
}

TEST_F(Render, CaptureScreenshotWritesTheNextFrameIntoTheDataFolder) {
    load_tube();
    frames(1);
    game::help_lib::capture_screenshot();
    frames(1);
    std::vector<std::filesystem::path> shots;
    for (const auto& e : std::filesystem::directory_iterator(m_data.path))
        if (e.path().extension() == ".png") shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 1u);
    const std::string name = shots[0].filename().string();
    EXPECT_EQ(name.rfind("screen_", 0), 0u) << name;
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info(shots[0].string().c_str(), &w, &h, &n));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
}

TEST_F(Render, DitherPassReducesTheNumberOfColours) {
    load_tube();
    frames(2);
    const size_t plain = frame().distinct_colours();
    auto* cam = find_object("3d_camera")->get_component<camera>();
    cam->set_post_pass(resources::load<material>("materials/psx_dither"));
    ASSERT_NE(cam->post_pass(), nullptr);
    frames(1);
    const size_t dithered = frame().distinct_colours();
    // 14 levels a channel allow at most 14^3 colours.
    EXPECT_LE(dithered, size_t(14 * 14 * 14));
    EXPECT_LT(dithered * 2, plain) << "plain " << plain << ", dithered " << dithered;
    std::cout << "distinct colours: plain " << plain << ", dithered " << dithered << "\n";
    EXPECT_EQ(render::last_frame_stats().post_passes, 1);
}

// The 3D camera with its spot light in the sandbox tube, not wet: a still picture (a wet wall's
// water moves with time). The first objects of a scene.
constexpr const char* c_still_tube = R"(
      { "name": "3d_camera", "position": [0, 0.55, 0.5], "components": [
        { "type": "camera", "target": "render_textures/3d_low" } ],
        "children": [ { "name": "spot", "components": [
          { "type": "light", "kind": "spot", "range": 16, "spot_angle": 70, "intensity": 2.4 } ] } ] },
      { "name": "tube", "components": [
        { "type": "mesh_renderer", "mesh": "models/render_test_tube", "material": "materials/flesh_lit" } ] },)";

// The 3D picture's dither is run onto the window as the picture is put there (straight onto it
// when the window is the picture's size, while it is scaled otherwise) unless something else
// shows the target: the window's pixels are the same either way. The first frame that shows the
// target otherwise gets the target dithered.
class RenderPostOnWindow : public Render, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    glm::ivec2 window_size() const override { return GetParam(); }
};

TEST_P(RenderPostOnWindow, WindowShowsTheSamePixelsAsWhenTheTargetIsDitheredFirst) {
    // A still picture (no wet wall, whose water moves with time); a canvas on a camera of its
    // own shows the 3D target again where the window never shows it.
    load_json("still_tube", R"({ "objects": [)" + std::string(c_still_tube) + R"(
      { "name": "render_canvas", "components": [ { "type": "canvas" } ], "children": [
        { "name": "3d_raw_image", "components": [
          { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0] },
          { "type": "raw_image", "texture": "render_textures/3d_low" } ] } ] },
      { "name": "other_camera", "components": [ { "type": "camera", "culling_mask": 0, "depth": 1,
          "background": [0, 0, 0, 0], "target": "render_textures/2d_low" } ] },
      { "name": "other_canvas", "components": [ { "type": "canvas", "world_camera": "/other_camera" } ], "children": [
        { "name": "again", "components": [
          { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [0.5, 0.5], "size_delta": [0, 0] },
          { "type": "raw_image", "texture": "render_textures/3d_low" } ] } ] } ] })");
    auto* cam = find_object("3d_camera")->get_component<camera>();
    cam->set_post_pass(resources::load<material>("materials/psx_dither"));
    game_object* other = find_object("other_canvas");
    frames(2);
    const picture dithered_first = frame();
    EXPECT_EQ(render::last_frame_stats().post_passes_on_window, 0);
    other->set_active(false);
    frames(2);
    const picture on_window = frame();
    EXPECT_EQ(render::last_frame_stats().post_passes, 1);
    EXPECT_EQ(render::last_frame_stats().post_passes_on_window, 1);
    // The camera stops: the window shows its target, which gets the last picture's dither.
    cam->set_enabled(false);
    frames(1);
    const picture last_kept = frame();
    EXPECT_EQ(render::last_frame_stats().post_passes_on_window, 0);
    ASSERT_EQ(dithered_first.px.size(), size_t(GetParam().x) * size_t(GetParam().y) * 4);
    ASSERT_EQ(on_window.px.size(), dithered_first.px.size());
    ASSERT_EQ(last_kept.px.size(), dithered_first.px.size());
    size_t differ = 0, differ_kept = 0;
    for (size_t i = 0; i < on_window.px.size(); ++i) {
        differ += on_window.px[i] != dithered_first.px[i];
        differ_kept += last_kept.px[i] != dithered_first.px[i];
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(differ_kept, 0u);
    EXPECT_GT(on_window.mean().x, 8.0f) << "the tube is drawn";
}

// The picture's own size (pixel for pixel), larger and smaller windows.
INSTANTIATE_TEST_SUITE_P(WindowSizes, RenderPostOnWindow,
                         ::testing::Values(glm::ivec2(854, 480), glm::ivec2(1280, 720), glm::ivec2(640, 360)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& _i) {
                             return std::to_string(_i.param.x) + "x" + std::to_string(_i.param.y);
                         });

// Where the GL draws with the CPU, the window's first picture is made on the CPU from tables
// the shader fills: the shader's pixels, dithered or not, tinted, cropped, scaled up or down or
// pixel for pixel, with the UI drawn over it.
class RenderWindowPass : public Render, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    glm::ivec2 window_size() const override { return GetParam(); }
    // The still tube's third frame from a fresh runtime whose renderer makes the window's first
    // picture `_where`; `_made_on_cpu`: how many passes that frame made on the CPU.
    picture third_frame(render::window_pass _where, const std::string& _image_fields,
                        const std::shared_ptr<material>& _post, int& _made_on_cpu) {
        m_rt.reset();  // the one runtime there is at a time
        m_rt = std::make_unique<runtime>(runtime_config{});
        m_scene = &m_rt->create_scene("test_scene");
        rt().add_system(render::create_gl_renderer(_where));
        rt().add_system(ui::create_ui_system());
        load_json("still_tube", R"({ "objects": [)" + std::string(c_still_tube) + R"(
          { "name": "render_canvas", "components": [ { "type": "canvas" } ], "children": [
            { "name": "3d_raw_image", "components": [
              { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0] },
              { "type": "raw_image", "texture": "render_textures/3d_low" )" + _image_fields + R"( } ] },
            { "name": "panel", "components": [
              { "type": "rect_transform", "anchor_min": [0.1, 0.6], "anchor_max": [0.4, 0.9], "size_delta": [0, 0] },
              { "type": "image", "color": [0.2, 0.9, 0.4, 0.5] } ] } ] } ] })");
        if (_post) find_object("3d_camera")->get_component<camera>()->set_post_pass(_post);
        frames(3);
        _made_on_cpu = render::last_frame_stats().window_passes_on_cpu;
        return frame();
    }
};

TEST_P(RenderWindowPass, MadeOnTheCpuItHasTheShadersPixels) {
    auto coarse = std::make_shared<material>(*resources::load<material>("materials/psx_dither"));
    coarse->set_float(material::property_to_id("_Levels"), 5.0f);
    coarse->set_float(material::property_to_id("_DitherStrength"), 0.6f);
    coarse->set_color(material::property_to_id("_Color"), color(1.0f, 0.85f, 0.7f, 1.0f));
    auto copy = std::make_shared<material>(*coarse);
    copy->set_shader("particles_alpha");
    const struct {
        const char* what;
        std::string image_fields;
        std::shared_ptr<material> post;
    } cases[] = {
        {"plain", "", nullptr},
        {"tinted", R"(, "color": [0.9, 0.6, 0.3, 1])", nullptr},
        {"cropped", R"(, "uv_rect": [0.13, 0.07, 0.71, 0.83])", nullptr},
        {"dithered", "", resources::load<material>("materials/psx_dither")},
        {"dithered and cropped", R"(, "uv_rect": [0.13, 0.07, 0.71, 0.83])", resources::load<material>("materials/psx_dither")},
        {"dithered coarsely in a tint", "", coarse},
        {"copied by a post pass other than the dither", "", copy},
    };
    for (const auto& c : cases) {
        int on_cpu = 0, by_gl = 0;
        const picture cpu = third_frame(render::window_pass::cpu, c.image_fields, c.post, on_cpu);
        const picture gl = third_frame(render::window_pass::gl, c.image_fields, c.post, by_gl);
        EXPECT_EQ(on_cpu, 1) << c.what;
        EXPECT_EQ(by_gl, 0) << c.what;
        ASSERT_EQ(cpu.px.size(), size_t(GetParam().x) * size_t(GetParam().y) * 4) << c.what;
        ASSERT_EQ(gl.px.size(), cpu.px.size()) << c.what;
        size_t differ = 0;
        for (size_t i = 0; i < cpu.px.size(); ++i) differ += cpu.px[i] != gl.px[i];
        EXPECT_EQ(differ, 0u) << c.what;
        EXPECT_GT(cpu.mean().x, 8.0f) << c.what << ": the tube is drawn";
    }
}

// The picture's own size (pixel for pixel), larger and smaller windows, and one of no round ratio.
INSTANTIATE_TEST_SUITE_P(WindowSizes, RenderWindowPass,
                         ::testing::Values(glm::ivec2(854, 480), glm::ivec2(1280, 720), glm::ivec2(640, 360),
                                           glm::ivec2(1001, 563)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& _i) {
                             return std::to_string(_i.param.x) + "x" + std::to_string(_i.param.y);
                         });

// A fade is a black quad over the whole UI picture: that picture is not drawn, its black is
// blended straight onto the window, and the window's pixels are those of drawing it. Anything
// else in the picture, a colour other than black, or another canvas showing the picture, and
// it is drawn as ever.
TEST_F(Render, AFadeOverTheWholeUiPictureShowsTheSamePixelsWithoutDrawingIt) {
    resources::register_generator<render_texture>("render_textures/flat_test_spare",
                                                  [] { return std::make_shared<render_texture>(256, 144, 0); });
    load_json("faded_tube", R"({ "objects": [)" + std::string(c_still_tube) + R"(
      { "name": "2d_camera", "components": [ { "type": "camera", "orthographic": true, "culling_mask": 0, "depth": 1,
          "background": [0, 0, 0, 0], "target": "render_textures/2d_low" } ] },
      { "name": "fade", "components": [ { "type": "canvas", "world_camera": "/2d_camera" },
          { "type": "canvas_scaler", "reference_resolution": [1024, 576], "match_width_or_height": 1 } ], "children": [
        { "name": "black", "components": [
          { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0] },
          { "type": "image", "color": [0, 0, 0, 0.5] } ] },
        { "name": "mark", "components": [
          { "type": "rect_transform", "anchor_min": [0.4, 0.4], "anchor_max": [0.6, 0.6], "size_delta": [0, 0] },
          { "type": "image", "color": [1, 1, 1, 1] } ] } ] },
      { "name": "render_canvas", "components": [ { "type": "canvas" } ], "children": [
        { "name": "3d_raw_image", "components": [
          { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0] },
          { "type": "raw_image", "texture": "render_textures/3d_low" } ] },
        { "name": "2d_raw_image", "components": [
          { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0] },
          { "type": "raw_image", "texture": "render_textures/2d_low" } ] } ] },
      { "name": "other_camera", "components": [ { "type": "camera", "culling_mask": 0, "depth": 2,
          "background": [0, 0, 0, 0], "target": "render_textures/flat_test_spare" } ] },
      { "name": "other_canvas", "components": [ { "type": "canvas", "world_camera": "/other_camera" } ],
        "children": [ { "name": "again", "components": [
          { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [0.5, 0.5], "size_delta": [0, 0] },
          { "type": "raw_image", "texture": "render_textures/2d_low" } ] } ] } ] })");
    find_object("3d_camera")->get_component<camera>()->set_post_pass(resources::load<material>("materials/psx_dither"));
    auto* black = find_object("black")->get_component<graphic>();
    game_object* mark = find_object("mark");
    game_object* other = find_object("other_canvas");
    ASSERT_TRUE(black && mark && other);
    mark->set_active(false);
    // The window's pixels with the picture drawn (another canvas shows it) or not.
    auto window_with = [&](bool _drawn) {
        other->set_active(_drawn);
        frames(1);
        return std::make_pair(frame(), render::last_frame_stats().flat_pictures);
    };
    auto differing = [](const picture& _a, const picture& _b) {
        EXPECT_EQ(_a.px.size(), _b.px.size());
        size_t n = 0;
        for (size_t i = 0; i < std::min(_a.px.size(), _b.px.size()); ++i) n += _a.px[i] != _b.px[i];
        return n;
    };
    black->set_color(color(0, 0, 0, 0));
    frames(2);
    const float lit = window_with(true).first.mean().x;
    EXPECT_GT(lit, 8.0f) << "the tube is drawn";
    for (float alpha : {0.004f, 0.237f, 0.5f, 0.87f, 0.999f, 1.0f}) {
        black->set_color(color(0, 0, 0, alpha));
        const auto [drawn, none] = window_with(true);
        const auto [blended, one] = window_with(false);
        EXPECT_EQ(none, 0);
        EXPECT_EQ(one, 1) << "alpha " << alpha;
        EXPECT_EQ(differing(drawn, blended), 0u) << "alpha " << alpha;
        if (alpha == 0.5f) EXPECT_NEAR(blended.mean().x, lit * 0.5f, lit * 0.05f);
        if (alpha == 1.0f) EXPECT_EQ(blended.mean().x, 0.0f);
    }
    // Not one flat black: the picture is drawn, and the window shows it.
    black->set_color(color(0, 0, 0, 1));
    mark->set_active(true);
    frames(1);
    EXPECT_EQ(render::last_frame_stats().flat_pictures, 0);
    EXPECT_GT(frame().mean().x, 4.0f) << "the white mark shows over the black";
    mark->set_active(false);
    black->set_color(color(0.2f, 0, 0, 1));
    frames(1);
    EXPECT_EQ(render::last_frame_stats().flat_pictures, 0);
    EXPECT_GT(frame().mean().x, 40.0f) << "the picture is dark red";
}

TEST_F(Render, CullingMaskHidesLayersAndTheClearColourShows) {
    load_tube(R"(, "culling_mask": -9, "background": [0, 0, 1, 1])");  // every layer but 3
    frames(1);
    picture p = frame();
    vec3 m = p.mean();
    EXPECT_GT(m.z, 200.0f) << "only the blue clear colour is seen";
    EXPECT_LT(m.x, 30.0f);
    auto* cam = find_object("3d_camera")->get_component<camera>();
    cam->m_culling_mask = -1;
    frames(1);
    EXPECT_LT(frame().mean().z, 150.0f) << "the tube covers the clear colour";
    EXPECT_GE(render::last_frame_stats().triangles, 1280);
}

TEST_F(Render, MeshIsUploadedAgainWhenItsVersionChanges) {
    // A quad filling the view, unlit, coloured by its vertices.
    auto quad = std::make_shared<mesh>();
    quad->positions = {{-5, -5, 3}, {5, -5, 3}, {5, 5, 3}, {-5, 5, 3}};
    quad->colors.assign(4, color(1, 0, 0, 1));
    quad->indices = {0, 1, 2, 0, 2, 3};
    load_json("quad", R"({ "objects": [
      { "name": "cam", "components": [ { "type": "camera", "far_clip": 100 } ] },
      { "name": "quad", "components": [ { "type": "mesh_renderer" } ] } ] })");
    auto* r = find_object("quad")->get_component<mesh_renderer>();
    r->m_mesh = quad;
    r->get_material()->set_shader("unlit");
    frames(1);
    vec3 red = frame().mean();
    EXPECT_GT(red.x, 200.0f);
    EXPECT_LT(red.y, 40.0f);
    // Written in place like the colon's vertices: nothing changes until the version moves.
    quad->colors.assign(4, color(0, 1, 0, 1));
    frames(1);
    EXPECT_GT(frame().mean().x, 200.0f);
    quad->mark_changed();
    frames(1);
    vec3 green = frame().mean();
    EXPECT_GT(green.y, 200.0f);
    EXPECT_LT(green.x, 40.0f);
}

TEST_F(Render, OpaqueMeshesIgnoreVertexAlpha) {
    // The colon keeps its wetness in the vertex alpha: a dry wall (alpha 0) must still be drawn.
    auto quad = std::make_shared<mesh>();
    quad->positions = {{-5, -5, 3}, {5, -5, 3}, {5, 5, 3}, {-5, 5, 3}};
    quad->colors.assign(4, color(1, 1, 1, 0));
    quad->indices = {0, 1, 2, 0, 2, 3};
    load_json("dry", R"({ "objects": [
      { "name": "cam", "components": [ { "type": "camera", "background": [0, 0, 1, 1] } ] },
      { "name": "ambient", "components": [ { "type": "light", "kind": "ambient" } ] },
      { "name": "wall", "components": [ { "type": "mesh_renderer" } ] } ] })");
    auto* r = find_object("wall")->get_component<mesh_renderer>();
    r->m_mesh = quad;
    for (const char* shader : {"psx_lit", "psx_colon", "unlit"}) {
        r->get_material()->set_shader(shader);
        frames(1);
        vec3 m = frame().mean();
        EXPECT_GT(m.x, 150.0f) << shader << ": the wall, not the blue background";
    }
}

TEST_F(Render, PrivateMaterialColourChangesOnlyItsRenderer) {
    auto quad = std::make_shared<mesh>();
    quad->positions = {{-5, -5, 3}, {5, -5, 3}, {5, 5, 3}, {-5, 5, 3}};
    quad->indices = {0, 1, 2, 0, 2, 3};
    load_json("quad", R"({ "objects": [
      { "name": "cam", "components": [ { "type": "camera" } ] },
      { "name": "quad", "components": [ { "type": "mesh_renderer", "material": "materials/flesh_lit" } ] } ] })");
    auto* r = find_object("quad")->get_component<mesh_renderer>();
    r->m_mesh = quad;
    auto shared = r->shared_material();
    const int color_id = material::property_to_id("_Color");
    material* own = r->get_material();
    own->set_shader("unlit");
    own->set_color(color_id, color(0, 0, 1, 1));
    EXPECT_TRUE(r->has_private_material());
    EXPECT_NE(shared->get_color(color_id), color(0, 0, 1, 1)) << "the shared material is untouched";
    frames(1);
    vec3 m = frame().mean();
    EXPECT_GT(m.z, 200.0f);
    EXPECT_LT(m.x, 40.0f);
}

TEST_F(Render, BlackOpaqueSplatIsInvisibleAndColouredSplatShows) {
    auto quad = [](float z) {
        auto m = std::make_shared<mesh>();
        m->positions = {{-5, -5, z}, {5, -5, z}, {5, 5, z}, {-5, 5, z}};
        m->indices = {0, 1, 2, 0, 2, 3};
        return m;
    };
    load_json("splat", R"({ "objects": [
      { "name": "cam", "components": [ { "type": "camera" } ] },
      { "name": "ambient", "components": [ { "type": "light", "kind": "ambient" } ] },
      { "name": "wall", "components": [ { "type": "mesh_renderer" } ] },
      { "name": "splat", "components": [ { "type": "mesh_renderer", "material": "materials/blood_splat" } ] } ] })");
    auto* wall = find_object("wall")->get_component<mesh_renderer>();
    wall->m_mesh = quad(4);
    wall->get_material()->set_shader("unlit");
    auto* splat = find_object("splat")->get_component<mesh_renderer>();
    splat->m_mesh = quad(3.9f);
    splat->get_material()->set_shader("splat");
    const int color_id = material::property_to_id("_Color");
    splat->get_material()->set_color(color_id, color(0, 0, 0, 1));  // the not-yet-shown colour
    frames(1);
    vec3 hidden = frame().mean();
    EXPECT_GT(hidden.y, 200.0f) << "the white wall shows through";
    splat->get_material()->set_color(color_id, color(0.8f, 0, 0, 1));
    frames(1);
    vec3 shown = frame().mean();
    EXPECT_LT(shown.y, hidden.y - 100.0f) << "the splat covers the wall";
    EXPECT_GT(shown.x, shown.y);
}

TEST_F(Render, ResizedTargetIsDrawnAndShownFullScreen) {
    load_tube();
    auto* cam = find_object("3d_camera")->get_component<camera>();
    auto* raw = find_object("/render_canvas/3d_raw_image")->get_component<raw_image>();
    game::help_lib_display::resize_render_texture(cam, raw, 2400, 1080, 480);
    frames(1);
    auto target = cam->target_texture();
    EXPECT_EQ(target->width(), 1067);
    picture p = frame();
    EXPECT_EQ(p.w, 640);
    EXPECT_EQ(p.h, 360);
    EXPECT_GT(p.mean().x, 8.0f) << "the new target is rendered and shown";
    // Resizing again frees the first run-time target; the frame still draws.
    game::help_lib_display::resize_render_texture(cam, raw, 1920, 1080, 480);
    EXPECT_TRUE(target->destroyed());
    frames(1);
    EXPECT_GT(frame().mean().x, 8.0f);
}

TEST_F(Render, CanvasTextIsDrawnIntoTheTwoDTarget) {
    const std::string ui = R"(,
      { "name": "2d_camera", "components": [ { "type": "camera", "culling_mask": 0, "depth": 1,
          "background": [0, 0, 0, 0], "target": "render_textures/2d_low" } ] },
      { "name": "2d_canvas", "components": [ { "type": "canvas", "world_camera": "/2d_camera" },
          { "type": "canvas_scaler", "reference_resolution": [1024, 576] } ], "children": [
        { "name": "text", "components": [
          { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0] },
          { "type": "text_label", "text": "肠道 COLON 肠道 COLON 肠道", "font_size": 120, "alignment": "middle_center",
            "color": [0, 1, 0, 1] } ] } ] },
      { "name": "overlay", "components": [ { "type": "canvas", "sorting_order": 1 } ], "children": [
        { "name": "2d_raw_image", "components": [
          { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0] },
          { "type": "raw_image", "texture": "render_textures/2d_low" } ] } ] })";
    load_tube(", \"culling_mask\": 0", ui);
    frames(1);
    picture with_text = frame();
    find_object("/2d_canvas/text")->get_component<text_label>()->set_text("");
    frames(1);
    picture without = frame();
    EXPECT_GT(with_text.mean().y, without.mean().y + 3.0f) << "green glyphs over the black view";
}

// What cannot be seen is not drawn: a mesh behind the camera, or lit and wholly beyond the
// darkness's far end (it would be black on black); such a mesh is drawn again when something
// that darkness does not blacken lies behind it where it would hide it, and only there.
TEST_F(Render, MeshesOutOfViewOrLostInTheDarkAreNotDrawn) {
    load_tube(", \"darkness_start\": 12, \"darkness_end\": 28");
    game_object* polyp = make("polyp");
    polyp->add_component<mesh_renderer>()->m_mesh = resources::load<mesh>("models/polyp");
    game_object* lamp = make("lamp");
    auto* lamp_renderer = lamp->add_component<mesh_renderer>();
    lamp_renderer->m_mesh = resources::load<mesh>("models/polyp");
    lamp_renderer->set_shared_material(std::make_shared<material>("unlit"));
    lamp_renderer->m_visible = false;
    polyp->get_transform().set_position({0, 0.55f, 4});
    frames(1);
    const int seen = render::last_frame_stats().draw_calls;
    const struct {
        const char* where;
        vec3 polyp;
        bool lamp_behind;
        vec3 lamp_offset;
        int draws;
    } cases[] = {
        {"in front, in the light", {0, 0.55f, 4}, false, {0, 0, 5}, seen},
        {"behind the camera", {0, 0.55f, -6}, false, {0, 0, 5}, seen - 1},
        {"far off to the side", {40, 0.55f, 4}, false, {0, 0, 5}, seen - 1},
        {"ahead beyond the darkness", {0, 0.55f, 60}, false, {0, 0, 5}, seen - 1},
        {"beyond the darkness, an unlit mesh behind it", {0, 0.55f, 60}, true, {0, 0, 5}, seen + 1},
        {"beyond the darkness, an unlit mesh further but off to the side", {0, 0.55f, 60}, true, {20, 0, 5}, seen},
        {"beyond the darkness, an unlit mesh nearer", {0, 0.55f, 60}, true, {0, 0, -10}, seen},
    };
    for (const auto& c : cases) {
        polyp->get_transform().set_position(c.polyp);
        lamp->get_transform().set_position(c.polyp + c.lamp_offset);
        lamp_renderer->m_visible = c.lamp_behind;
        frames(1);
        EXPECT_EQ(render::last_frame_stats().draw_calls, c.draws) << c.where;
    }
}

// A see-through surface hides nothing: what is drawn after it (here a farther one, whose origin
// is nearer, so it is drawn second) still shows through it.
TEST_F(Render, WhatIsDrawnAfterASeeThroughSurfaceShowsThroughIt) {
    load_tube(", \"culling_mask\": 1");
    auto pane = [&](const char* _name, float _origin_z, float _surface_z, color _c) {
        auto m = std::make_shared<mesh>();
        const float z = _surface_z - _origin_z;
        m->positions = {{-1, -0.5f, z}, {1, -0.5f, z}, {-1, 1.5f, z}, {1, 1.5f, z}};
        m->indices = {0, 2, 1, 1, 2, 3};
        m->uvs.assign(4, vec2(0.5f));  // the middle of the round blob drawn without a picture
        m->recalculate_bounds();
        game_object* o = make(_name);
        o->get_transform().set_position({0, 0, _origin_z});
        auto* r = o->add_component<mesh_renderer>();
        r->m_mesh = m;
        auto mat = std::make_shared<material>("unlit_transparent");
        mat->set_color(material::property_to_id("_Color"), _c);
        r->set_shared_material(mat);
        return r;
    };
    pane("glass", 4.0f, 4.0f, {0.2f, 0.2f, 1.0f, 0.5f});
    mesh_renderer* behind = pane("behind", 2.0f, 8.0f, {1.0f, 1.0f, 0.2f, 1.0f});
    behind->m_visible = false;
    frames(1);
    const vec3 glass_alone = frame().mean();
    behind->m_visible = true;
    frames(1);
    const vec3 both = frame().mean();
    EXPECT_GT(glass_alone.z, 1.0f) << "the glass shows";
    EXPECT_GT(both.x, glass_alone.x + 1.0f) << "the yellow pane behind the glass shows through it";
}

// A lit mesh beyond the darkness that is drawn because an unlit one lies behind it is drawn for
// its depth alone: it still hides what is behind it, and the rest of the picture is the one
// without either.
TEST_F(Render, AMeshBeyondTheDarknessStillHidesWhatIsBehindIt) {
    load_tube(", \"darkness_start\": 12, \"darkness_end\": 28");
    // Plain lit flesh: the wet wall's water moves each frame.
    find_object("colon")->get_component<mesh_renderer>()->set_shared_material(resources::load<material>("materials/flesh_lit"));
    game_object* hider = make("hider");
    auto* hider_renderer = hider->add_component<mesh_renderer>();
    hider_renderer->m_mesh = resources::load<mesh>("models/polyp");
    hider->get_transform().set_position({0, 0.55f, 31});
    hider->get_transform().set_local_scale(vec3(8.0f));
    game_object* lamp = make("lamp");
    auto* lamp_renderer = lamp->add_component<mesh_renderer>();
    lamp_renderer->m_mesh = resources::load<mesh>("models/polyp");
    lamp_renderer->set_shared_material(std::make_shared<material>("unlit"));
    lamp->get_transform().set_position({0, 0.55f, 34});
    lamp->get_transform().set_local_scale(vec3(3.0f));
    auto shot = [&](bool _hider, bool _lamp) {
        hider_renderer->m_visible = _hider;
        lamp_renderer->m_visible = _lamp;
        frames(1);
        return frame();
    };
    const picture neither = shot(false, false);
    const picture lamp_alone = shot(false, true);
    const picture both = shot(true, true);
    ASSERT_NE(lamp_alone.px, neither.px) << "the lamp shows on its own";
    EXPECT_EQ(both.px, neither.px) << "the dark mesh in front hides the lamp and shows black";
}

// A tube seen from inside leaves out the stretches its bend hides, with the very same picture.
TEST_F(Render, ATubeLeavesOutWhatItsBendHidesAndShowsTheSamePicture) {
    load_tube(", \"culling_mask\": 1");
    auto tube = std::make_shared<mesh>(test_tubes::bent_tube());
    tube->recalculate_normals();
    tube->recalculate_bounds();
    tube->colors.assign(tube->positions.size(), color(0.8f, 0.35f, 0.3f, 0.4f));
    tube->uvs.assign(tube->positions.size(), vec2(0.0f));
    auto* r = make("bent")->add_component<mesh_renderer>();
    r->m_mesh = tube;
    // A still picture: no wet wall, whose water moves with time.
    r->m_material = resources::load<material>("materials/flesh_lit");
    ASSERT_NE(r->m_material, nullptr);
    // A lump on the floor ahead, and one in the leg past the bend.
    game_object* far_lump = nullptr;
    for (vec3 at : {vec3(0.3f, -1.0f, 6.0f), vec3(8.0f, -0.9f, 13.0f)}) {
        game_object* lump = far_lump = make("lump");
        lump->get_transform().set_position(at);
        lump->get_transform().set_local_scale(vec3(0.3f));
        auto* lr = lump->add_component<mesh_renderer>();
        lr->m_mesh = resources::load<mesh>("models/render_test_blob");
        lr->m_material = r->m_material;
    }
    frames(2);
    const render::frame_stats culled = render::last_frame_stats();
    const picture seen = frame();
    far_lump->set_active(false);
    frames(1);
    EXPECT_EQ(render::last_frame_stats().draw_calls, culled.draw_calls) << "the lump past the bend was not drawn";
    far_lump->set_active(true);
    auto plain = std::make_shared<mesh>(*tube);
    plain->tube = {};
    r->m_mesh = plain;
    frames(2);
    const render::frame_stats whole = render::last_frame_stats();
    const picture all = frame();
    EXPECT_GT(seen.mean().x, 8.0f) << "the tube is drawn";
    EXPECT_LT(culled.triangles + 1000, whole.triangles) << "the leg past the bend is left out";
    EXPECT_EQ(seen.px, all.px);
}

// A mesh of many triangles (a colon many units long) is culled in runs of its triangles: the
// stretch behind the camera and the one beyond the darkness are left out, the stretch ahead in
// the light is drawn, and the picture is that of the stretch ahead alone.
TEST_F(Render, ALongMeshIsDrawnOnlyWhereItCanBeSeen) {
    // A floor strip under the camera along z, one quad each eighth of a unit (exact in floats,
    // so that a shorter strip has the very same vertices).
    auto strip = [](int _z0, int _z1) {
        auto m = std::make_shared<mesh>();
        for (int i = _z0 * 8; i < _z1 * 8; ++i) {
            const float z = float(i) * 0.125f, z1 = float(i + 1) * 0.125f;
            const uint32_t b = uint32_t(m->positions.size());
            m->positions.insert(m->positions.end(), {{-2, 0, z}, {2, 0, z}, {-2, 0, z1}, {2, 0, z1}});
            m->indices.insert(m->indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
        }
        m->recalculate_normals();
        m->recalculate_bounds();
        return m;
    };
    load_tube(", \"culling_mask\": 1, \"darkness_start\": 12, \"darkness_end\": 28");
    game_object* floor = make("floor");
    auto* floor_renderer = floor->add_component<mesh_renderer>();
    floor_renderer->m_mesh = strip(-100, 100);
    frames(1);
    const int64_t drawn = render::last_frame_stats().triangles;
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, int64_t(floor_renderer->m_mesh->triangle_count()) / 2) << "only the stretch ahead, in the light";
    const picture whole = frame();
    floor_renderer->m_mesh = strip(0, 30);
    frames(1);
    const picture ahead = frame();
    EXPECT_GT(whole.mean().x, 1.0f) << "the lit floor shows";
    EXPECT_EQ(whole.px, ahead.px) << "the parts left out showed nothing";

    // Its vertices moving every frame (as the colon breathes): culled where they are now, and
    // new triangles are drawn as soon as they are given.
    floor_renderer->m_visible = false;
    frames(1);
    const int64_t others = render::last_frame_stats().triangles;  // the picture put on the window
    floor_renderer->m_visible = true;
    floor_renderer->m_mesh = strip(-100, 100);
    mesh& m = *floor_renderer->m_mesh;
    // Moves the strip from 4 units behind the camera on sideways (the mesh's box still reaches
    // the view; the quad joining the two parts lies behind the camera).
    auto shift = [&](float _dx) {
        for (vec3& p : m.positions)
            if (p.z >= -4.0f) p.x += _dx;
        m.recalculate_bounds();
        m.mark_changed();
        frames(1);
        return render::last_frame_stats().triangles - others;
    };
    frames(1);
    EXPECT_EQ(shift(0.0f), drawn - others);
    EXPECT_EQ(shift(60.0f), 0) << "the stretch ahead moved out of view";
    EXPECT_EQ(shift(-60.0f), drawn - others) << "moved back";
    EXPECT_EQ(frame().px, whole.px);
    const std::vector<uint32_t> all = m.indices;
    m.indices.assign(all.begin() + ptrdiff_t(all.size() / 2), all.begin() + ptrdiff_t(all.size() / 2 + 6 * 8 * 10));
    EXPECT_EQ(shift(0.0f), 2 * 8 * 10) << "the ten units ahead alone";
    m.positions.resize(m.positions.size() / 2 + 4 * 8 * 5);
    EXPECT_EQ(shift(0.0f), 2 * 8 * 5) << "fewer vertices, the same triangles: those past the vertices left out";
}

// A light is left out of the drawing of what lies beyond its range (it adds nothing there): a
// lamp far from the tube leaves the picture as it was to the pixel, and the same lamp inside the
// tube still lights it. The tube is plain lit flesh here: the wet wall's water moves each frame.
TEST_F(Render, ALightOutOfReachChangesNothingAndOneInReachStillLights) {
    load_tube("", R"(, { "name": "lamp", "position": [0, -500, 0], "components": [
        { "type": "light", "kind": "point", "range": 6, "intensity": 3, "color": [0.2, 1, 0.2, 1] } ] })");
    find_object("colon")->get_component<mesh_renderer>()->set_shared_material(resources::load<material>("materials/flesh_lit"));
    game_object* lamp = find_object("lamp");
    lamp->set_active(false);
    frames(1);
    const picture without = frame();
    lamp->set_active(true);
    frames(1);
    const picture far_off = frame();
    EXPECT_EQ(far_off.px, without.px) << "a lamp 500 units away changed the picture";
    lamp->get_transform().set_position({0, 0.55f, 3});
    frames(1);
    EXPECT_GT(frame().mean().y, without.mean().y + 3.0f) << "the green lamp in the tube lights it";
}

TEST_F(Render, ParticlesAndLinesAreDrawnAsQuads) {
    load_json("fx", R"({ "objects": [
      { "name": "cam", "components": [ { "type": "camera" } ] },
      { "name": "beam", "components": [ { "type": "line_renderer", "material": "materials/laser_beam",
          "positions": [[-1, 0, 4], [1, 0, 4]], "start_width": 0.5, "end_width": 0.5 } ] },
      { "name": "sparks", "position": [0, 0, 5], "components": [ { "type": "particle_system",
          "material": "materials/blood_particles", "emission_rate": 0, "start_speed_min": 0,
          "start_speed_max": 0, "start_size_min": 0.3, "start_size_max": 0.3, "start_lifetime_min": 10,
          "start_lifetime_max": 10 } ] } ] })");
    auto* beam = find_object("beam")->get_component<line_renderer>();
    auto* ps = find_object("sparks")->get_component<particle_system>();
    ps->emit(20);
    frames(1);
    auto stats = render::last_frame_stats();
    EXPECT_EQ(stats.draw_calls, 2);  // the beam and the particles
    EXPECT_EQ(stats.triangles, 2 + 20 * 2);
    EXPECT_GT(frame().mean().x, 0.5f);
    // A width multiplier of 0 hides the beam (the laser when idle).
    beam->m_width_multiplier = 0.0f;
    frames(1);
    EXPECT_EQ(render::last_frame_stats().triangles, 20 * 2);
}

// ---- without a renderer ------------------------------------------------------------------

class RenderHeadless : public test_support::headless_test {};

TEST_F(RenderHeadless, ScreenshotsAreRefusedWithAMessage) {
    test_support::log_capture logs;
    EXPECT_FALSE(render::available());
    EXPECT_FALSE(render::request_screenshot("never.png"));
    EXPECT_TRUE(logs.has_err("screenshot") || logs.has_out("screenshot"));
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(render::read_frame(px, w, h));
}

TEST_F(RenderHeadless, ParticleSystemsEmitAtTheirRateAndStop) {
    game_object* o = make("fountain");
    auto* ps = o->add_component<particle_system>();
    ps->m_emission_rate = 30.0f;
    ps->m_start_lifetime_min = ps->m_start_lifetime_max = 0.5f;
    EXPECT_TRUE(ps->is_playing()) << "plays on awake";
    frames(60);  // one second: half a second of particles alive at 30 a second
    EXPECT_NEAR(ps->particle_count(), 15, 2);
    ps->set_emission_rate(0.0f);
    frames(60);
    EXPECT_EQ(ps->particle_count(), 0) << "no emission, the living ones died";
    ps->emit(7);
    EXPECT_EQ(ps->particle_count(), 7);
    ps->stop(true);
    EXPECT_EQ(ps->particle_count(), 0);
    EXPECT_FALSE(ps->is_playing());
    // The cap holds whatever is asked.
    ps->m_max_particles = 10;
    ps->emit(50);
    EXPECT_EQ(ps->particle_count(), 10);
}

TEST_F(RenderHeadless, ParticlesStayInsideTheirConeAndFall) {
    game_object* o = make("spray");
    auto* ps = o->add_component<particle_system>();
    ps->m_play_on_awake = false;
    ps->m_cone_angle = 20.0f;
    ps->m_start_speed_min = ps->m_start_speed_max = 2.0f;
    ps->m_gravity = 1.0f;
    ps->stop(true);
    ps->emit(200);
    for (const auto& p : ps->particles()) {
        float angle = math::angle(p.velocity, vec3(0, 0, 1));
        ASSERT_LE(angle, 20.0f + 0.01f) << "the cone angle is measured from the forward axis";
        ASSERT_NEAR(glm::length(p.velocity), 2.0f, 1e-3f);
    }
    ps->simulate(0.5f);
    for (const auto& p : ps->particles()) ASSERT_LT(p.velocity.y, -4.0f);
}

TEST_F(RenderHeadless, MaterialsLoadFromJsonAndReportBadData) {
    auto m = resources::load<material>("materials/colon_flesh");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader(), "psx_colon");
    const int main_tex = material::property_to_id("_MainTex");
    EXPECT_EQ(main_tex, material::property_to_id("_MainTex")) << "ids are stable";
    EXPECT_EQ(material::property_name(main_tex), "_MainTex");
    EXPECT_EQ(m->get_texture_scale(main_tex), vec2(2, 3));
    EXPECT_NE(m->get_texture(main_tex), nullptr);
    m->set_texture_offset(main_tex, {0, 0.75f});
    EXPECT_EQ(m->get_texture_offset(main_tex), vec2(0, 0.75f));
    // Unset properties read as white and defaults.
    EXPECT_EQ(m->get_color(material::property_to_id("_NoSuchColour")), color::white());
    test_support::log_capture logs;
    EXPECT_EQ(material::from_json("materials/bad", R"({ "properties": { "_MainTex": "textures/none" } })"), nullptr);
    EXPECT_EQ(material::from_json("materials/bad", "{ not json"), nullptr);
    EXPECT_EQ(material::from_json("materials/bad", R"({ "properties": { "_MainTex_ST": [1, 2] } })"), nullptr);
    EXPECT_TRUE(logs.has_err("materials/bad"));
}

TEST_F(RenderHeadless, CameraProjectsTheGameAxes) {
    game_object* o = make("cam");
    auto* cam = o->add_component<camera>();
    cam->m_target = std::make_shared<render_texture>(854, 480);
    // Straight ahead (+z) is the centre of the view; +x is to the right, +y up.
    vec3 c = cam->world_to_viewport_point({0, 0, 5});
    EXPECT_NEAR(c.x, 0.5f, 1e-4f);
    EXPECT_NEAR(c.y, 0.5f, 1e-4f);
    EXPECT_NEAR(c.z, 5.0f, 1e-4f);
    EXPECT_GT(cam->world_to_viewport_point({1, 0, 5}).x, 0.5f);
    EXPECT_GT(cam->world_to_viewport_point({0, 1, 5}).y, 0.5f);
    vec3 origin{0.0f}, dir{0.0f};
    cam->viewport_point_to_ray({0.5f, 0.5f}, origin, dir);
    EXPECT_NEAR(dir.z, 1.0f, 1e-4f);
    // Turned 90 degrees about y, the camera looks along +x.
    o->get_transform().set_rotation(math::euler(0, 90, 0));
    vec3 ahead = o->get_transform().forward() * 5.0f;
    vec3 v = cam->world_to_viewport_point(ahead);
    EXPECT_NEAR(v.x, 0.5f, 1e-3f);
    EXPECT_NEAR(v.z, 5.0f, 1e-3f);
}

}  // namespace
