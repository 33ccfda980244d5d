#pragma once
// A marker on the colon's centre line: its position is a point of the line and its forward
// direction the way the route goes there. Flushed things and the pursuing creature read the
// local direction of the tube from the nearest marker. No data of its own.
#include "engine/component.h"

namespace game {

class rotation_waypoint : public engine::component {
public:
    // A destroyed marker leaves the manager's list, so the list never holds a dead transform.
    void on_destroy() override;
};

}  // namespace game
