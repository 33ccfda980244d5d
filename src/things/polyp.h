#pragma once
// polyp: a fleshy growth on the wall. Its health grows with its size (local x scale × 3). A
// fixed polyp is not moved by its own step (it sits still on the wall); once torn loose it
// settles, or is flushed, like any loose thing.
#include "things/thing.h"

namespace game {

class polyp : public thing {
public:
    void awake() override;
    void fixed_update() override;
};

}  // namespace game
