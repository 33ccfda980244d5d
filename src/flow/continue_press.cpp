/*
 * Reduces the input devices to one yes or no per frame for the story scenes. The two public
 * functions share the same small device tests but rank the devices differently: intro accepts
 * keyboard, mouse and gamepad side by side, while dialogue_scene lets a connected gamepad shut out
 * keyboard and mouse.
 */
#include "flow/continue_press.h"

#include "engine/input.h"

namespace game::continue_press {

namespace {

namespace in = engine::input;

bool face_button_pressed() {
    return in::gamepad_pressed(in::gamepad_button::north) || in::gamepad_pressed(in::gamepad_button::east) ||
           in::gamepad_pressed(in::gamepad_button::south) || in::gamepad_pressed(in::gamepad_button::west);
}

bool keyboard_or_mouse_pressed() {
    return in::mouse_pressed(in::mouse_button::left) || in::mouse_pressed(in::mouse_button::right) ||
           in::key_pressed(in::key::space) || in::key_pressed(in::key::enter) || in::key_pressed(in::key::escape);
}

// The count is tested first so that first_touch is read only when a touch exists.
bool touch_began() { return in::touch_count() > 0 && in::first_touch().phase == in::touch_phase::began; }

}  // namespace

bool intro() {
    if (in::touch_present()) return touch_began();
    return keyboard_or_mouse_pressed() || face_button_pressed();
}

bool dialogue_scene(bool _touch_replaces) {
    if (_touch_replaces && in::touch_present()) return touch_began();
    // The presence of a gamepad decides, not its use: with one connected, pressing Space returns
    // false.
    if (in::gamepad_present()) return face_button_pressed();
    return keyboard_or_mouse_pressed();
}

}  // namespace game::continue_press
