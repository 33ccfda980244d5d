#pragma once
// A marker for level editing: a translucent box of its scale in the colour `m_col`. Nothing in
// the game reads it; it only keeps the field so scenes carry it.
#include "engine/component.h"
#include "engine/math.h"

namespace game {

class translation_waypoint : public engine::component {
public:
    engine::color m_col{1.0f, 1.0f, 1.0f, 0.25f};
};

}  // namespace game
