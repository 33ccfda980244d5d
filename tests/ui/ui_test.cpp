// UI widgets without a renderer: layout, canvas scaling, group alpha, fill, buttons.
#include <cmath>

#include "engine/audio.h"
#include "engine/audio_clip.h"
#include "engine/registry.h"
#include "engine/system.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "test_support.h"

using namespace engine;

namespace {

// The tolerance is absolute, not relative. Around 1280 neighbouring floats are about 0.0001 apart,
// so 0.001 still leaves room for a few rounding steps at window-sized coordinates.
bool near(float a, float b) { return std::abs(a - b) < 1e-3f; }

// Fixture for the widget tests: each one builds a canvas with the helpers, sets public fields or
// feeds input, and steps the runtime with frames() wherever the UI system has to react. Layout,
// alpha and fill are read straight from the components, without a frame.
class Ui : public test_support::headless_test {
protected:
    // The base set-up comes first because rt() is needed to add the UI system. If no platform is
    // created, the fatal assertion leaves SetUp early and the test body does not run.
    void SetUp() override {
        headless_test::SetUp();
        m_platform = window::create_platform(window::config{});  // headless: a 1280x720 "window"
        ASSERT_NE(m_platform, nullptr);
        rt().add_system(ui::create_ui_system());
    }
    // The base is torn down while the platform still exists; the platform goes last, in the
    // reverse order of SetUp.
    void TearDown() override {
        headless_test::TearDown();
        m_platform.reset();
    }
    // A canvas with a scaler whose reference height is the window's (one unit a pixel).
    game_object* make_canvas(vec2 reference = {1280, 720}) {
        game_object* c = make("canvas");
        c->add_component<canvas>();
        c->add_component<canvas_scaler>()->m_reference_resolution = reference;
        return c;
    }
    // Anchors are fractions of the parent's rect and the pivot is a fraction of the new rect
    // itself, both with y up. The size is the anchor span plus the size delta, so a negative delta
    // insets a stretched rect.
    rect_transform* make_rect(game_object& parent, const std::string& name, vec2 amin, vec2 amax, vec2 pivot,
                              vec2 pos, vec2 size) {
        game_object* o = game_object::create_child(name, parent);
        auto* r = o->add_component<rect_transform>();
        r->m_anchor_min = amin;
        r->m_anchor_max = amax;
        r->m_pivot = pivot;
        r->m_anchored_position = pos;
        r->m_size_delta = size;
        return r;
    }
    // Pointer at a canvas position of a 1280x720 window (canvas units equal pixels here).
    void mouse_at(vec2 p) { feed().set_mouse_position(p); }
    // This changes only the fed input state. A press and its release need a frames() call between
    // them, or the UI system never sees the button down.
    void mouse_left(bool down) { feed().set_mouse_button(input::mouse_button::left, down); }

    std::unique_ptr<engine::system> m_platform;
};

// ---- layout ----------------------------------------------------------------------------------

struct layout_case {
    // Serves both as the name of the created object and as the label in the failure message.
    const char* what;
    vec2 amin, amax, pivot, pos, size;
    // Lower-left corner, width and height in canvas units.
    ui_rect expected;
};

TEST_F(Ui, RectTransformPlacesThePivotAtTheAnchoredPosition) {
    game_object* c = make_canvas();
    // Last case traced: the width is 1280 - 64 = 1216 and the height 0 + 90. The pivot sits at x
    // 640, y 720 - 24 = 696, so the corner is 640 - 608 = 32 and 696 - 90 = 606.
    const layout_case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {20, -300}, {200, 40}, {20, 380, 200, 40}},
        {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-24, 20}, {420, 40}, {836, 20, 420, 40}},
        {"stretched over everything", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        {"stretched across the top with margins", {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-64, 90}, {32, 606, 1216, 90}},
    };
    for (const auto& k : cases) {
        rect_transform* r = make_rect(*c, k.what, k.amin, k.amax, k.pivot, k.pos, k.size);
        // The rect is read right after the fields are set, with no frame in between, so layout
        // must not depend on a frame having run.
        ui_rect got = r->canvas_rect();
        EXPECT_TRUE(near(got.x, k.expected.x) && near(got.y, k.expected.y) && near(got.width, k.expected.width) &&
                    near(got.height, k.expected.height))
            << k.what << ": got " << got.x << "," << got.y << " " << got.width << "x" << got.height;
    }
}

TEST_F(Ui, ChildRectsAreRelativeToTheParentRect) {
    game_object* c = make_canvas();
    rect_transform* panel = make_rect(*c, "panel", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {400, 200});
    // The bar stretches along the panel's bottom edge: its width is 400 - 20 = 380, and its corner
    // is the panel's (100, 50) plus (0, 10), which gives (100, 60).
    rect_transform* bar = make_rect(panel->object(), "bar", {0, 0}, {1, 0}, {0, 0}, {0, 10}, {-20, 30});
    ui_rect r = bar->canvas_rect();
    EXPECT_TRUE(near(r.x, 100) && near(r.y, 60) && near(r.width, 380) && near(r.height, 30))
        << r.x << "," << r.y << " " << r.width << "x" << r.height;
    // A progress bar's width set with its anchors kept (the scanner's bar is width t x 590).
    rect_transform* progress = make_rect(panel->object(), "progress", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 20});
    // Axis 0 is the width. With both anchors at the same point the span is zero, so the delta
    // becomes the size itself, and the height of 20 must stay as it was.
    progress->set_size_with_current_anchors(0, 0.5f * 590.0f);
    EXPECT_TRUE(near(progress->size().x, 295.0f));
    EXPECT_TRUE(near(progress->size().y, 20.0f));
    // The anchors span the panel's 400 units, so a width of 100 needs a delta of -300 in place of
    // -20.
    bar->set_size_with_current_anchors(0, 100.0f);  // stretched: the delta absorbs the span
    EXPECT_TRUE(near(bar->size().x, 100.0f));
}

TEST_F(Ui, CanvasScalerFollowsHeightWidthOrABlend) {
    game_object* c = make_canvas({1024, 576});
    auto* cv = c->get_component<canvas>();
    auto* scaler = c->get_component<canvas_scaler>();
    // 1280x720 against 1024x576: both ratios are 1.25.
    scaler->m_match_width_or_height = 1.0f;
    EXPECT_TRUE(near(cv->scale_factor(), 1.25f));
    // The canvas size is the pixel size divided by the scale factor: 720 / 1.25 = 576.
    EXPECT_TRUE(near(cv->size().y, 576.0f));
    // A wide reference: width ratio 0.625, height 1.25; log-space blend at 0.5 is their geometric mean.
    scaler->m_reference_resolution = {2048, 576};
    scaler->m_match_width_or_height = 0.0f;
    // Match 0 looks at the width alone: 1280 / 2048 = 0.625.
    EXPECT_TRUE(near(cv->scale_factor(), 0.625f));
    scaler->m_match_width_or_height = 0.5f;
    // The geometric mean is about 0.884 while a plain average would be 0.9375, far enough apart
    // for this check to tell the two blends apart.
    EXPECT_TRUE(near(cv->scale_factor(), std::sqrt(0.625f * 1.25f)));
    // Disabled scaler: one unit per pixel.
    scaler->set_enabled(false);
    // The scaler keeps its wide reference and its 0.5 match here, so a factor of 1 shows that a
    // disabled scaler's fields are ignored.
    EXPECT_TRUE(near(cv->scale_factor(), 1.0f));
    EXPECT_TRUE(near(cv->size().x, 1280.0f));
}

TEST_F(Ui, CanvasWithACameraTakesTheSizeOfItsTarget) {
    game_object* cam_go = make("2d_camera");
    auto* cam = cam_go->add_component<camera>();
    // The target is smaller than the 1280x720 window, so a size taken from the wrong one shows up
    // in the checks below.
    cam->m_target = std::make_shared<render_texture>(1024, 576);
    game_object* c = make_canvas({1024, 576});
    auto* cv = c->get_component<canvas>();
    cv->set_world_camera(cam);
    EXPECT_TRUE(near(cv->pixel_size().x, 1024.0f));
    EXPECT_TRUE(near(cv->scale_factor(), 1.0f));
    // The pointer maps from the window onto the target: the window's centre is the canvas's.
    mouse_at({640, 360});
    // The fed pointer position is read only after a frame has run.
    frames(1);
    vec2 p{0.0f};
    ASSERT_TRUE(ui::pointer_position(*cv, p));
    // Each axis scales by target over window: 640 * 1024 / 1280 = 512 and 360 * 576 / 720 = 288.
    EXPECT_TRUE(near(p.x, 512.0f) && near(p.y, 288.0f)) << p.x << "," << p.y;
    // A destroyed camera is not followed: the canvas falls back to the window's size.
    destroy(cam);
    frames(1);
    EXPECT_EQ(cv->world_camera(), nullptr);
    EXPECT_TRUE(near(cv->pixel_size().x, 1280.0f));
}

// ---- graphics --------------------------------------------------------------------------------

TEST_F(Ui, CanvasGroupsMultiplyTheAlphaOfTheirSubtree) {
    game_object* c = make_canvas();
    game_object* panel = game_object::create_child("panel", *c);
    auto* outer = panel->add_component<canvas_group>();
    game_object* inner_go = game_object::create_child("inner", *panel);
    auto* inner = inner_go->add_component<canvas_group>();
    auto* img = inner_go->add_component<image>();
    img->set_color({1, 0.5f, 0.25f, 0.8f});
    outer->set_alpha(0.5f);
    inner->set_alpha(0.5f);
    // Both groups count, the one on the image's own object and the one on its parent: 0.5 * 0.5 =
    // 0.25. The image's own alpha of 0.8 then brings the effective alpha to 0.2.
    EXPECT_TRUE(near(img->group_alpha(), 0.25f));
    color e = img->effective_color();
    EXPECT_TRUE(near(e.a, 0.2f));
    EXPECT_TRUE(near(e.g, 0.5f));  // colour untouched
    // A disabled group does not count; alpha outside 0..1 is clamped.
    inner->set_enabled(false);
    outer->set_alpha(3.0f);
    // Had the disabled group still counted the result would be 0.5, and without the clamp it would
    // be 3.
    EXPECT_TRUE(near(img->group_alpha(), 1.0f));
    // Group alpha goes into the effective colour only; the stored colour keeps its 0.8.
    EXPECT_EQ(img->get_color(), color(1, 0.5f, 0.25f, 0.8f));
}

TEST_F(Ui, FillAmountIsClampedAndKeptAsSet) {
    game_object* c = make_canvas();
    auto* img = game_object::create_child("delay", *c)->add_component<image>();
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f}, {1.7f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (auto [in, out] : cases) {
        img->set_fill_amount(in);
        EXPECT_FLOAT_EQ(img->fill_amount(), out) << in;
    }
}

// ---- buttons ---------------------------------------------------------------------------------

TEST_F(Ui, ButtonClickRespectsInteractableGroupsAndActivation) {
    game_object* c = make_canvas();
    rect_transform* r = make_rect(*c, "ok", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
    auto* b = r->object().add_component<button>();
    int clicks = 0;
    b->add_on_click([&] { ++clicks; });
    // click() is called directly, without pointer or frame, and its result tells whether the
    // button accepted the click.
    EXPECT_TRUE(b->click());
    EXPECT_EQ(clicks, 1);
    b->m_interactable = false;
    EXPECT_FALSE(b->click());
    b->m_interactable = true;
    // The group sits on the canvas, an ancestor of the button, so its flag has to reach down the
    // hierarchy.
    auto* group = c->add_component<canvas_group>();
    group->m_interactable = false;
    EXPECT_FALSE(b->click());
    group->m_interactable = true;
    // The group is made interactable again first, so inactivity is the only reason left for the
    // refusal.
    r->object().set_active(false);
    EXPECT_FALSE(b->click());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->click_count(), 1);
}

TEST_F(Ui, MouseReleasedOverThePressedButtonClicksOnce) {
    game_object* c = make_canvas();
    // The button covers x 100..300 and y 100..150 counted from the bottom, so (150, 120) lies
    // inside it and (600, 600) outside.
    rect_transform* r = make_rect(*c, "ok", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 50});
    auto* b = r->object().add_component<button>();
    int clicks = 0;
    b->add_on_click([&] { ++clicks; });

    mouse_at({150, 120});
    mouse_left(true);
    frames(1);
    EXPECT_EQ(clicks, 0) << "a press alone is not a click";
    mouse_left(false);
    frames(1);
    EXPECT_EQ(clicks, 1);
    // Further frames with the mouse up must not repeat the click.
    frames(2);
    EXPECT_EQ(clicks, 1) << "a click is counted once";

    // Pressed over it, released elsewhere: no click. Pressed elsewhere, released over it: none.
    mouse_left(true);
    frames(1);
    // Move and release arrive in the same frame, so the release has to be judged at the new
    // position.
    mouse_at({600, 600});
    mouse_left(false);
    frames(1);
    mouse_left(true);
    frames(1);
    mouse_at({150, 120});
    mouse_left(false);
    frames(1);
    EXPECT_EQ(clicks, 1);
}

// A click sounds in the frame it happens in: the frame runs the UI events before it mixes the
// audio, whichever order the two systems were added in.
TEST_F(Ui, AButtonsClickSoundIsMixedInTheFrameOfTheClick) {
    auto tone = std::make_shared<audio_clip>();
    tone->name = "test_click";
    tone->channels = 1;
    tone->frequency = 44100;
    tone->samples.resize(44100);
    // A sine of amplitude 0.5 has an RMS of about 0.35, well above the threshold of 0.05 used
    // below.
    for (size_t i = 0; i < tone->samples.size(); ++i) tone->samples[i] = 0.5f * std::sin(0.06f * float(i));

    for (const bool audio_first : {true, false}) {
        SCOPED_TRACE(audio_first ? "audio added before the UI" : "UI added before the audio");
        // The old runtime is destroyed before the next one is built. With the assignment alone,
        // the new runtime would be constructed while the old one still existed.
        m_rt.reset();
        m_rt = std::make_unique<runtime>(runtime_config{});
        // The previous scene went with its runtime, so the pointer must be renewed before objects
        // are made.
        m_scene = &m_rt->create_scene("test_scene");
        auto audio = audio::make_system(audio::output_mode::loopback);
        auto ui = ui::create_ui_system();
        if (audio_first) rt().add_system(std::move(audio));
        rt().add_system(std::move(ui));
        if (!audio_first) rt().add_system(std::move(audio));
        ASSERT_EQ(audio::current_mode(), audio::output_mode::loopback);

        auto* speaker = make("speaker")->add_component<audio_source>();
        // The click must be the only thing that starts the tone.
        speaker->set_play_on_awake(false);
        speaker->set_clip(tone);
        game_object* c = make_canvas();
        auto* b = make_rect(*c, "ok", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 50})->object().add_component<button>();
        b->add_on_click([speaker] { speaker->play(); });

        mouse_at({150, 120});
        mouse_left(true);
        frames(1);
        // Drops what was mixed up to and including the press frame, leaving the buffer to the
        // release frame alone.
        audio::clear_loopback_output();
        mouse_left(false);
        frames(1);
        ASSERT_EQ(b->click_count(), 1);
        // Exactly the click frame's samples, and the tone is in them.
        const std::vector<float>& mix = audio::loopback_output();
        // Also keeps the division by the sample count below from dividing by zero.
        ASSERT_FALSE(mix.empty());
        double energy = 0.0;
        for (float v : mix) energy += double(v) * double(v);
        EXPECT_GT(std::sqrt(energy / double(mix.size())), 0.05);
        EXPECT_GT(speaker->time(), 0.0f) << "the frame that was heard moved the source's time on";
    }
}

TEST_F(Ui, TheTopmostOfOverlappingButtonsGetsTheClick) {
    game_object* c = make_canvas();
    auto* under = make_rect(*c, "under", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300})->object().add_component<button>();
    // The pointer at (80, 80) is inside both rects. The sibling created later lies on top and
    // takes the click; the one beneath gets none.
    auto* over = make_rect(*c, "over", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {100, 100})->object().add_component<button>();
    mouse_at({80, 80});
    mouse_left(true);
    frames(1);
    mouse_left(false);
    frames(1);
    EXPECT_EQ(over->click_count(), 1);
    EXPECT_EQ(under->click_count(), 0);
}

TEST_F(Ui, FirstTouchClicksLikeTheMouse) {
    game_object* c = make_canvas();
    // Anchored and pivoted at the lower-right corner, the button covers x 1152..1280 and y 0..72.
    auto* b = make_rect(*c, "touch_me", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {128, 72})->object().add_component<button>();
    feed().set_touch_present(true);
    // Normalised (0.95, 0.05) of 1280x720 is (1216, 36): inside the lower-right button.
    feed().set_touch(true, {0.95f, 0.05f});
    frames(1);
    feed().set_touch(false, {0.95f, 0.05f});
    frames(1);
    EXPECT_EQ(b->click_count(), 1);
}

// A component with a handler that scene buttons can name.
struct menu_spy : component {
    int m_new_games = 0;
    void NewGame() { ++m_new_games; }
};
// Static objects are constructed before the tests run, so scene JSON can name this component type.
static component_registrar<menu_spy> s_menu_spy{"ui_test_menu_spy", 0};
// A button's "method" is matched against this string, so it must agree with the scene text below.
static resources::registrar s_menu_spy_handlers{[] { register_ui_handler<menu_spy>("NewGame", &menu_spy::NewGame); }};

TEST_F(Ui, SceneButtonsCallNamedHandlersAndWidgetsLoadTheirFields) {
    load_json("menu", R"({ "objects": [
      { "name": "controller", "components": [ { "type": "ui_test_menu_spy" } ] },
      { "name": "canvas", "components": [ { "type": "canvas" } ], "children": [
        { "name": "new_game", "components": [
          { "type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
            "size_delta": [64, 32] },
          { "type": "text_label", "text": "新游戏", "font_size": 30, "color": [1, 1, 0, 1], "alignment": "middle_center" },
          { "type": "button", "target": "/controller", "method": "NewGame" } ] },
        { "name": "broken", "components": [
          { "type": "button", "target": "/controller", "method": "NoSuchHandler" } ] } ] } ] })");
    auto* spy = find_object("controller")->get_component<menu_spy>();
    auto* label = find_object("/canvas/new_game")->get_component<text_label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "新游戏");
    EXPECT_EQ(label->m_font_size, 30);
    EXPECT_EQ(label->m_alignment, text_label::align::middle_center);
    EXPECT_EQ(label->get_color(), color(1, 1, 0, 1));

    // The canvas has no scaler, so a unit is a pixel and the 64x32 button at the origin contains
    // (10, 10).
    mouse_at({10, 10});
    mouse_left(true);
    frames(1);
    mouse_left(false);
    frames(1);
    EXPECT_EQ(spy->m_new_games, 1);

    // A handler name nobody registered is reported, not a crash.
    test_support::log_capture logs;
    // True means the button accepted the click, not that a handler was found; the missing name
    // shows up only in the log.
    EXPECT_TRUE(find_object("/canvas/broken")->get_component<button>()->click());
    EXPECT_TRUE(logs.has_err("NoSuchHandler") || logs.has_out("NoSuchHandler"));
    EXPECT_EQ(spy->m_new_games, 1);
}

TEST_F(Ui, EnumerationsReadNamesAndRejectNumbersAndUnknownNames) {
    load_json("hud", R"({ "objects": [ { "name": "bar", "components": [
        { "type": "image", "image_type": "filled", "fill_method": "vertical", "fill_origin": 1 },
        { "type": "text_label", "alignment": "lower_right" } ] } ] })");
    auto* img = find_object("bar")->get_component<image>();
    EXPECT_EQ(img->m_type, image::image_type::filled);
    EXPECT_EQ(img->m_fill_method, image::fill_method::vertical);
    EXPECT_EQ(find_object("bar")->get_component<text_label>()->m_alignment, text_label::align::lower_right);
    test_support::log_capture logs;
    const std::pair<const char*, const char*> bad[] = {
        {"image", R"j("fill_method": "diagonal")j"}, {"text_label", R"j("alignment": 9)j"},
        {"text_label", R"j("alignment": 8)j"}, {"text_label", R"j("alignment": true)j"}};
    for (auto [type, field] : bad) {
        // Builds a scene whose single component carries one bad field, for example type
        // "text_label" with "alignment": 9. The whole load must then return null.
        const std::string text = std::string(R"j({ "objects": [ { "name": "x", "components": [ { "type": ")j") + type +
                                 "\", " + field + " } ] } ] }";
        EXPECT_EQ(rt().load_scene_from_json("bad", text, "bad.json"), nullptr) << text;
    }
}

TEST_F(Ui, AnUnknownTextureOnARawImageFailsTheSceneLoad) {
    test_support::log_capture logs;
    scene* s = rt().load_scene_from_json("bad", R"({ "objects": [ { "name": "canvas", "components": [
        { "type": "raw_image", "texture": "render_textures/no_such_target" } ] } ] })", "bad.json");
    EXPECT_EQ(s, nullptr);
    // The error must name the texture, so a load that failed for another reason does not pass.
    EXPECT_NE(rt().last_load_error().find("no_such_target"), std::string::npos) << rt().last_load_error();
}

TEST_F(Ui, RawImageShowsTheSceneRenderTarget) {
    load_json("render_canvas", R"({ "objects": [ { "name": "render_canvas", "components": [ { "type": "canvas" } ],
        "children": [ { "name": "3d_raw_image", "components": [
          { "type": "raw_image", "texture": "render_textures/3d_low" } ] } ] } ] })");
    auto* raw = find_object("/render_canvas/3d_raw_image")->get_component<raw_image>();
    ASSERT_NE(raw->get_texture(), nullptr);
    EXPECT_EQ(raw->get_texture()->m_name, "3d_low");
    // Compares pointers, not contents: loading the same path again must give the very object the
    // image shows. The cast is there because the image holds its texture by the base type.
    EXPECT_EQ(raw->get_texture(), std::static_pointer_cast<texture>(resources::load<render_texture>("render_textures/3d_low")));
}

}  // namespace
