// The UI's draw lists: the triangles a canvas hands the renderer, built and checked headless
// (image geometry with preserved aspect and fills, batching, what is left out).
#include <cmath>

#include "engine/render.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "test_support.h"

using namespace engine;

namespace {

struct box {
    vec2 min{0.0f}, max{0.0f};
};
// Taking a pointer to member lets one loop measure positions as well as uvs. An empty list gives
// back the inside-out starting box, which matches no expected bounds.
box bounds_of(const std::vector<ui_vertex>& _v, vec2 ui_vertex::*_member) {
    box b{vec2(1e9f), vec2(-1e9f)};
    for (const auto& v : _v) {
        b.min = glm::min(b.min, v.*_member);
        b.max = glm::max(b.max, v.*_member);
    }
    return b;
}
// Total area covered by the indexed triangles (canvas units squared).
float area_of(const ui_draw_list& _l) {
    // Half the cross product of two edges per triangle, made absolute so that winding doesn't
    // matter. Overlapping triangles count twice, so geometry drawn double shows up as too large an
    // area even when its bounds are right.
    float a = 0.0f;
    // Written as i + 2 < size because size - 2 would wrap around on an empty list.
    for (size_t i = 0; i + 2 < _l.indices.size(); i += 3) {
        const vec2 p = _l.vertices[_l.indices[i]].position, q = _l.vertices[_l.indices[i + 1]].position,
                   r = _l.vertices[_l.indices[i + 2]].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Gives each test a window platform and one canvas to hang widgets on; the tests then build the
// canvas's draw list directly and inspect it, without rendering a frame.
class UiDrawList : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        m_platform = window::create_platform(window::config{});  // headless: a 1280x720 "window"
        ASSERT_NE(m_platform, nullptr);
        m_canvas = make("canvas");
        m_canvas->add_component<canvas>();
        // The reference resolution equals the window's size, so the scale is 1 and the expected
        // numbers can be written straight in canvas units.
        m_canvas->add_component<canvas_scaler>()->m_reference_resolution = {1280, 720};
    }
    void TearDown() override {
        // The base tears down first, while the platform still exists; the platform is released
        // only afterwards.
        headless_test::TearDown();
        m_platform.reset();
    }
    // A widget object whose rectangle is (0, 0, size) in canvas units.
    game_object* widget(const std::string& _name, vec2 _size) {
        game_object* o = game_object::create_child(_name, *m_canvas);
        auto* r = o->add_component<rect_transform>();
        // With both anchors on the same point the size delta is the whole size, and the zero pivot
        // puts the lower left corner of the rectangle on the canvas's own.
        r->m_anchor_min = r->m_anchor_max = r->m_pivot = vec2(0.0f);
        r->m_size_delta = _size;
        return o;
    }
    canvas& the_canvas() { return *m_canvas->get_component<canvas>(); }

    std::unique_ptr<engine::system> m_platform;
    game_object* m_canvas = nullptr;
};

// ---- image geometry --------------------------------------------------------------------------

struct image_case {
    const char* what;
    vec2 rect;
    vec2 sprite_pixels;  // (0, 0): no sprite
    bool preserve_aspect;
    image::image_type type;
    image::fill_method method;
    // For linear fills 0 starts at the left or bottom and 1 at the right or top; for radial ones 0
    // is the bottom and 2 the top.
    int origin;
    bool clockwise;
    float amount;
    box expected_positions;
    box expected_uvs;  // checked for the quads (simple and linear fill)
    float expected_area;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// image_case. Failures then show the case's description instead of its raw bytes.
void PrintTo(const image_case& _c, std::ostream* _os) { *_os << _c.what; }

constexpr auto simple = image::image_type::simple;
constexpr auto filled = image::image_type::filled;
constexpr auto horizontal = image::fill_method::horizontal;
constexpr auto vertical = image::fill_method::vertical;
constexpr auto radial = image::fill_method::radial360;

// Positions have y pointing up. Letterboxing: a 64x32 sprite in a 100x100 square is 100 wide and
// 50 high, leaving 25 below and above, so y runs from 25 to 75. Radial fills turn around the
// centre: an eighth clockwise from the bottom is the triangle (50, 50), (50, 0), (0, 0), with area
// 50 * 50 / 2 = 1250. Three quarters of a 200x100 rectangle cover 0.75 * 20000 = 15000, and
// already touch all four sides.
const image_case c_image_cases[] = {
    {"plain rectangle", {200, 100}, {0, 0}, false, simple, horizontal, 0, true, 1.0f,
     {{0, 0}, {200, 100}}, {{0, 0}, {1, 1}}, 20000.0f},
    {"wide sprite letterboxed in a square", {100, 100}, {64, 32}, true, simple, horizontal, 0, true, 1.0f,
     {{0, 25}, {100, 75}}, {{0, 0}, {1, 1}}, 5000.0f},
    {"tall sprite pillarboxed in a square", {100, 100}, {32, 64}, true, simple, horizontal, 0, true, 1.0f,
     {{25, 0}, {75, 100}}, {{0, 0}, {1, 1}}, 5000.0f},
    {"wide sprite stretched without preserve aspect", {100, 100}, {64, 32}, false, simple, horizontal, 0, true, 1.0f,
     {{0, 0}, {100, 100}}, {{0, 0}, {1, 1}}, 10000.0f},
    {"a quarter filled from the left", {100, 100}, {0, 0}, false, filled, horizontal, 0, true, 0.25f,
     {{0, 0}, {25, 100}}, {{0, 0}, {0.25f, 1}}, 2500.0f},
    {"a quarter filled from the right", {100, 100}, {0, 0}, false, filled, horizontal, 1, true, 0.25f,
     {{75, 0}, {100, 100}}, {{0.75f, 0}, {1, 1}}, 2500.0f},
    {"half filled from the bottom", {100, 100}, {0, 0}, false, filled, vertical, 0, true, 0.5f,
     {{0, 0}, {100, 50}}, {{0, 0}, {1, 0.5f}}, 5000.0f},
    {"half filled from the top", {100, 100}, {0, 0}, false, filled, vertical, 1, true, 0.5f,
     {{0, 50}, {100, 100}}, {{0, 0.5f}, {1, 1}}, 5000.0f},
    {"filled to the full is the whole quad", {100, 100}, {0, 0}, false, filled, radial, 0, true, 1.0f,
     {{0, 0}, {100, 100}}, {{0, 0}, {1, 1}}, 10000.0f},
    {"radial eighth clockwise from the bottom reaches the corner", {100, 100}, {0, 0}, false, filled, radial, 0,
     true, 0.125f, {{0, 0}, {50, 50}}, {}, 1250.0f},
    {"radial quarter clockwise from the bottom", {100, 100}, {0, 0}, false, filled, radial, 0, true, 0.25f,
     {{0, 0}, {50, 50}}, {}, 2500.0f},
    {"radial half clockwise from the bottom is the left half", {100, 100}, {0, 0}, false, filled, radial, 0, true,
     0.5f, {{0, 0}, {50, 100}}, {}, 5000.0f},
    {"radial half anticlockwise from the bottom is the right half", {100, 100}, {0, 0}, false, filled, radial, 0,
     false, 0.5f, {{50, 0}, {100, 100}}, {}, 5000.0f},
    {"radial half clockwise from the top is the right half", {100, 100}, {0, 0}, false, filled, radial, 2, true,
     0.5f, {{50, 0}, {100, 100}}, {}, 5000.0f},
    {"radial three quarters of a wide rectangle", {200, 100}, {0, 0}, false, filled, radial, 0, true, 0.75f,
     {{0, 0}, {200, 100}}, {}, 15000.0f},
};

// Joins the canvas fixture with a table row as parameter, so every row runs on a fresh canvas.
class image_geometry : public UiDrawList, public ::testing::WithParamInterface<image_case> {};

TEST_P(image_geometry, ImagesBecomeTheTrianglesTheirFillAndAspectAskFor) {
    const image_case& c = GetParam();
    auto* img = widget("img", c.rect)->add_component<image>();
    // Rows with (0, 0) pixels keep the image without a sprite. For the others only the texture's
    // proportions matter, so it is created by size and given no content.
    if (c.sprite_pixels.x > 0) {
        auto s = std::make_shared<sprite>();
        s->tex = std::make_shared<texture2d>(int(c.sprite_pixels.x), int(c.sprite_pixels.y));
        img->set_sprite(s);
    }
    img->m_preserve_aspect = c.preserve_aspect;
    img->m_type = c.type;
    img->m_fill_method = c.method;
    img->m_fill_origin = c.origin;
    img->m_fill_clockwise = c.clockwise;
    img->set_fill_amount(c.amount);

    const ui_draw_list l = ui::build_draw_list(the_canvas());
    // One image has to end up in a single batch that owns every index; the bounds and area below
    // are taken over the whole list and rely on that.
    ASSERT_EQ(l.batches.size(), 1u);
    EXPECT_EQ(l.batches[0].index_count, l.indices.size());
    const box p = bounds_of(l.vertices, &ui_vertex::position);
    EXPECT_NEAR(p.min.x, c.expected_positions.min.x, 1e-3f);
    EXPECT_NEAR(p.min.y, c.expected_positions.min.y, 1e-3f);
    EXPECT_NEAR(p.max.x, c.expected_positions.max.x, 1e-3f);
    EXPECT_NEAR(p.max.y, c.expected_positions.max.y, 1e-3f);
    // The fan's chords cut the corners a little; quads cover exactly.
    EXPECT_NEAR(area_of(l), c.expected_area, c.expected_area * 0.01f);
    // Partly filled radial rows leave their expected uvs empty, so they are skipped here. A radial
    // fill at 1 is the plain quad again and is checked like the rest.
    if (c.method != radial || c.amount >= 1.0f) {
        const box u = bounds_of(l.vertices, &ui_vertex::uv);
        EXPECT_NEAR(u.min.x, c.expected_uvs.min.x, 1e-4f);
        EXPECT_NEAR(u.min.y, c.expected_uvs.min.y, 1e-4f);
        EXPECT_NEAR(u.max.x, c.expected_uvs.max.x, 1e-4f);
        EXPECT_NEAR(u.max.y, c.expected_uvs.max.y, 1e-4f);
    }
}

// Each row of the table becomes a test of its own; a new case needs only a new row.
INSTANTIATE_TEST_SUITE_P(cases, image_geometry, ::testing::ValuesIn(c_image_cases));

TEST_F(UiDrawList, AnEmptyFillDrawsNothing) {
    auto* img = widget("img", {100, 100})->add_component<image>();
    img->m_type = filled;
    img->set_fill_amount(0.0f);
    // The same image is reused and only its method changes, so the zero amount set above holds for
    // all three.
    for (auto method : {horizontal, vertical, radial}) {
        img->m_fill_method = method;
        EXPECT_TRUE(ui::build_draw_list(the_canvas()).indices.empty()) << int(method);
    }
}

// ---- the canvas's list -------------------------------------------------------------------------

TEST_F(UiDrawList, WidgetsAreListedInHierarchyOrderBatchedByTextureAndBlending) {
    widget("back", {1280, 720})->add_component<image>()->set_color(color(1, 0, 0, 1));
    widget("front", {100, 100})->add_component<image>()->set_color(color(0, 1, 0, 1));
    // The test keeps its own reference to the target, both to compare it with the batch's texture
    // and to destroy it at the end.
    auto target = std::make_shared<render_texture>(64, 32);
    auto* raw = widget("picture", {640, 360})->add_component<raw_image>();
    raw->set_texture(target);
    raw->set_color(color(1, 1, 1, 0.5f));
    // From here on come three different reasons to be left out: a disabled component, an inactive
    // object and a colour with zero alpha. Any of them slipping through would raise the index and
    // vertex counts below.
    widget("hidden", {10, 10})->add_component<image>()->set_enabled(false);
    game_object* inactive = widget("inactive", {10, 10});
    inactive->add_component<image>();
    inactive->set_active(false);
    widget("transparent", {10, 10})->add_component<image>()->set_color(color(1, 1, 1, 0));

    const ui_draw_list l = ui::build_draw_list(the_canvas());
    EXPECT_EQ(l.size, vec2(1280, 720));
    // The two plain images share the white batch; the camera picture is its own, premultiplied.
    ASSERT_EQ(l.batches.size(), 2u);
    EXPECT_EQ(l.batches[0].tex, nullptr);
    EXPECT_FALSE(l.batches[0].premultiplied);
    // Two quads of two triangles each: 2 * 6 = 12 indices. The picture's 6 follow directly, so its
    // batch starts at 12.
    EXPECT_EQ(l.batches[0].index_count, 12u);
    EXPECT_EQ(l.batches[1].tex, target);
    EXPECT_TRUE(l.batches[1].premultiplied);
    EXPECT_EQ(l.batches[1].first_index, 12u);
    EXPECT_EQ(l.batches[1].index_count, 6u);
    // Three visible quads with four vertices each; the two triangles of a quad share their
    // corners.
    EXPECT_EQ(l.vertices.size(), 12u);
    // Later on top: the red back first, then green; the picture's tint carries its alpha.
    EXPECT_EQ(l.vertices[l.indices[0]].tint, color(1, 0, 0, 1));
    EXPECT_EQ(l.vertices[l.indices[6]].tint, color(0, 1, 0, 1));
    // The colour (1, 1, 1, 0.5) is multiplied by its own alpha for the premultiplied batch, which
    // makes all four channels 0.5.
    EXPECT_EQ(l.vertices[l.indices[12]].tint, color(0.5f, 0.5f, 0.5f, 0.5f));
    // No widget here narrows the drawing area, so both batches are clipped to the full 1280x720.
    for (const auto& b : l.batches) {
        EXPECT_EQ(b.clip.width, 1280.0f);
        EXPECT_EQ(b.clip.height, 720.0f);
    }

    // A destroyed target shows nothing rather than a white sheet.
    target->destroy();
    // The pointer to the target is still set after destroy(), so the list has to look at the
    // texture's state and not just for null. Only the batch of the two plain images remains.
    EXPECT_EQ(ui::build_draw_list(the_canvas()).batches.size(), 1u);
}

}  // namespace
