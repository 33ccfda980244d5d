#pragma once
// Turning the view: how far to move the mouse this frame so that the probe looks at a point,
// computed from the camera's look state the way the game turns it (degrees per pixel, the
// player's sensitivity and inversion, the camera's look multiplier). The mouse is moved in
// steps a hand could make, so the view swings rather than snaps.
#include "autoplay/perception.h"

namespace game::autoplay {

// Degrees between the view's centre and the direction to `_point`.
float aim_error(const probe_view& _probe, engine::vec3 _point);
// Mouse motion in pixels (x right, y up) that turns the view towards direction `_direction`,
// at most `_max_degrees` about each axis this frame.
engine::vec2 mouse_towards(const probe_view& _probe, engine::vec3 _direction, float _max_degrees);

// Where on `_t` a tool ray from `_from` (within `_reach`) can land, as a careful player picks a
// spot he can see: its middle when nothing is in front of it, else another part of its
// colliders that the wall or other things do not hide, and only where the view can look without
// pitching past its limit (a thing straight below is out of sight from above it). False when
// no part of it can be seen from there.
bool visible_point(const probe_view& _probe, engine::vec3 _from, const thing_view& _t, float _reach,
                   engine::vec3& _point);

}  // namespace game::autoplay
