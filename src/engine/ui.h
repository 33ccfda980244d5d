#pragma once
// User interface: canvases of rect-transformed widgets (text labels, images, raw images) with
// canvas groups and buttons.
//
// A canvas lays out the rect_transform components of its object and its descendants. Units are
// canvas units: a canvas with a canvas_scaler is reference_resolution high (or wide, by its match
// value) whatever the pixel size of its target; without one a unit is a pixel. The target is the
// render texture of the canvas's camera (m_world_camera), or the window when it has none.
// Layout (rect_transform): the parent's rectangle, the anchors (0..1 of the parent, min and max),
// the anchored position (the pivot's offset from the anchor point) and the size delta (the size
// beyond the anchors' span) give the rectangle; the pivot (0..1 of the rectangle) is the point
// placed at the anchored position. Canvas coordinates start at the bottom-left.
//
// In scene data the enumerations are written by name ("alignment": "middle_center",
// "fill_method": "radial360"), never by number.
// Widgets are plain data: the game and tests change and read colour, alpha, fill, text and the
// enabled flag without a renderer. The renderer draws enabled widgets of active objects in
// hierarchy order (later on top); a canvas group multiplies the alpha of its subtree.
// Buttons are clicked by the mouse's left button or the first touch (released over the button,
// having been pressed over it) when interactable; the ui system (create_ui_system) does that
// once per frame after the late updates, so handlers run before the frame's audio is mixed
// and before rendering.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace engine {

class system;
class canvas;

// A rectangle in canvas units: position of the bottom-left corner and size.
struct ui_rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool contains(vec2 _p) const { return _p.x >= x && _p.y >= y && _p.x <= x + width && _p.y <= y + height; }
    vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Position and size of a widget relative to its parent's rectangle.
class rect_transform : public component {
public:
    vec2 m_anchor_min{0.5f, 0.5f};
    vec2 m_anchor_max{0.5f, 0.5f};
    vec2 m_pivot{0.5f, 0.5f};
    vec2 m_anchored_position{0.0f};
    vec2 m_size_delta{100.0f, 100.0f};

    vec2 anchored_position() const { return m_anchored_position; }
    void set_anchored_position(vec2 _p) { m_anchored_position = _p; }
    vec2 size_delta() const { return m_size_delta; }
    void set_size_delta(vec2 _s) { m_size_delta = _s; }
    // Set the size along one axis (0 x, 1 y) keeping the anchors.
    void set_size_with_current_anchors(int _axis, float _size);

    // The rectangle in the parent's space (origin at the parent rectangle's bottom-left).
    ui_rect local_rect() const;
    // The rectangle in canvas units.
    ui_rect canvas_rect() const;
    // The actual size (of canvas_rect).
    vec2 size() const;
    // The canvas above (or on) this object; null when none.
    canvas* get_canvas() const;
};

// The root of a UI tree. The object's rect_transform, if any, is ignored: the canvas fills its
// target.
class canvas : public component {
public:
    // The camera whose target this canvas draws into, after its 3D; null: the window, on top.
    camera* m_world_camera = nullptr;
    int m_sorting_order = 0;  // among canvases of the same target: lower drawn first

    // The camera, or null when none is set or it no longer exists.
    camera* world_camera() const { return camera::is_live(m_world_camera) ? m_world_camera : nullptr; }
    void set_world_camera(camera* _c) { m_world_camera = _c; }
    // Pixel size of the target.
    vec2 pixel_size() const;
    // Pixels per canvas unit (from the canvas_scaler on the object, 1 without one).
    float scale_factor() const;
    // Size in canvas units.
    vec2 size() const;
    // Canvas units from a pixel position in the target (bottom-left origin).
    vec2 pixel_to_canvas(vec2 _pixels) const;
};

// Scales its canvas so that the reference resolution fills the target: the scale follows the
// width (match 0), the height (match 1) or a blend.
class canvas_scaler : public component {
public:
    vec2 m_reference_resolution{1024.0f, 576.0f};
    float m_match_width_or_height = 1.0f;
};

// Multiplies the alpha of every widget in its subtree; when not interactable, buttons beneath
// ignore clicks.
class canvas_group : public component {
public:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocks_raycasts = true;
    float alpha() const { return m_alpha; }
    void set_alpha(float _a) { m_alpha = _a; }
};

// Base of the drawn widgets: a colour and whether it catches clicks.
class graphic : public component {
public:
    color m_color = color::white();
    bool m_raycast_target = true;

    color get_color() const { return m_color; }
    void set_color(color _c) { m_color = _c; }
    // Product of the alphas of the canvas groups above (and on) this object.
    float group_alpha() const;
    // The colour to draw: colour with alpha times group_alpha().
    color effective_color() const;
    rect_transform* rect() const;
};

// A line of UTF-8 text (wrapped to its rectangle when wrapping is on).
class text_label : public graphic {
public:
    enum class align { upper_left, upper_center, upper_right, middle_left, middle_center,
                       middle_right, lower_left, lower_center, lower_right };
    std::string m_text;
    int m_font_size = 24;  // canvas units
    align m_alignment = align::upper_left;
    bool m_wrap = true;
    float m_line_spacing = 1.0f;

    const std::string& text() const { return m_text; }
    void set_text(std::string _t) { m_text = std::move(_t); }
};

// A picture (a sprite, or plain colour without one), whole or filled in part.
class image : public graphic {
public:
    enum class image_type { simple, filled };
    enum class fill_method { horizontal, vertical, radial360 };
    std::shared_ptr<sprite> m_sprite;
    image_type m_type = image_type::simple;
    fill_method m_fill_method = fill_method::horizontal;
    // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right,
    // 2 top, 3 left (where the sweep starts).
    int m_fill_origin = 0;
    bool m_fill_clockwise = true;
    float m_fill_amount = 1.0f;  // 0..1, used when filled
    bool m_preserve_aspect = false;

    float fill_amount() const { return m_fill_amount; }
    void set_fill_amount(float _f);  // clamped to 0..1
    void set_sprite(std::shared_ptr<sprite> _s) { m_sprite = std::move(_s); }
};

// Shows a texture as it is (the render canvas shows the 3D and 2D render targets with these).
class raw_image : public graphic {
public:
    std::shared_ptr<texture> m_texture;
    vec4 m_uv_rect{0.0f, 0.0f, 1.0f, 1.0f};
    std::shared_ptr<texture> get_texture() const { return m_texture; }
    void set_texture(std::shared_ptr<texture> _t) { m_texture = std::move(_t); }
};

// ---- what the renderer draws for a canvas ---------------------------------------------------
// The canvas's widgets as triangles, built here without a renderer (so the geometry is tested
// headless) and only submitted by the backend. Positions are canvas units from the bottom-left;
// a batch is a run of triangles sharing a texture and a blending.
struct ui_vertex {
    vec2 position{0.0f};
    vec2 uv{0.0f};
    color tint = color::white();
};
struct ui_batch {
    std::shared_ptr<texture> tex;  // null: plain white
    bool premultiplied = false;    // tint and texture already multiplied by alpha (camera pictures)
    ui_rect clip;                  // canvas units; nothing outside it is drawn
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};
struct ui_draw_list {
    vec2 size{0.0f};  // the canvas in canvas units (the renderer's projection)
    std::vector<ui_vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<ui_batch> batches;
};

// Calls its listeners when clicked. A scene names the handler as an object and a method name;
// the method must be registered for the component type (register_ui_handler).
class button : public component {
public:
    bool m_interactable = true;
    // Scene-set handler: a registered method of a component on this object.
    game_object* m_target = nullptr;
    std::string m_method;

    using listener = std::function<void()>;
    void add_on_click(listener _l) { m_on_click.push_back(std::move(_l)); }
    void remove_all_on_click() { m_on_click.clear(); }
    // Clicking from code (or a test): runs the handlers when interactable and active.
    bool click();
    // Interactable flag and every canvas group above it interactable.
    bool is_interactable() const;
    int click_count() const { return m_click_count; }

private:
    std::vector<listener> m_on_click;
    int m_click_count = 0;
};

// Named methods that buttons in scene data may call: in the component's .cpp file,
//   static engine::resources::registrar s_reg([] {
//       engine::register_ui_handler<main_menu_controller>("NewGame", &main_menu_controller::NewGame);
//   });
void register_ui_handler_any(std::string_view _name, std::function<bool(game_object&)> _call);
template <class T>
void register_ui_handler(std::string_view _name, void (T::*_method)()) {
    register_ui_handler_any(_name, [_method](game_object& _o) {
        for (const auto& c : _o.components())
            if (auto* t = dynamic_cast<T*>(c.get())) { (t->*_method)(); return true; }
        return false;
    });
}
// Runs the handler registered under `_name` on `_target`; false when none applies.
bool call_ui_handler(std::string_view _name, game_object& _target);

namespace ui {
// Every active canvas of the loaded scenes.
std::vector<canvas*> all_canvases();
// The pointer (mouse, else first touch) in canvas units of `_c`; false when none.
bool pointer_position(const canvas& _c, vec2& _out);
// The draw list of a canvas: enabled widgets of active objects in hierarchy order (later on top).
ui_draw_list build_draw_list(const canvas& _c);
// One image's triangles in rectangle `_r` with colour `_c`, appended to `_out`: the sprite fitted
// and centred when it preserves its aspect, cut along an axis (horizontal, vertical fill) or swept
// around the centre (radial fill) when filled. Nothing when the fill amount is 0.
void append_image(ui_draw_list& _out, const image& _img, const ui_rect& _r, color _c);
// The system that clicks buttons once per frame (add it to the runtime in every mode).
std::unique_ptr<system> create_ui_system();
}  // namespace ui

}  // namespace engine
