// UI widgets: layout, alpha, fill and button clicks. Drawing lives in the GL backend.
#include "engine/ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/font.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "engine/window.h"

namespace engine {

namespace {

// Handlers that scene buttons may name, by method name; several types may share a name.
std::multimap<std::string, std::function<bool(game_object&)>, std::less<>>& handlers() {
    // Built on first use, so a handler registered while other static objects are being set up
    // finds the map ready.
    static std::multimap<std::string, std::function<bool(game_object&)>, std::less<>> s_handlers;
    return s_handlers;
}

// The nearest ancestor with a rect_transform, passing over objects without one. An object with a
// canvas ends the search even if it has a rect_transform itself, so what lies directly under a
// canvas is measured against the canvas.
rect_transform* parent_rect(const rect_transform& _rt) {
    for (game_object* p = _rt.object().parent(); p; p = p->parent()) {
        if (p->get_component<canvas>()) return nullptr;
        if (auto* r = p->get_component<rect_transform>()) return r;
    }
    return nullptr;
}

}  // namespace

// ---- rect_transform ------------------------------------------------------------------------

ui_rect rect_transform::local_rect() const {
    // Stays zero with neither a parent rectangle nor a canvas; the anchors then add nothing and
    // the size is m_size_delta alone.
    vec2 parent_size{0.0f};
    if (const rect_transform* p = parent_rect(*this)) {
        parent_size = p->size();
    } else if (const canvas* c = get_canvas()) {
        parent_size = c->size();
    }
    vec2 a0 = m_anchor_min * parent_size;
    vec2 a1 = m_anchor_max * parent_size;
    // The delta is added to the span between the anchors. In a parent 800 wide, anchors 0 and 1
    // with a delta of -20 give a width of 780; a pivot of 0.5 and no offset put the pivot at 400
    // and the left edge at 400 - 390 = 10.
    vec2 sz = (a1 - a0) + m_size_delta;
    // The anchor reference point is where the pivot sits within the anchor span.
    vec2 anchor_point = a0 + (a1 - a0) * m_pivot;
    vec2 pivot_pos = anchor_point + m_anchored_position;
    vec2 bl = pivot_pos - sz * m_pivot;
    return {bl.x, bl.y, sz.x, sz.y};
}

// local_rect() is relative to the parent's bottom left corner, so the corners are summed up the
// chain until parent_rect() finds no more. Nothing is cached: a change to an ancestor shows at the
// next call.
ui_rect rect_transform::canvas_rect() const {
    ui_rect r = local_rect();
    if (const rect_transform* p = parent_rect(*this)) {
        ui_rect pr = p->canvas_rect();
        r.x += pr.x;
        r.y += pr.y;
    }
    return r;
}

vec2 rect_transform::size() const {
    ui_rect r = local_rect();
    return {r.width, r.height};
}

void rect_transform::set_size_with_current_anchors(int _axis, float _size) {
    vec2 parent_size{0.0f};
    if (const rect_transform* p = parent_rect(*this)) parent_size = p->size();
    else if (const canvas* c = get_canvas()) parent_size = c->size();
    // Axis 0 is the width; any other value means the height.
    int a = _axis == 0 ? 0 : 1;
    float span = (m_anchor_max[a] - m_anchor_min[a]) * parent_size[a];
    // Solves the size formula of local_rect() for the delta. In a parent 800 wide, anchors 0.25
    // and 0.75 span 400, so a size of 300 stores -100. The result is fixed for the parent's
    // present size: if the parent grows, so does a stretched rectangle.
    m_size_delta[a] = _size - span;
}

canvas* rect_transform::get_canvas() const { return object().get_component_in_parent<canvas>(); }

// ---- canvas --------------------------------------------------------------------------------

vec2 canvas::pixel_size() const {
    // With a camera, layout follows the size of what that camera draws into, not the window's.
    if (camera* c = world_camera()) return {float(c->pixel_width()), float(c->pixel_height())};
    return {float(window::width()), float(window::height())};
}

float canvas::scale_factor() const {
    const canvas_scaler* s = object().get_component<canvas_scaler>();
    if (!s || !s->enabled()) return 1.0f;
    vec2 px = pixel_size();
    vec2 ref = s->m_reference_resolution;
    // The logarithms and ratios below need positive sizes; without them the canvas is left
    // unscaled.
    if (px.x <= 0 || px.y <= 0 || ref.x <= 0 || ref.y <= 0) return 1.0f;
    // Blend in log space so that halving one side and doubling the other cancels out.
    float lw = std::log2(px.x / ref.x);
    float lh = std::log2(px.y / ref.y);
    float m = std::clamp(s->m_match_width_or_height, 0.0f, 1.0f);
    // A match of 0 follows the width alone, 1 the height alone. At 0.5, a width ratio of 0.5 and a
    // height ratio of 2 give logs of -1 and 1, which blend to 0: a scale of 1.
    return std::exp2(lw + (lh - lw) * m);
}

vec2 canvas::size() const {
    float s = scale_factor();
    // In canvas units: 1920 x 1080 pixels at a scale of 2 make a canvas of 960 x 540. The test
    // keeps a scale that came out as 0 from dividing.
    return pixel_size() / (s > 0.0f ? s : 1.0f);
}

vec2 canvas::pixel_to_canvas(vec2 _pixels) const {
    float s = scale_factor();
    return _pixels / (s > 0.0f ? s : 1.0f);
}

// ---- graphics ------------------------------------------------------------------------------

float graphic::group_alpha() const {
    // Groups multiply on the way up, two of 0.5 giving 0.25. The canvas's own object is still
    // counted, as the loop breaks only after its groups; anything above it is not.
    float a = 1.0f;
    for (const game_object* o = &object(); o; o = o->parent()) {
        for (canvas_group* g : o->get_components<canvas_group>())
            if (g->enabled()) a *= std::clamp(g->m_alpha, 0.0f, 1.0f);
        if (o->get_component<canvas>()) break;
    }
    return a;
}

// Only alpha is scaled, leaving the colour unmultiplied; build_draw_list() multiplies it in where
// a texture calls for that.
color graphic::effective_color() const {
    color c = m_color;
    c.a *= group_alpha();
    return c;
}

rect_transform* graphic::rect() const { return object().get_component<rect_transform>(); }

// The scene field is bound to the member itself and does not pass through here, which is why
// write_image() clamps again.
void image::set_fill_amount(float _f) { m_fill_amount = std::clamp(_f, 0.0f, 1.0f); }

// ---- buttons -------------------------------------------------------------------------------

bool button::is_interactable() const {
    // The button's own flag comes first, then one enabled group that refuses, up to and including
    // the canvas's object, is enough to block it. Whether the button is active is a separate test,
    // made by the callers.
    if (!m_interactable) return false;
    for (const game_object* o = &object(); o; o = o->parent()) {
        for (canvas_group* g : o->get_components<canvas_group>())
            if (g->enabled() && !g->m_interactable) return false;
        if (o->get_component<canvas>()) break;
    }
    return true;
}

// False means the click was refused. A click whose named handler is not found is logged, but still
// counts and returns true.
bool button::click() {
    if (!is_active_and_enabled() || !is_interactable()) return false;
    // Counted before anything runs, so listeners and the handler already see this click in the
    // count.
    ++m_click_count;
    // Copy: a handler may add or remove listeners.
    auto listeners = m_on_click;
    for (auto& l : listeners) l();
    if (!m_method.empty()) {
        // With no target set, the handler is looked for on the button's own object.
        game_object* target = m_target ? m_target : &object();
        if (!call_ui_handler(m_method, *target))
            log_once("ui: button \"" + object().name() + "\": no handler \"" + m_method + "\" on \"" +
                     target->name() + "\"");
    }
    return true;
}

void register_ui_handler_any(std::string_view _name, std::function<bool(game_object&)> _call) {
    // A second registration under the same name is kept beside the first, not in place of it.
    // Equal names stay in the order they were added, which is the order call_ui_handler() tries
    // them.
    handlers().emplace(std::string(_name), std::move(_call));
}

bool call_ui_handler(std::string_view _name, game_object& _target) {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto [b, e] = handlers().equal_range(_name);
    for (auto it = b; it != e; ++it)
        if (it->second(_target)) return true;
    return false;
}

// ---- pointer and the ui system -------------------------------------------------------------

namespace ui {

std::vector<canvas*> all_canvases() {
    std::vector<canvas*> out;
    runtime* rt = runtime::current();
    if (!rt) return out;
    rt->for_each_active_object([&](game_object& o) {
        for (canvas* c : o.get_components<canvas>())
            if (c->enabled()) out.push_back(c);
        return true;
    });
    // Lowest sorting order first, so the last canvas is the topmost. The stable sort keeps
    // canvases of equal order as they were visited, so which of them is on top does not change
    // from call to call.
    std::stable_sort(out.begin(), out.end(),
                     [](const canvas* a, const canvas* b) { return a->m_sorting_order < b->m_sorting_order; });
    return out;
}

bool pointer_position(const canvas& _c, vec2& _out) {
    // The pointer in the middle of a 1280 x 720 window is (0.5, 0.5). For a camera target of 640 x
    // 360 that is pixel (320, 180), and at a scale of 2 canvas point (160, 90).
    vec2 target = _c.pixel_size();
    vec2 win{float(window::width()), float(window::height())};
    // A window without area has no pointer position; this also guards the division below. On
    // false, _out is left as it was.
    if (win.x <= 0 || win.y <= 0) return false;
    vec2 normalised{0.0f};
    if (input::touch_present() && input::touch_count() > 0) {
        // A touch wins over the mouse, and its position is used as a fraction of the window
        // already, where the mouse's is divided by the window's size.
        normalised = input::first_touch().position;
    } else if (input::mouse_present()) {
        normalised = input::mouse_position() / win;
    } else {
        return false;
    }
    // A canvas with a camera is drawn into that camera's target, which is shown over the whole
    // window: the pointer maps proportionally.
    _out = _c.pixel_to_canvas(normalised * target);
    return true;
}

namespace {

// Topmost interactable button under the pointer, over every canvas (later canvases and later
// objects are on top).
button* button_under_pointer() {
    // Each later match replaces the earlier one and the walk never stops at a hit, so what remains
    // is the last in drawing order.
    button* hit = nullptr;
    for (canvas* c : all_canvases()) {
        vec2 p{0.0f};
        if (!pointer_position(*c, p)) continue;
        c->object().visit_depth_first([&](const game_object& o) {
            if (!o.active_in_hierarchy()) return true;
            button* b = o.get_component<button>();
            rect_transform* r = o.get_component<rect_transform>();
            // The button needs a rect_transform on its own object; the rectangle tested is the one
            // build_draw_list() draws with.
            if (b && r && b->is_active_and_enabled() && b->is_interactable() && r->canvas_rect().contains(p))
                hit = b;
            return true;
        });
    }
    return hit;
}

// A click takes a press and a release over the same button, often frames apart. Between them only
// the object's id is kept, not a pointer, so nothing dangles if the button is destroyed while
// held.
class ui_system final : public system {
public:
    const char* name() const override { return "ui"; }
    system_slot slot() const override { return system_slot::ui; }
    void ui_events(runtime&) override {
        bool pressed = false, released = false;
        // While there is a touch the mouse buttons are not read, the same choice
        // pointer_position() makes, so the event and the position come from one device.
        if (input::touch_present() && input::touch_count() > 0) {
            auto t = input::first_touch();
            pressed = t.phase == input::touch_phase::began;
            released = t.phase == input::touch_phase::ended;
        } else if (input::mouse_present()) {
            pressed = input::mouse_pressed(input::mouse_button::left);
            released = input::mouse_released(input::mouse_button::left);
        }
        // The press is handled before the release, so both in one frame still make a click. A
        // press over no button stores 0 and forgets any earlier one.
        if (pressed) m_pressed_id = id_of(button_under_pointer());
        if (released) {
            button* b = button_under_pointer();
            uint64_t id = id_of(b);
            // The test for a button is needed: press and release over empty space both have id 0
            // and would match.
            if (b && id == m_pressed_id) b->click();
            // Forgotten on each release, wherever it happened, so one press gives at most one
            // click.
            m_pressed_id = 0;
        }
    }

private:
    static uint64_t id_of(button* b) { return b ? b->object().id() : 0; }
    uint64_t m_pressed_id = 0;
};

}  // namespace

std::unique_ptr<system> create_ui_system() { return std::make_unique<ui_system>(); }

}  // namespace ui

// ---- registration --------------------------------------------------------------------------

namespace {

// A null gives no texture. Otherwise the path is tried as a render texture first and as an image
// after; a value that is not a string, or a path neither knows, throws data_error.
std::shared_ptr<texture> load_any_texture(const json& _j) {
    if (_j.is_null()) return nullptr;
    if (!_j.is_string()) throw data_error("expected a texture path");
    auto path = _j.get<std::string>();
    if (auto rt = resources::load<render_texture>(path)) return rt;
    if (auto t = resources::load<texture2d>(path)) return t;
    throw data_error("unknown texture \"" + path + "\"");
}

json write_any_texture(const std::shared_ptr<texture>& _t) {
    if (!_t) return nullptr;
    auto p = resource_path_of(_t.get());
    // A texture made by code has no path and is written under its name, or as "(generated)" if it
    // has none.
    return p.empty() ? json(_t->m_name.empty() ? "(generated)" : _t->m_name) : json(p);
}

// These lists are handed over without enum values, so only a name's position ties it to its value:
// keep them in the order of the enums.
const char* const c_align_names[] = {"upper_left",   "upper_center",  "upper_right",  "middle_left", "middle_center",
                                     "middle_right", "lower_left",    "lower_center", "lower_right"};
const char* const c_image_type_names[] = {"simple", "filled"};
const char* const c_fill_method_names[] = {"horizontal", "vertical", "radial360"};

// The members belong to graphic, but fields<T> works on T. The casts turn them into members of the
// derived type, so each widget can share these two fields.
template <class T>
void describe_graphic(fields<T>& f) {
    f.field("color", static_cast<color T::*>(&graphic::m_color));
    f.field("raycast_target", static_cast<bool T::*>(&graphic::m_raycast_target));
}

}  // namespace

static component_registrar<rect_transform> s_rect_reg{"rect_transform", 0, [](fields<rect_transform>& f) {
    f.field("anchor_min", &rect_transform::m_anchor_min);
    f.field("anchor_max", &rect_transform::m_anchor_max);
    f.field("pivot", &rect_transform::m_pivot);
    f.field("anchored_position", &rect_transform::m_anchored_position);
    f.field("size_delta", &rect_transform::m_size_delta);
}};
static component_registrar<canvas> s_canvas_reg{"canvas", 0, [](fields<canvas>& f) {
    // Written through world_camera(): a destroyed camera is dumped as none, never followed.
    f.property("world_camera", "component",
               [](canvas& c, const json& j, load_context& ctx) { field_traits<camera*>::read(j, c.m_world_camera, ctx); },
               [](const canvas& c) { return write_component_ref(c.world_camera()); });
    f.field("sorting_order", &canvas::m_sorting_order);
}};
static component_registrar<canvas_scaler> s_scaler_reg{"canvas_scaler", 0, [](fields<canvas_scaler>& f) {
    f.field("reference_resolution", &canvas_scaler::m_reference_resolution);
    f.field("match_width_or_height", &canvas_scaler::m_match_width_or_height);
}};
static component_registrar<canvas_group> s_group_reg{"canvas_group", 0, [](fields<canvas_group>& f) {
    f.field("alpha", &canvas_group::m_alpha);
    f.field("interactable", &canvas_group::m_interactable);
    f.field("blocks_raycasts", &canvas_group::m_blocks_raycasts);
}};
static component_registrar<text_label> s_text_reg{"text_label", 0, [](fields<text_label>& f) {
    describe_graphic(f);
    f.field("text", &text_label::m_text);
    f.field("font_size", &text_label::m_font_size);
    f.field("alignment", &text_label::m_alignment, c_align_names);
    f.field("wrap", &text_label::m_wrap);
    f.field("line_spacing", &text_label::m_line_spacing);
}};
// Some names in the data differ from the members: "image_type" sets m_type.
static component_registrar<image> s_image_reg{"image", 0, [](fields<image>& f) {
    describe_graphic(f);
    f.field("sprite", &image::m_sprite);
    f.field("image_type", &image::m_type, c_image_type_names);
    f.field("fill_method", &image::m_fill_method, c_fill_method_names);
    f.field("fill_origin", &image::m_fill_origin);
    f.field("fill_clockwise", &image::m_fill_clockwise);
    f.field("fill_amount", &image::m_fill_amount);
    f.field("preserve_aspect", &image::m_preserve_aspect);
}};
// The texture is a property with its own reader because it may be either of two resource types,
// which load_any_texture() tells apart.
static component_registrar<raw_image> s_raw_reg{"raw_image", 0, [](fields<raw_image>& f) {
    describe_graphic(f);
    f.property("texture", "resource",
               [](raw_image& r, const json& j, load_context&) { r.m_texture = load_any_texture(j); },
               [](const raw_image& r) { return write_any_texture(r.m_texture); });
    f.field("uv_rect", &raw_image::m_uv_rect);
}};
// Listeners in m_on_click are not described here: they come from code, while data names a handler
// through "method".
static component_registrar<button> s_button_reg{"button", 0, [](fields<button>& f) {
    f.field("interactable", &button::m_interactable);
    f.field("target", &button::m_target);
    f.field("method", &button::m_method);
}};

// ---- draw lists -------------------------------------------------------------------------------

namespace {

// Appends to the current batch, or opens a new one when the texture or blending changes.
struct draw_list_writer {
    // Vertices and indices go into one list for the whole canvas; batches are consecutive runs of
    // its indices. The clip is copied into each batch as it is opened.
    ui_draw_list& out;
    ui_rect clip;

    void use(const std::shared_ptr<texture>& _tex, bool _premultiplied) {
        if (!out.batches.empty()) {
            // Only the last batch is considered, as joining an earlier one would change what is
            // drawn on top. Textures in the order A, B, A make three batches.
            const ui_batch& b = out.batches.back();
            if (b.tex == _tex && b.premultiplied == _premultiplied) return;
        }
        ui_batch b;
        b.tex = _tex;
        b.premultiplied = _premultiplied;
        b.clip = clip;
        b.first_index = uint32_t(out.indices.size());
        out.batches.push_back(std::move(b));
    }
    uint32_t vertex(vec2 _p, vec2 _uv, color _c) {
        out.vertices.push_back({_p, _uv, _c});
        return uint32_t(out.vertices.size() - 1);
    }
    // Counts towards the last batch, so use() must have been called first; on a list with no
    // batch, back() has nothing to return.
    void triangle(uint32_t _a, uint32_t _b, uint32_t _c) {
        out.indices.insert(out.indices.end(), {_a, _b, _c});
        out.batches.back().index_count += 3;
    }
    // uv: x0, y0, x1, y1.
    void quad(const std::shared_ptr<texture>& _tex, vec2 _p0, vec2 _p1, vec4 _uv, color _c, bool _pre = false) {
        use(_tex, _pre);
        const uint32_t a = vertex(_p0, {_uv.x, _uv.y}, _c), b = vertex({_p1.x, _p0.y}, {_uv.z, _uv.y}, _c);
        const uint32_t c = vertex(_p1, {_uv.z, _uv.w}, _c), d = vertex({_p0.x, _p1.y}, {_uv.x, _uv.w}, _c);
        // Both triangles share the diagonal from a to c and turn the same way.
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

void write_image(draw_list_writer& w, const image& _img, const ui_rect& _r, color _c) {
    vec4 uv{0, 0, 1, 1};
    std::shared_ptr<texture> tex;
    if (_img.m_sprite && _img.m_sprite->tex) {
        tex = _img.m_sprite->tex;
        const vec4 s = _img.m_sprite->uv_rect;
        // The sprite's rectangle is position and size, quad() wants two corners: (0.25, 0, 0.5, 1)
        // becomes (0.25, 0, 0.75, 1). With no sprite the texture stays null.
        uv = {s.x, s.y, s.x + s.z, s.y + s.w};
    }
    vec2 p0{_r.x, _r.y}, p1{_r.x + _r.width, _r.y + _r.height};
    if (_img.m_preserve_aspect && tex && _r.width > 0 && _r.height > 0) {
        // Fit the sprite's shape inside the rectangle, centred.
        const float sw = _img.m_sprite->uv_rect.z * float(tex->width());
        const float sh = _img.m_sprite->uv_rect.w * float(tex->height());
        if (sw > 0 && sh > 0) {
            // The smaller ratio makes both sides fit. A 200 x 100 sprite in a 100 x 100 rectangle
            // has ratios 0.5 and 1, so it is drawn 100 x 50 in the middle.
            const float k = std::min(_r.width / sw, _r.height / sh);
            const vec2 c = (p0 + p1) * 0.5f, half = vec2(sw, sh) * k * 0.5f;
            p0 = c - half;
            p1 = c + half;
        }
    }
    // A full image takes the plain path whatever its fill method, so a complete radial fill costs
    // one quad, not a fan.
    if (_img.m_type == image::image_type::simple || _img.m_fill_amount >= 1.0f) {
        w.quad(tex, p0, p1, uv, _c);
        return;
    }
    const float f = std::clamp(_img.m_fill_amount, 0.0f, 1.0f);
    if (f <= 0.0f) return;
    if (_img.m_fill_method == image::fill_method::horizontal || _img.m_fill_method == image::fill_method::vertical) {
        const int axis = _img.m_fill_method == image::fill_method::horizontal ? 0 : 1;
        vec2 q0 = p0, q1 = p1;
        vec4 u = uv;
        const float uv0 = axis == 0 ? uv.x : uv.y, uv1 = axis == 0 ? uv.z : uv.w;
        // Origin 0 keeps the low edge fixed, any other the high edge. At 0.25 an image from 0 to
        // 200 covers 0 to 50 or 150 to 200. The texture coordinates are cut by the same share, so
        // the picture is cropped, not squeezed.
        if (_img.m_fill_origin == 0) {
            q1[axis] = p0[axis] + (p1[axis] - p0[axis]) * f;
            (axis == 0 ? u.z : u.w) = uv0 + (uv1 - uv0) * f;
        } else {
            q0[axis] = p1[axis] - (p1[axis] - p0[axis]) * f;
            (axis == 0 ? u.x : u.y) = uv1 - (uv1 - uv0) * f;
        }
        w.quad(tex, q0, q1, u, _c);
        return;
    }
    // Radial: a fan from the centre, swept from the origin side, each point pushed out to the
    // rectangle's edge.
    const float start = std::array<float, 4>{-90.0f, 0.0f, 90.0f, 180.0f}[size_t(std::clamp(_img.m_fill_origin, 0, 3))];
    // Angles grow anticlockwise with y up, so clockwise is negative. Origins 0 to 3 start at the
    // bottom, right, top and left; a quarter filled clockwise from origin 2 runs from 90 to 0
    // degrees, top to right.
    const float sweep = 360.0f * f * (_img.m_fill_clockwise ? -1.0f : 1.0f);
    // A full turn would have 64 segments and a quarter has 16, so each spans at most about 5.6
    // degrees; the smallest fill still gets one.
    const int segments = std::max(1, int(std::ceil(64.0f * f)));
    const vec2 centre = (p0 + p1) * 0.5f;
    const vec2 half = (p1 - p0) * 0.5f;
    auto edge = [](float deg) {
        const vec2 d{std::cos(glm::radians(deg)), std::sin(glm::radians(deg))};
        // Dividing by the larger part moves the point from the circle to the square: 45 degrees
        // lands on the corner (1, 1), 30 degrees on (1, 0.577). The larger part is never 0 for a
        // direction.
        return d / std::max(std::abs(d.x), std::abs(d.y));  // on the unit square
    };
    auto to_uv = [&](vec2 unit) {
        const vec2 t = unit * 0.5f + 0.5f;
        return vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
    };
    // The fan does not go through quad(), so it has to open its batch itself before adding
    // triangles.
    w.use(tex, false);
    const uint32_t mid = w.vertex(centre, to_uv(vec2(0.0f)), _c);
    vec2 a = edge(start);
    uint32_t prev = w.vertex(centre + a * half, to_uv(a), _c);
    for (int i = 1; i <= segments; ++i) {
        const vec2 b = edge(start + sweep * float(i) / float(segments));
        const uint32_t next = w.vertex(centre + b * half, to_uv(b), _c);
        w.triangle(mid, prev, next);
        // Neighbouring triangles share an edge point, so each segment adds one vertex.
        prev = next;
    }
}

void write_text(draw_list_writer& w, const text_label& _t, const ui_rect& _r, color _c, float _pixels_per_unit) {
    if (_t.m_text.empty() || !font::available()) return;
    font::layout_request req;
    req.text = _t.m_text;
    req.font_size = float(_t.m_font_size);
    // The canvas's scale factor, which tells the layout how many pixels one canvas unit covers.
    req.pixels_per_unit = _pixels_per_unit;
    req.box_position = {_r.x, _r.y};
    req.box_size = {_r.width, _r.height};
    req.alignment = int(_t.m_alignment);
    req.wrap = _t.m_wrap;
    req.line_spacing = _t.m_line_spacing;
    const auto quads = font::layout(req);
    if (quads.empty()) return;
    const std::shared_ptr<texture> atlas = font::atlas();
    // All glyphs come from the one atlas, so a label fits in one batch, and labels that follow
    // each other can share it.
    for (const auto& q : quads) w.quad(atlas, q.position, q.position + q.size, q.uv, _c);
}

}  // namespace

namespace ui {

// Adds to a list that may already hold batches, and joins the last one if its texture and blending
// match. Colour and rectangle are used as given: group alpha and the object's state are not looked
// at here.
void append_image(ui_draw_list& _out, const image& _img, const ui_rect& _r, color _c) {
    draw_list_writer w{_out, ui_rect{0.0f, 0.0f, _out.size.x, _out.size.y}};
    write_image(w, _img, _r, _c);
}

ui_draw_list build_draw_list(const canvas& _cv) {
    ui_draw_list out;
    out.size = _cv.size();
    draw_list_writer w{out, ui_rect{0.0f, 0.0f, out.size.x, out.size.y}};
    const float ppu = _cv.scale_factor();
    // Parents come before their children, so children are drawn over them. button_under_pointer()
    // walks in the same way, which keeps the button that is hit the one seen on top.
    _cv.object().visit_depth_first([&](const game_object& o) {
        if (!o.active_in_hierarchy()) return true;
        rect_transform* rt = o.get_component<rect_transform>();
        for (const auto& c : o.components()) {
            auto* g = dynamic_cast<graphic*>(c.get());
            // Destruction waits for the end of the frame, so a component already marked for it is
            // still in the list and has to be passed over.
            if (!g || !g->enabled() || g->destroy_pending()) continue;
            const color col = g->effective_color();
            if (col.a <= 0.0f) continue;
            // A graphic whose object has no rect_transform fills the whole canvas.
            const ui_rect r = rt ? rt->canvas_rect() : ui_rect{0, 0, out.size.x, out.size.y};
            if (auto* img = dynamic_cast<image*>(g)) {
                write_image(w, *img, r, col);
            } else if (auto* raw = dynamic_cast<raw_image*>(g)) {
                const vec4 u = raw->m_uv_rect;
                // What cameras drew is premultiplied by its alpha (the 2D target starts clear):
                // composite it as such, or the edges of text would darken twice.
                const auto* shown = dynamic_cast<const render_texture*>(raw->m_texture.get());
                // A destroyed target shows nothing (rather than a white sheet).
                if (shown && shown->destroyed()) continue;
                const bool pre = shown != nullptr;
                // The tint has to be premultiplied like the texture: white at alpha 0.5 becomes
                // 0.5 in all four channels. Otherwise a fading picture would lose its cover but
                // keep its full brightness.
                const color k = pre ? color(col.r * col.a, col.g * col.a, col.b * col.a, col.a) : col;
                w.quad(raw->m_texture, {r.x, r.y}, {r.x + r.width, r.y + r.height}, {u.x, u.y, u.x + u.z, u.y + u.w}, k, pre);
            } else if (auto* txt = dynamic_cast<text_label*>(g)) {
                write_text(w, *txt, r, col, ppu);
            }
        }
        return true;
    });
    return out;
}

}  // namespace ui

}  // namespace engine
