#pragma once
// help_lib's input queries: the fire control and the player's "continue".
#include "engine/run_scoped.h"

namespace game::help_lib {

// The fire control's state at the previous get_fire_button_input call (down or not).
inline bool s_fire_button_held = false;
inline const engine::run_scoped s_fire_button_held_reset{[] { s_fire_button_held = false; }};

// The fire control (right trigger with a gamepad, else the mouse's left button): at most one of
// pressed, held, released is set. The previous state is shared, so only the current tool's
// update calls this, once per frame.
void get_fire_button_input(bool& _fire_button_pressed, bool& _fire_button_held, bool& _fire_button_released);
// True while the fire control is down; keeps no state.
bool get_fire_button_input_simple();
// The player dismisses a panel: a face button released or a trigger down on a gamepad;
// otherwise Enter, keypad Enter, Escape or Space released, a mouse button released or the wheel
// turned.
bool player_requests_continue();

}  // namespace game::help_lib
