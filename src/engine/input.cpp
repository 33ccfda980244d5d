/*
 * Turns raw device reports into two per-frame states, current and previous, and answers the game's
 * input queries by comparing them. Backends write into one shared device_feed; latch_input() moves
 * the old current to previous, copies the feed into current and then hides whatever a capture has
 * taken. Reads therefore stay the same within a frame, except that ending the last capture writes
 * held controls back into both states at once. Taps are noted by the feed's setters, since a press
 * and release between two latches leaves no trace in the up/down state.
 */
#include "engine/input.h"

#include <algorithm>
#include <string>

#include "engine/run_scoped.h"
#include "engine/runtime.h"
#include "engine/runtime_impl.h"

namespace engine::input {

namespace {
using raw = device_feed::raw_state;

// With no runtime the queries read a default state: keyboard and mouse present, every control up.
const raw& cur() {
    static const raw empty{};
    runtime* r = runtime::current();
    return r ? r->internals().current : empty;
}
// What was readable last frame, after claims were applied, not what the device reported: a control
// hidden last frame counts as up.
const raw& prev() {
    static const raw empty{};
    runtime* r = runtime::current();
    return r ? r->internals().previous : empty;
}

// Checks both ends of the range, so key::count or a negative value cast to a key reads as not held
// instead of reading outside the array.
template <size_t N>
bool held_in(const std::array<bool, N>& a, int i) { return i >= 0 && size_t(i) < N && a[size_t(i)]; }

// Indexed by enum value, so the order must follow enum key: index 26 is d0 and "0", and del is
// "delete".
const char* const c_key_names[] = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v",
    "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "up", "down", "left", "right", "space",
    "enter", "keypad_enter", "escape", "delete", "backspace", "tab", "pageup", "pagedown", "home", "end",
    "left_shift", "right_shift", "left_ctrl", "right_ctrl", "left_alt", "f1", "f2", "f3", "f4", "f5", "f6", "f7",
    "f8", "f9", "f10", "f11", "f12"};
// Catches a missing or extra name, but not two that are swapped.
static_assert(sizeof(c_key_names) / sizeof(c_key_names[0]) == size_t(key::count));
const char* const c_mouse_names[] = {"left", "right", "middle"};
const char* const c_pad_names[] = {"south", "east", "west", "north", "start", "select", "left_shoulder",
                                   "right_shoulder", "left_stick", "right_stick", "dpad_up", "dpad_down",
                                   "dpad_left", "dpad_right"};
static_assert(sizeof(c_pad_names) / sizeof(c_pad_names[0]) == size_t(gamepad_button::count));
const char* const c_axis_names[] = {"left_x", "left_y", "right_x", "right_y", "left_trigger", "right_trigger"};

// Compares the whole name, case included; the index of the match is the enum value, so "c" gives
// 2, key::c. With no match `out` is left as it was.
template <class E, size_t N>
bool parse(std::string_view name, const char* const (&names)[N], E& out) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) {
            out = E(int(i));
            return true;
        }
    return false;
}
}  // namespace

bool parse_key(std::string_view name, key& out) { return parse(name, c_key_names, out); }
bool parse_mouse_button(std::string_view name, mouse_button& out) { return parse(name, c_mouse_names, out); }
bool parse_gamepad_button(std::string_view name, gamepad_button& out) { return parse(name, c_pad_names, out); }
bool parse_gamepad_axis(std::string_view name, gamepad_axis& out) { return parse(name, c_axis_names, out); }
// A negative value becomes huge as size_t, so one comparison covers both ends of the range.
const char* key_name(key k) { return size_t(k) < size_t(key::count) ? c_key_names[size_t(k)] : ""; }
const char* mouse_button_name(mouse_button b) { return size_t(b) < size_t(mouse_button::count) ? c_mouse_names[size_t(b)] : ""; }
const char* gamepad_button_name(gamepad_button b) {
    return size_t(b) < size_t(gamepad_button::count) ? c_pad_names[size_t(b)] : "";
}
const char* gamepad_axis_name(gamepad_axis a) { return size_t(a) < size_t(gamepad_axis::count) ? c_axis_names[size_t(a)] : ""; }

// A tap (down and up between two frames) counts as pressed and released in the same frame.
bool keyboard_present() { return cur().keyboard; }
bool key_held(key k) { return keyboard_present() && held_in(cur().keys, int(k)); }
// An edge between two frames: a key held for three frames is pressed in the first of them only.
bool key_pressed(key k) {
    const int i = int(k);
    return keyboard_present() && ((held_in(cur().keys, i) && !held_in(prev().keys, i)) || held_in(cur().key_tapped, i));
}
// A key that goes down, up and down again between two frames is tapped and held, so held, pressed
// and released are all true.
bool key_released(key k) {
    const int i = int(k);
    return keyboard_present() && ((!held_in(cur().keys, i) && held_in(prev().keys, i)) || held_in(cur().key_tapped, i));
}

bool mouse_present() { return cur().mouse; }
bool mouse_held(mouse_button b) { return mouse_present() && held_in(cur().mouse_buttons, int(b)); }
bool mouse_pressed(mouse_button b) {
    const int i = int(b);
    return mouse_present() && ((held_in(cur().mouse_buttons, i) && !held_in(prev().mouse_buttons, i)) ||
                               held_in(cur().mouse_tapped, i));
}
bool mouse_released(mouse_button b) {
    const int i = int(b);
    return mouse_present() && ((!held_in(cur().mouse_buttons, i) && held_in(prev().mouse_buttons, i)) ||
                               held_in(cur().mouse_tapped, i));
}
vec2 mouse_delta() { return mouse_present() ? cur().mouse_motion : vec2(0.0f); }
// Unlike motion and wheel, the position does not depend on mouse_present(), and a capture leaves
// it readable.
vec2 mouse_position() { return cur().mouse_position; }
vec2 mouse_scroll() { return mouse_present() ? cur().scroll : vec2(0.0f); }

bool gamepad_present() { return cur().gamepad; }
bool gamepad_held(gamepad_button b) { return gamepad_present() && held_in(cur().pad_buttons, int(b)); }
bool gamepad_pressed(gamepad_button b) {
    const int i = int(b);
    return gamepad_present() && ((held_in(cur().pad_buttons, i) && !held_in(prev().pad_buttons, i)) ||
                                 held_in(cur().pad_tapped, i));
}
// Presence is checked first, so a pad that disconnects with a button down yields no release; code
// waiting for one should watch gamepad_present() too.
bool gamepad_released(gamepad_button b) {
    const int i = int(b);
    return gamepad_present() && ((!held_in(cur().pad_buttons, i) && held_in(prev().pad_buttons, i)) ||
                                 held_in(cur().pad_tapped, i));
}
float gamepad_axis_value(gamepad_axis a) {
    const int i = int(a);
    if (!gamepad_present() || i < 0 || i >= int(gamepad_axis::count)) return 0.0f;
    return cur().pad_axes[size_t(i)];
}

bool touch_present() { return cur().touch_screen; }
// Still 1 in the frame the finger lifts, so that callers get to see the ended phase.
int touch_count() { return (cur().touch_down || prev().touch_down) && touch_present() ? 1 : 0; }
touch first_touch() {
    touch t;
    const raw& c = cur();
    const raw& p = prev();
    if (!c.touch_screen) return t;
    if (c.touch_down && !p.touch_down) t.phase = touch_phase::began;
    else if (c.touch_down) t.phase = (c.touch_position != p.touch_position) ? touch_phase::moved : touch_phase::stationary;
    else if (p.touch_down) t.phase = touch_phase::ended;
    // In the frame of the lift this is the last position the touch was held at.
    t.position = c.touch_down ? c.touch_position : p.touch_position;
    // Needs the touch down in both frames; otherwise a new touch would report the jump from where
    // the last one ended as movement.
    if (c.touch_down && p.touch_down) t.delta = c.touch_position - p.touch_position;
    return t;
}

// ---- taking the input

namespace {
using claims = runtime::impl::input_claims;

// Triggers are axes but are claimed like buttons, down meaning above 0. The index into this table
// is also the index into claims.triggers.
constexpr size_t c_triggers[2] = {size_t(gamepad_axis::left_trigger), size_t(gamepad_axis::right_trigger)};

// Calls `_f(taken, held, tapped, was_held)` for every key, button, trigger and touch of this
// frame's state `_s` (`was_held`: down in the frame before, `_p`); `held` and `tapped` may be
// written to hide it. Triggers and the touch have no taps.
template <class F>
void each_control(claims& _c, raw& _s, const raw& _p, F _f) {
    // Fills the place of the missing tap flag. `_f` may write to it, so it is reset before it is
    // passed on again.
    bool no_tap = false;
    for (size_t i = 0; i < _s.keys.size(); ++i) _f(_c.keys[i], _s.keys[i], _s.key_tapped[i], _p.keys[i]);
    for (size_t i = 0; i < _s.mouse_buttons.size(); ++i)
        _f(_c.mouse_buttons[i], _s.mouse_buttons[i], _s.mouse_tapped[i], _p.mouse_buttons[i]);
    for (size_t i = 0; i < _s.pad_buttons.size(); ++i) _f(_c.pad_buttons[i], _s.pad_buttons[i], _s.pad_tapped[i], _p.pad_buttons[i]);
    for (size_t t = 0; t < 2; ++t) {
        // `_f` hides a trigger by clearing this local flag, which then zeroes the axis; one left
        // visible keeps its analogue value, say 0.4.
        bool down = _s.pad_axes[c_triggers[t]] > 0.0f;
        no_tap = false;
        _f(_c.triggers[t], down, no_tap, _p.pad_axes[c_triggers[t]] > 0.0f);
        if (!down) _s.pad_axes[c_triggers[t]] = 0.0f;
    }
    no_tap = false;
    _f(_c.touch, _s.touch_down, no_tap, _p.touch_down);
}

// c_taken_now marks a press taken in this very frame, which give_back() leaves alone; the next
// latch ages it to c_taken. c_free has to stay 0, because claimed_held() tests for non-zero.
constexpr uint8_t c_free = 0, c_taken = 1, c_taken_now = 2;

// This frame's state as its readers may see it: taken controls read as up, presses are taken
// as they go down while captured, and a taken control that is let go is given back.
void apply_claims(claims& _c, raw& _current, const raw& _previous) {
    const bool capturing = !_c.holders.empty();
    // Describes one frame only, so it starts over at each latch.
    _c.pressed = false;
    each_control(_c, _current, _previous, [&](uint8_t& _taken, bool& _held, bool& _tapped, bool _was_held) {
        if (_taken != c_free) {
            _taken = c_taken;
            // Let go (a tap here is the release of what was taken, seen as up last frame);
            // or, uncaptured, pressed again before this frame: a fresh press the game may have.
            if (!_held) _taken = c_free;
            else if (_tapped && !capturing) _taken = c_free;
            else if (_tapped) {
                // Let go and pressed again between two frames: a new press for the holders, which
                // also survives a release_capture() in this frame.
                _taken = c_taken_now;
                _c.pressed = true;
            }
            // Freed but held means the game gets this press. The tap flag stood for the release of
            // the old one; left on, it would make key_released() true as well.
            if (_taken == c_free && _held) _tapped = false;
            else {
                _held = false;
                _tapped = false;
            }
            return;
        }
        // Held since before the capture: still the game's.
        const bool went_down = (_held && !_was_held) || _tapped;
        if (!capturing || !went_down) return;
        // A tap that is already up again leaves nothing to keep hold of, so it is hidden and
        // reported through `pressed` but not claimed.
        _taken = _held ? c_taken_now : c_free;
        _c.pressed = true;
        _held = false;
        _tapped = false;
    });
    if (capturing) {
        _current.mouse_motion = vec2(0.0f);
        _current.scroll = vec2(0.0f);
        // The triggers are left out because each_control() has dealt with them; zeroing them as
        // well would hide one the game held since before the capture.
        for (gamepad_axis a : {gamepad_axis::left_x, gamepad_axis::left_y, gamepad_axis::right_x, gamepad_axis::right_y})
            _current.pad_axes[size_t(a)] = 0.0f;
    }
}

// The capture is over: what was taken before this frame and is still held goes back to the
// game as held in both frames' states (a hold, never a fresh press); what went down this frame,
// the press that ended the capture, stays taken until it is let go.
void give_back(claims& _c, raw& _current, raw& _previous) {
    const raw& device = feed().m_raw;
    auto back = [](uint8_t& _taken, bool& _now, bool& _before) {
        if (_taken != c_taken) return;
        _taken = c_free;
        _now = true;
        _before = true;
    };
    for (size_t i = 0; i < _c.keys.size(); ++i) back(_c.keys[i], _current.keys[i], _previous.keys[i]);
    for (size_t i = 0; i < _c.mouse_buttons.size(); ++i)
        back(_c.mouse_buttons[i], _current.mouse_buttons[i], _previous.mouse_buttons[i]);
    for (size_t i = 0; i < _c.pad_buttons.size(); ++i) back(_c.pad_buttons[i], _current.pad_buttons[i], _previous.pad_buttons[i]);
    for (size_t t = 0; t < 2; ++t) {
        if (_c.triggers[t] != c_taken) continue;
        _c.triggers[t] = c_free;
        // The latched value was zeroed while the trigger was taken, so the real one is fetched
        // from the feed.
        _current.pad_axes[c_triggers[t]] = _previous.pad_axes[c_triggers[t]] = device.pad_axes[c_triggers[t]];
    }
    if (_c.touch == c_taken) {
        _c.touch = c_free;
        _current.touch_down = _previous.touch_down = true;
        // The same position in both states makes the returned touch stationary, with no delta.
        _current.touch_position = _previous.touch_position = device.touch_position;
    }
}
}  // namespace

// Only adds the holder; hiding starts when the next latch runs apply_claims(). Null, or a call
// without a runtime, does nothing.
void capture(const void* _holder) {
    runtime* r = runtime::current();
    if (!r || !_holder) return;
    auto& h = r->internals().claims.holders;
    if (std::find(h.begin(), h.end(), _holder) == h.end()) h.push_back(_holder);
}

void release_capture(const void* _holder) {
    runtime* r = runtime::current();
    if (!r) return;
    runtime::impl& in = r->internals();
    auto& h = in.claims.holders;
    const auto it = std::remove(h.begin(), h.end(), _holder);
    // Leaves when the holder was not listed. Otherwise releasing twice would run give_back() again
    // and hand the game the dismissing press, which is c_taken one frame later.
    if (it == h.end()) return;
    h.erase(it, h.end());
    if (h.empty()) give_back(in.claims, in.current, in.previous);
}

bool captured() {
    runtime* r = runtime::current();
    return r && !r->internals().claims.holders.empty();
}

bool claimed_press() {
    runtime* r = runtime::current();
    return r && r->internals().claims.pressed;
}

// Can stay true after captured() has turned false, for as long as the press that dismissed the
// screen is down.
bool claimed_held() {
    runtime* r = runtime::current();
    if (!r) return false;
    const claims& c = r->internals().claims;
    auto any = [](const auto& _a) { return std::any_of(_a.begin(), _a.end(), [](uint8_t _t) { return _t != 0; }); };
    return any(c.keys) || any(c.mouse_buttons) || any(c.pad_buttons) || any(c.triggers) || c.touch != 0;
}

// ---- feed

device_feed& feed() {
    static device_feed f;
    return f;
}
// Assigning a fresh feed drops held buttons and unread motion and restores default presence:
// keyboard and mouse there, gamepad and touch screen not.
const run_scoped s_feed_reset{[] { feed() = device_feed{}; }};

void device_feed::set_keyboard_present(bool p) { m_raw.keyboard = p; }
void device_feed::set_key(key k, bool down) {
    const size_t i = size_t(k);
    if (i >= m_raw.keys.size()) return;
    // Down in the feed but up in the latched state means no frame has seen the press, so it is
    // kept as a tap. This must be tested before the key is overwritten. A taken key also reads as
    // up, so its release sets the flag too, which apply_claims() expects.
    if (!down && m_raw.keys[i] && runtime::current() && !runtime::get().internals().current.keys[i]) m_raw.key_tapped[i] = true;
    m_raw.keys[i] = down;
}
void device_feed::set_mouse_present(bool p) { m_raw.mouse = p; }
void device_feed::set_mouse_button(mouse_button b, bool down) {
    const size_t i = size_t(b);
    if (i >= m_raw.mouse_buttons.size()) return;
    if (!down && m_raw.mouse_buttons[i] && runtime::current() && !runtime::get().internals().current.mouse_buttons[i])
        m_raw.mouse_tapped[i] = true;
    m_raw.mouse_buttons[i] = down;
}
// Adds up, since several reports can arrive between two latches: (3, 0) and (2, 1) give (5, 1).
void device_feed::add_mouse_motion(vec2 d) { m_raw.mouse_motion += d; }
void device_feed::set_mouse_position(vec2 p) { m_raw.mouse_position = p; }
void device_feed::add_mouse_scroll(vec2 s) { m_raw.scroll += s; }
void device_feed::set_gamepad_present(bool p) {
    m_raw.gamepad = p;
    // Without this, a button held as the pad went away would still be down when it is connected
    // again.
    if (!p) {
        m_raw.pad_buttons.fill(false);
        m_raw.pad_axes.fill(0.0f);
    }
}
void device_feed::set_gamepad_button(gamepad_button b, bool down) {
    const size_t i = size_t(b);
    if (i >= m_raw.pad_buttons.size()) return;
    if (!down && m_raw.pad_buttons[i] && runtime::current() && !runtime::get().internals().current.pad_buttons[i])
        m_raw.pad_tapped[i] = true;
    m_raw.pad_buttons[i] = down;
}
void device_feed::set_gamepad_axis(gamepad_axis a, float v) {
    const size_t i = size_t(a);
    if (i >= m_raw.pad_axes.size()) return;
    // A trigger counts as down above 0, so its range is cut at 0: -0.2 becomes 0, while on a stick
    // it stays -0.2.
    const bool trigger = a == gamepad_axis::left_trigger || a == gamepad_axis::right_trigger;
    m_raw.pad_axes[i] = std::clamp(v, trigger ? 0.0f : -1.0f, 1.0f);
}
void device_feed::set_touch(bool down, vec2 position) {
    m_raw.touch_down = down;
    // The position that comes with an up is ignored; the last one held stays.
    if (down) m_raw.touch_position = position;
}
void device_feed::set_touch_present(bool p) { m_raw.touch_screen = p; }
// Presence and pointer position are kept. What the last latch saw as held reads as released after
// the next one, if its device is present.
void device_feed::release_all() {
    m_raw.keys.fill(false);
    m_raw.mouse_buttons.fill(false);
    m_raw.pad_buttons.fill(false);
    m_raw.pad_axes.fill(0.0f);
    m_raw.touch_down = false;
}

}  // namespace engine::input

namespace engine {

// The order matters: previous must be saved before current is overwritten, and the feed's
// one-frame values may be cleared only after the copy.
void runtime::impl::latch_input() {
    // This frame's state is what the devices reported since the last frame; motion, scroll and
    // taps were for this frame only.
    previous = current;
    auto& raw = input::feed().m_raw;
    current = raw;
    // Works on the copy, so the feed keeps the real device state that give_back() and later
    // latches rely on.
    input::apply_claims(claims, current, previous);
    raw.mouse_motion = vec2(0.0f);
    raw.scroll = vec2(0.0f);
    raw.key_tapped.fill(false);
    raw.mouse_tapped.fill(false);
    raw.pad_tapped.fill(false);
}

}  // namespace engine
