#pragma once
// The continue press of the story scenes: whether the player asked for the next line this frame.
// Each controller computes it once per frame.
namespace game::continue_press {

// The level intro: a mouse left or right button, keyboard Space, Enter or Escape, or a gamepad
// face button (north, east, south, west) pressed this frame. With a touch screen present, only
// a new first touch counts.
bool intro();

// The dialogue scene and the end scene: with a gamepad connected only its face buttons count;
// without one, keyboard Space, Enter or Escape or a mouse left or right button. With
// `_touch_replaces` (the dialogue scene) and a touch screen present, only a new first touch
// counts.
bool dialogue_scene(bool _touch_replaces);

}  // namespace game::continue_press
