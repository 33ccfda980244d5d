#pragma once
// grabbable: a thing the grabber can carry (and the base of the creatures built on it). Gibs
// are grabbables. Each physics step a loose body settles (or is flushed), a fixed one that is
// not held rides the wall.
#include "things/thing.h"

namespace game {

class grabbable : public thing {
public:
    void awake() override;  // hp: random 1..3
    void fixed_update() override;
};

}  // namespace game
