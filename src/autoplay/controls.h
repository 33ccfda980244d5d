#pragma once
// The QA player's hands: the keyboard and mouse a player would use, fed to the engine's input
// devices once per frame. The drivers say what they want held this frame (keys, the fire
// button), which keys to tap (a press and release the game sees in one frame) and how far to
// move the mouse; apply() turns that into device changes, so only real changes are fed.
#include <array>

#include "engine/input.h"
#include "engine/math.h"

namespace game::autoplay {

class controls {
public:
    // ---- this frame's wishes (cleared by apply)
    void hold(engine::input::key _k) { m_want[size_t(_k)] = true; }
    void tap(engine::input::key _k) { m_tap[size_t(_k)] = true; }
    void fire(bool _down) { m_fire = _down; }
    void move_mouse(engine::vec2 _pixels) { m_mouse += _pixels; }

    // Feeds the wishes to the devices and forgets them; keys not wished for this frame are let go.
    void apply();
    // Everything up (a scene change, the end of the run).
    void release_all();

    bool fire_held() const { return m_fire_down; }

private:
    std::array<bool, size_t(engine::input::key::count)> m_want{};
    std::array<bool, size_t(engine::input::key::count)> m_tap{};
    std::array<bool, size_t(engine::input::key::count)> m_down{};
    bool m_fire = false;
    bool m_fire_down = false;
    engine::vec2 m_mouse{0.0f};
};

}  // namespace game::autoplay
