#pragma once
// The QA player's hands: the keyboard and mouse, or a gamepad, fed to the engine's input
// devices once per frame just as the platform feeds a player's. The drivers say what they want
// held this frame (keys, the fire control), which keys to tap (a press and release the game
// sees in one frame) and how far to turn the view (in mouse pixels); apply() turns that into
// device changes, so only real changes are fed.
//
// The drivers speak in keyboard keys. With the gamepad in hand each wish goes to the pad control
// a pad player uses for it: W/S and D/A are the left stick, E/Q the shoulders, the view turns
// by the right stick, fire is the right trigger, tools 1..5 are north and the d-pad (down, left,
// right, up), Enter is south, Escape east (back), the arrow keys the d-pad. The pad's look speed
// is sticky (the right trigger slows it, the left one speeds it up), so a wide turn while not
// firing is made with the left trigger pulled.
#include <array>

#include "engine/input.h"
#include "engine/math.h"

namespace game::autoplay {

enum class hands { keyboard_mouse, gamepad };

class controls {
public:
    explicit controls(hands _h = hands::keyboard_mouse) : m_hands(_h) {}
    hands device() const { return m_hands; }

    // ---- this frame's wishes (cleared by apply)
    void hold(engine::input::key _k) { m_want[size_t(_k)] = true; }
    void tap(engine::input::key _k) { m_tap[size_t(_k)] = true; }
    void fire(bool _down) { m_fire = _down; }
    void move_mouse(engine::vec2 _pixels) { m_mouse += _pixels; }

    // Feeds the wishes to the devices and forgets them; keys not wished for this frame are let go.
    // Called before the devices are latched, in the frame that reads them (the stick turns the
    // view by the frame's length).
    void apply();
    // Everything up (a scene change, the end of the run); the gamepad stays connected.
    void release_all();

    bool fire_held() const { return m_fire_down; }

    // The pad control a key stands for (a button, or none for -1) and the right stick's
    // deflection that turns the view as far in one frame as `_pixels` of mouse motion would.
    static int pad_button_for(engine::input::key _k);
    static engine::vec2 stick_for(engine::vec2 _pixels, float _frame_time);

private:
    void apply_keyboard_mouse();
    void apply_gamepad(float _frame_time);

    hands m_hands;
    std::array<bool, size_t(engine::input::key::count)> m_want{};
    std::array<bool, size_t(engine::input::key::count)> m_tap{};
    std::array<bool, size_t(engine::input::key::count)> m_down{};
    bool m_fire = false;
    bool m_fire_down = false;
    engine::vec2 m_mouse{0.0f};
    // What was last fed to the pad.
    bool m_pad_connected = false;
    std::array<bool, size_t(engine::input::gamepad_button::count)> m_pad_down{};
    std::array<float, size_t(engine::input::gamepad_axis::count)> m_pad_axes{};
};

}  // namespace game::autoplay
