/*
 * Asks the keyboard, the stick and the gamepad buttons in turn and stops at the first that gives a
 * code. Inside each device the order of the tests is the priority, so enter wins over an arrow
 * pressed in the same frame. Nothing is remembered here between frames: the stick's latch is the
 * caller's flag, which has to be the same variable on every call.
 */
#include "menus/menu_input.h"

#include <cmath>

#include "engine/input.h"

namespace game::menu_input {

namespace in = engine::input;

namespace {

int32_t keyboard_code() {
    if (!in::keyboard_present()) return c_none;
    if (in::key_pressed(in::key::enter) || in::key_pressed(in::key::keypad_enter)) return c_select;
    if (in::key_pressed(in::key::down)) return c_down;
    if (in::key_pressed(in::key::up)) return c_up;
    if (in::key_pressed(in::key::left) || in::key_pressed(in::key::backspace)) return c_left;
    if (in::key_pressed(in::key::right)) return c_right;
    if (in::key_pressed(in::key::escape)) return c_back;
    return c_none;
}

int32_t stick_code(bool& _stick_in_use) {
    engine::vec2 v{in::gamepad_axis_value(in::gamepad_axis::left_x), in::gamepad_axis_value(in::gamepad_axis::left_y)};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A centred stick has no direction; the zero vector avoids dividing by zero and reads as a
    // release below.
    v = length > 0.00001f ? engine::vec2{v.x / length, v.y / length} : engine::vec2{0.0f, 0.0f};
    if (std::fabs(v.x) < c_stick_threshold && std::fabs(v.y) < c_stick_threshold) {
        _stick_in_use = false;
        return c_none;
    }
    if (_stick_in_use) return c_none;
    _stick_in_use = true;
    // Two components of a unit vector cannot both reach 0.75, so testing y first takes nothing
    // from x.
    if (std::fabs(v.y) >= c_stick_threshold) return v.y < 0.0f ? c_down : c_up;
    return v.x < 0.0f ? c_left : c_right;
}

int32_t button_code(bool _allow_start) {
    if (in::gamepad_pressed(in::gamepad_button::south)) return c_select;
    if (in::gamepad_pressed(in::gamepad_button::dpad_down)) return c_down;
    if (in::gamepad_pressed(in::gamepad_button::dpad_up)) return c_up;
    if (in::gamepad_pressed(in::gamepad_button::dpad_left) || in::gamepad_pressed(in::gamepad_button::west)) return c_left;
    if (in::gamepad_pressed(in::gamepad_button::dpad_right)) return c_right;
    if (in::gamepad_pressed(in::gamepad_button::north) || in::gamepad_pressed(in::gamepad_button::east)) return c_back;
    if (_allow_start &&
        (in::gamepad_pressed(in::gamepad_button::start) || in::gamepad_pressed(in::gamepad_button::select)))
        return c_start;
    return c_none;
}

}  // namespace

int32_t get_menu_input(bool& _stick_in_use, bool _allow_start) {
    // Returning here leaves the stick flag untouched, so a push begun in this frame still gives
    // its code on the next.
    if (int32_t code = keyboard_code(); code != c_none) return code;
    if (!in::gamepad_present()) return c_none;
    if (int32_t code = stick_code(_stick_in_use); code != c_none) return code;
    return button_code(_allow_start);
}

}  // namespace game::menu_input
