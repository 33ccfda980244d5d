#pragma once
// touch_controls: the on-screen controls of a touch screen, which act as a gamepad. A stick at
// the lower left moves the probe (left stick), the upper right is a look area (right stick,
// measured from where the finger came down), five tool buttons at the bottom centre ask for the
// tools the way the gamepad does (north: scanner; d-pad down, left, right, up: grabber, cutter,
// laser, flusher), the use button at the lower right holds the right trigger, and a small
// button at the upper left is start (pause). The game reads only the gamepad this feeds; no
// game code reads the touches for these.
//
// They appear once a touch is seen and hide again when a key is pressed or a real gamepad is
// used. Only the first touch exists in the device model, so one control works at a time.
//
// Scene data: the children "layout/stick" (with "knob"), "layout/look", "layout/tools/0".."4",
// "layout/use" and "layout/pause", each a rect; "layout" is shown and hidden.
#include <array>
#include <cstdint>

#include "core/generic_singleton.h"
#include "engine/input.h"
#include "engine/math.h"

namespace engine {
class canvas;
class rect_transform;
class text_label;
class game_object;
}  // namespace engine

namespace game {

class touch_controls : public generic_singleton<touch_controls> {
public:
    // What the finger down is working.
    enum class control : int32_t { none = -1, stick = 0, look = 1, tool = 2, use = 3, pause = 4 };

    // The look area's finger travel, in canvas units, for a full right stick.
    static constexpr float c_look_travel = 90.0f;

    // ---- found on creation
    engine::canvas* m_canvas = nullptr;
    engine::game_object* m_layout = nullptr;
    engine::rect_transform* m_stick = nullptr;
    engine::rect_transform* m_knob = nullptr;
    engine::rect_transform* m_look = nullptr;
    std::array<engine::rect_transform*, 5> m_tools{};
    engine::rect_transform* m_use = nullptr;
    engine::rect_transform* m_pause = nullptr;

    // ---- state
    bool m_shown = false;
    control m_control = control::none;
    int32_t m_tool = -1;                  // the tool button held (0..4)
    engine::vec2 m_look_origin{0.0f};     // where the finger came down in the look area
    bool m_gamepad_was_present = false;   // a gamepad was there before the controls fed one

    void awake() override;
    void start() override;
    void update() override;

    // Shows the controls and starts feeding the virtual gamepad.
    void show();
    // Hides them, lets go of every control and gives the gamepad back as it was (a real one
    // that was used stays).
    void hide(bool _real_gamepad_in_use);
    // The gamepad this frame's touch asks for, fed for the next frame.
    void feed_gamepad();
    // Labels in the current language (the tool names, and the controls' names).
    void refresh_language_strings();

private:
    // The gamepad state fed last frame, to tell the player's real gamepad from this one.
    std::array<bool, size_t(engine::input::gamepad_button::count)> m_fed_buttons{};
    std::array<float, size_t(engine::input::gamepad_axis::count)> m_fed_axes{};
    bool real_gamepad_used() const;
    engine::vec2 touch_in_canvas() const;
    control hit(engine::vec2 _p, int32_t& _tool) const;
};

namespace help_lib {
// The touch controls of the scene, or null.
inline touch_controls* get_touch_controls() { return touch_controls::get(); }
}  // namespace help_lib

}  // namespace game
