#pragma once
// QA actions for input scripts (README): teleports that put the probe where a test needs it,
// and a one-line report of the stage. They act on positions only; tools, health and results
// then work as in play. They are script actions, never part of the game's own input.
//   aim PATH          the probe turns to face the object at once
//   goto PATH [DIST]  the probe is put DIST units (2.5) from the object towards the tube's
//                     centre line, facing it, at rest
//   state             logs "state S tool T ailments R/N" (controller state, tool in hand,
//                     removed and total ailments)
#include <string>
#include <vector>

#include "engine/math.h"

namespace game::qa_actions {

inline constexpr float c_default_goto_distance = 2.5f;

// The point of the centre line (the rotation waypoints in order) nearest to `_position`, and
// the line's direction there; false when the stage has fewer than two waypoints.
bool nearest_centre_line_point(const engine::vec3& _position, engine::vec3& _point, engine::vec3& _direction);

// The actions themselves (also for tests); false, with a logged error, when they cannot act.
bool aim(const std::string& _path);
bool go_to(const std::string& _path, float _distance);
std::string state_line();

}  // namespace game::qa_actions
