#pragma once
// Input devices: keyboard, mouse, gamepad and the first touch. Each device is present or absent;
// buttons have held, pressed-this-frame and released-this-frame states, axes analogue values.
// A backend (SDL) or a test feeds raw device state through `input::feed()`; the engine turns it
// into per-frame states at the start of each frame.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/math.h"

namespace engine::input {

enum class key : int {
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    d0, d1, d2, d3, d4, d5, d6, d7, d8, d9,
    up, down, left, right, space, enter, keypad_enter, escape, del, backspace, tab,
    pageup, pagedown, home, end, left_shift, right_shift, left_ctrl, right_ctrl, left_alt,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    count
};
enum class mouse_button : int { left, right, middle, count };
enum class gamepad_button : int {
    south, east, west, north, start, select, left_shoulder, right_shoulder, left_stick,
    right_stick, dpad_up, dpad_down, dpad_left, dpad_right, count
};
enum class gamepad_axis : int { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };
enum class touch_phase : int { none, began, moved, stationary, ended };

// Names used by input scripts and tools ("w", "space", "keypad_enter", "south", "left_x").
bool parse_key(std::string_view name, key& out);
bool parse_mouse_button(std::string_view name, mouse_button& out);
bool parse_gamepad_button(std::string_view name, gamepad_button& out);
bool parse_gamepad_axis(std::string_view name, gamepad_axis& out);
// The same names the other way round ("" for a value out of range).
const char* key_name(key k);
const char* mouse_button_name(mouse_button b);
const char* gamepad_button_name(gamepad_button b);
const char* gamepad_axis_name(gamepad_axis a);

// ---- reading (the game's side)
bool keyboard_present();
bool key_held(key k);
bool key_pressed(key k);   // went down this frame
bool key_released(key k);  // went up this frame

bool mouse_present();
bool mouse_held(mouse_button b);
bool mouse_pressed(mouse_button b);
bool mouse_released(mouse_button b);
vec2 mouse_delta();     // pixels moved this frame (x right, y up)
vec2 mouse_position();  // pixels from the bottom-left of the window
vec2 mouse_scroll();    // wheel this frame (y positive away from the user)

bool gamepad_present();
bool gamepad_held(gamepad_button b);
bool gamepad_pressed(gamepad_button b);
bool gamepad_released(gamepad_button b);
float gamepad_axis_value(gamepad_axis a);  // sticks -1..1 (y up positive), triggers 0..1

struct touch {
    touch_phase phase = touch_phase::none;
    vec2 position{0.0f};  // normalised 0..1 from the bottom-left
    vec2 delta{0.0f};     // normalised movement this frame
};
bool touch_present();
int touch_count();        // 0 or 1: only the first touch is tracked
touch first_touch();

// ---- taking the input: a screen drawn over the game (an advert card) keeps every press to
// itself, so the press that dismisses it never reaches what lies beneath.
// From the next frame until release_capture(_holder): each key, button, trigger or touch that
// goes down is taken as it goes down, before anyone reads it, and reads as up to every query
// above (no press, hold or release); the sticks, the mouse's motion and its wheel read at rest.
// What was already held when the capture began stays the game's. When the last holder lets go,
// the press of that very frame (the one that dismissed the screen) stays taken until it is let
// go; older presses still held come back as holds, never as fresh presses. Holders are told
// apart by address; capturing twice is harmless.
void capture(const void* _holder);
void release_capture(const void* _holder);
bool captured();
// For the holders: something went down this frame while captured (taken before anyone read it).
bool claimed_press();
// Something taken is still held down.
bool claimed_held();

// ---- feeding (backends and tests); takes effect at the start of the next frame
class device_feed {
public:
    void set_keyboard_present(bool p);
    void set_key(key k, bool down);
    void set_mouse_present(bool p);
    void set_mouse_button(mouse_button b, bool down);
    void add_mouse_motion(vec2 d);
    void set_mouse_position(vec2 p);
    void add_mouse_scroll(vec2 s);
    void set_gamepad_present(bool p);
    void set_gamepad_button(gamepad_button b, bool down);
    void set_gamepad_axis(gamepad_axis a, float v);
    void set_touch(bool down, vec2 position);  // first touch down/move (true) or up (false)
    void set_touch_present(bool p);
    void release_all();  // every button up, axes to rest (focus loss, device removal)

    struct raw_state {
        bool keyboard = true, mouse = true, gamepad = false, touch_screen = false;
        std::array<bool, size_t(key::count)> keys{};
        std::array<bool, size_t(mouse_button::count)> mouse_buttons{};
        vec2 mouse_motion{0.0f}, mouse_position{0.0f}, scroll{0.0f};
        std::array<bool, size_t(gamepad_button::count)> pad_buttons{};
        std::array<float, size_t(gamepad_axis::count)> pad_axes{};
        bool touch_down = false;
        vec2 touch_position{0.0f};
        // Presses and releases that began and ended between two frames still count once.
        std::array<bool, size_t(key::count)> key_tapped{};
        std::array<bool, size_t(mouse_button::count)> mouse_tapped{};
        std::array<bool, size_t(gamepad_button::count)> pad_tapped{};
    };
    raw_state m_raw;
};
device_feed& feed();

}  // namespace engine::input
