#pragma once
// The menu input code: one number a frame that the menu screens consume, computed the same way
// by the main menu and by the level controller in its pause state.
//   0 none, 1 select, 2 down, 3 up, 4 left, 5 right, 6 back, 7 start (pause state only)
// The keyboard is asked first; the gamepad only when the keyboard gave nothing: its left stick
// (one code per push), then its buttons.
#include <cstdint>

namespace game::menu_input {

inline constexpr int32_t c_none = 0;
inline constexpr int32_t c_select = 1;
inline constexpr int32_t c_down = 2;
inline constexpr int32_t c_up = 3;
inline constexpr int32_t c_left = 4;
inline constexpr int32_t c_right = 5;
inline constexpr int32_t c_back = 6;
inline constexpr int32_t c_start = 7;

// A stick push counts past this share of full deflection (of the normalised direction).
inline constexpr float c_stick_threshold = 0.75f;

// This frame's code. `_stick_in_use` is the caller's record that the left stick has already
// given a code for the current push; `_allow_start` lets the start and select buttons give 7.
int32_t get_menu_input(bool& _stick_in_use, bool _allow_start);

}  // namespace game::menu_input
