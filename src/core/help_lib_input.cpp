// help_lib's input queries: the fire control and the "continue" request.
#include "core/help_lib_input.h"
#include "engine/input.h"

namespace game {
namespace {

namespace in = engine::input;

// The fire control: the right trigger when a gamepad is connected, else the mouse's left button
// (an absent mouse is never down).
bool fire_control_down() {
    if (in::gamepad_present()) return in::gamepad_axis_value(in::gamepad_axis::right_trigger) > 0.0f;
    if (in::mouse_present()) return in::mouse_held(in::mouse_button::left);
    return false;
}

}  // namespace

void help_lib::get_fire_button_input(bool& _fire_button_pressed, bool& _fire_button_held,
                                     bool& _fire_button_released) {
    _fire_button_pressed = false;
    _fire_button_held = false;
    _fire_button_released = false;
    const bool down = fire_control_down();
    if (down) {
        if (s_fire_button_held)
            _fire_button_held = true;
        else
            _fire_button_pressed = true;
    } else if (s_fire_button_held) {
        _fire_button_released = true;
    }
    s_fire_button_held = down;
}

bool help_lib::get_fire_button_input_simple() { return fire_control_down(); }

bool help_lib::player_requests_continue() {
    if (in::gamepad_present()) {
        // With a gamepad the keyboard and mouse are not asked at all.
        for (in::gamepad_button b : {in::gamepad_button::south, in::gamepad_button::north,
                                     in::gamepad_button::east, in::gamepad_button::west})
            if (in::gamepad_released(b)) return true;
        return in::gamepad_axis_value(in::gamepad_axis::left_trigger) > 0.0f ||
               in::gamepad_axis_value(in::gamepad_axis::right_trigger) > 0.0f;
    }
    if (in::keyboard_present())
        for (in::key k : {in::key::enter, in::key::keypad_enter, in::key::escape, in::key::space})
            if (in::key_released(k)) return true;
    if (in::mouse_present()) {
        for (in::mouse_button b : {in::mouse_button::left, in::mouse_button::right, in::mouse_button::middle})
            if (in::mouse_released(b)) return true;
        if (in::mouse_scroll().y != 0.0f) return true;
    }
    return false;
}

}  // namespace game
