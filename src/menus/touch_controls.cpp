/*
 * Turns the first touch into gamepad state. Each update decides in turn whether to hide the
 * controls, whether to show them, and, while they are shown, feeds a complete set of buttons and
 * axes to the device feed. A control is picked when the finger comes down and kept until it lifts.
 * The copy of what was last fed ties the parts together: real_gamepad_used finds a real gamepad by
 * comparing the input with it, and hide uses it to know which buttons to release.
 */
#include "menus/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/help_lib.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "persistence/game_options.h"
#include "persistence/language_strings.h"

namespace game {

namespace in = engine::input;

static engine::component_registrar<touch_controls> s_touch_controls_reg{
    "touch_controls", 0, [](engine::fields<touch_controls>& f) { f.field("m_shown", &touch_controls::m_shown); }};

namespace {

// The buttons of the five tools, in tool order (scanner .. flusher).
constexpr in::gamepad_button c_tool_buttons[5] = {in::gamepad_button::north, in::gamepad_button::dpad_down,
                                                  in::gamepad_button::dpad_left, in::gamepad_button::dpad_right,
                                                  in::gamepad_button::dpad_up};

engine::rect_transform* rect_at(engine::transform& _root, std::string_view _path) {
    return help_lib::find_component<engine::rect_transform>(&_root, _path);
}

bool inside(const engine::rect_transform* _r, engine::vec2 _p) { return _r && _r->canvas_rect().contains(_p); }

// The name of a control in a tutorial line: the words before its colon ("移动：W A S D ..." gives
// "移动").
std::string control_name(const std::string& _line) {
    // The full-width colon is tried first, so it decides the cut even if an ASCII one stands
    // earlier. "Move: WASD" has only the ASCII one and gives "Move"; a line with neither is
    // returned whole.
    for (const char* colon : {"：", ":"})
        if (size_t at = _line.find(colon); at != std::string::npos) return _line.substr(0, at);
    return _line;
}

void set_label(engine::rect_transform* _r, const std::string& _text) {
    if (!_r) return;
    if (auto* label = _r->object().get_component_in_children<engine::text_label>()) label->set_text(_text);
}

}  // namespace

void touch_controls::awake() {
    generic_singleton::awake();
    engine::transform& self = get_transform();
    m_canvas = object().get_component<engine::canvas>();
    // Only this child is switched on and off, not the object itself, so update keeps running and
    // can see the touch that brings the controls back.
    engine::transform* layout = self.find("layout");
    m_layout = layout ? &layout->object() : nullptr;
    m_stick = rect_at(self, "layout/stick");
    m_knob = rect_at(self, "layout/stick/knob");
    m_look = rect_at(self, "layout/look");
    for (size_t i = 0; i < m_tools.size(); ++i) m_tools[i] = rect_at(self, "layout/tools/" + std::to_string(i));
    m_use = rect_at(self, "layout/use");
    m_pause = rect_at(self, "layout/pause");
    help_lib::insert_2d_camera_into_canvas(&object());
}

void touch_controls::start() {
    help_lib::enable_canvas_components(&object(), true);
    refresh_language_strings();
    // The controls start hidden whatever value m_shown held before.
    m_shown = false;
    if (m_layout) m_layout->set_active(false);
}

void touch_controls::refresh_language_strings() {
    const language_strings* ls = help_lib::get_language_strings();
    if (!ls) return;
    const int32_t lang = game_options::s_language;
    set_label(m_stick, control_name(ls->m_tutorial[lang][0]));
    set_label(m_look, control_name(ls->m_tutorial[lang][1]));
    // Tool 0 takes name 1, tool 4 name 5; entry 0 of the names is not used here.
    for (size_t i = 0; i < m_tools.size(); ++i) set_label(m_tools[i], ls->m_weapon_names[lang][int(i) + 1]);
    set_label(m_use, control_name(ls->m_tutorial[lang][3]));
}

// The touch position is scaled by the canvas size, so it is expected as a fraction of the screen:
// (0.5, 0.25) on 1024 x 576 becomes (512, 144). That size also stands in when there is no canvas.
engine::vec2 touch_in_canvas_of(const engine::canvas* _canvas) {
    const engine::vec2 n = in::first_touch().position;
    const engine::vec2 size = _canvas ? _canvas->size() : engine::vec2(1024.0f, 576.0f);
    return {n.x * size.x, n.y * size.y};
}

engine::vec2 touch_controls::touch_in_canvas() const { return touch_in_canvas_of(m_canvas); }

// The order settles overlaps: tools, use and pause are tested before the stick and look areas, so
// a button lying inside a larger area wins. _tool is -1 unless a tool is hit.
touch_controls::control touch_controls::hit(engine::vec2 _p, int32_t& _tool) const {
    _tool = -1;
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (inside(m_tools[i], _p)) {
            // A button laid over the tool's that answers (a tool out of uses) takes the touch.
            const auto* over = m_tools[i]->object().get_component_in_children<engine::button>();
            // Returning here, rather than going on, also keeps the touch from reaching a stick or
            // look area beneath the tool.
            if (over && over->is_interactable()) return control::none;
            _tool = int32_t(i);
            return control::tool;
        }
    if (inside(m_use, _p)) return control::use;
    if (inside(m_pause, _p)) return control::pause;
    if (inside(m_stick, _p)) return control::stick;
    if (inside(m_look, _p)) return control::look;
    return control::none;
}

// Any difference between what the input reads and what was fed last must come from another source.
// This relies on m_fed_buttons and m_fed_axes being updated with every feed.
bool touch_controls::real_gamepad_used() const {
    if (!in::gamepad_present()) return false;
    for (size_t b = 0; b < m_fed_buttons.size(); ++b)
        if (in::gamepad_held(in::gamepad_button(b)) != m_fed_buttons[b]) return true;
    for (size_t a = 0; a < m_fed_axes.size(); ++a)
        if (std::fabs(in::gamepad_axis_value(in::gamepad_axis(a)) - m_fed_axes[a]) > 0.01f) return true;
    return false;
}

void touch_controls::show() {
    if (m_shown) return;
    m_shown = true;
    // Must be read before the first feed_gamepad, which marks a gamepad as present. The early
    // return above protects it too: a second call would record the virtual gamepad as a real one.
    m_gamepad_was_present = in::gamepad_present();
    m_fed_buttons.fill(false);
    m_fed_axes.fill(0.0f);
    if (m_layout) m_layout->set_active(true);
}

void touch_controls::hide(bool _real_gamepad_in_use) {
    if (!m_shown) return;
    m_shown = false;
    m_control = control::none;
    if (m_layout) m_layout->set_active(false);
    // A real gamepad now owns the feed, so writing releases here could overwrite what the player
    // is holding.
    if (_real_gamepad_in_use) return;
    in::device_feed& f = in::feed();
    for (size_t b = 0; b < m_fed_buttons.size(); ++b)
        if (m_fed_buttons[b]) f.set_gamepad_button(in::gamepad_button(b), false);
    for (size_t a = 0; a < m_fed_axes.size(); ++a) f.set_gamepad_axis(in::gamepad_axis(a), 0.0f);
    f.set_gamepad_present(m_gamepad_was_present);
}

void touch_controls::feed_gamepad() {
    const in::touch t = in::first_touch();
    const bool down = t.phase == in::touch_phase::began || t.phase == in::touch_phase::moved ||
                      t.phase == in::touch_phase::stationary;
    const engine::vec2 p = touch_in_canvas();
    // Picked only as the touch begins. A finger that slides off the stick keeps steering, and one
    // that came down on nothing does not pick up a button by sliding onto it.
    if (t.phase == in::touch_phase::began) {
        m_control = hit(p, m_tool);
        m_look_origin = p;
    }
    if (!down) m_control = control::none;

    // Both sets start at rest each frame, so whatever the touch does not ask for is released by
    // the feed below.
    std::array<bool, size_t(in::gamepad_button::count)> buttons{};
    std::array<float, size_t(in::gamepad_axis::count)> axes{};
    engine::vec2 knob{0.0f};
    switch (m_control) {
        case control::stick:
            if (m_stick) {
                const engine::ui_rect r = m_stick->canvas_rect();
                // Half the rect's shorter side is full deflection: on a 120 x 160 rect, a finger
                // 30 right of the centre gives x = 0.5. The minimum of 1 prevents division by zero
                // on an empty rect.
                engine::vec2 v = (p - r.center()) / std::max(1.0f, 0.5f * std::min(r.width, r.height));
                // Beyond the circle only the direction counts: (1.2, 1.6) has length 2 and becomes
                // (0.6, 0.8).
                if (const float len = std::sqrt(v.x * v.x + v.y * v.y); len > 1.0f) v /= len;
                axes[size_t(in::gamepad_axis::left_x)] = v.x;
                axes[size_t(in::gamepad_axis::left_y)] = v.y;
                knob = v * (0.5f * std::min(r.width, r.height));
            }
            break;
        case control::look: {
            // Each axis is clamped on its own, unlike the stick: 45 units of travel give 0.5, and
            // a long diagonal can reach (1, 1).
            const engine::vec2 v = (p - m_look_origin) / c_look_travel;
            axes[size_t(in::gamepad_axis::right_x)] = std::clamp(v.x, -1.0f, 1.0f);
            axes[size_t(in::gamepad_axis::right_y)] = std::clamp(v.y, -1.0f, 1.0f);
            break;
        }
        case control::tool:
            if (m_tool >= 0 && m_tool < 5) buttons[size_t(c_tool_buttons[m_tool])] = true;
            break;
        case control::use: axes[size_t(in::gamepad_axis::right_trigger)] = 1.0f; break;
        case control::pause: buttons[size_t(in::gamepad_button::start)] = true; break;
        case control::none: break;
    }
    // With any control but the stick, knob is still zero and the knob springs back to its anchor.
    if (m_knob) m_knob->set_anchored_position(knob);

    in::device_feed& f = in::feed();
    f.set_gamepad_present(true);
    for (size_t b = 0; b < buttons.size(); ++b) f.set_gamepad_button(in::gamepad_button(b), buttons[b]);
    for (size_t a = 0; a < axes.size(); ++a) f.set_gamepad_axis(in::gamepad_axis(a), axes[a]);
    m_fed_buttons = buttons;
    m_fed_axes = axes;
}

void touch_controls::update() {
    bool key_pressed = false;
    if (in::keyboard_present())
        for (int k = 0; k < int(in::key::count) && !key_pressed; ++k) key_pressed = in::key_pressed(in::key(k));
    // A key press passes false, so the fed state is released; a real gamepad passes true and its
    // state is left alone. If both happen, the key decides.
    if (m_shown && (key_pressed || real_gamepad_used())) hide(!key_pressed);
    // The touch that shows the controls is still in its began phase when feed_gamepad runs below,
    // so it already works the control under it.
    if (!m_shown && in::touch_present() && in::first_touch().phase == in::touch_phase::began) show();
    if (m_shown) feed_gamepad();
}

}  // namespace game
