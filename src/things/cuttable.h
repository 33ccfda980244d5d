#pragma once
// cuttable: a thing that stays on the wall until a tool wears it down (ears, eyes and the like).
// Each physics step it rides the wall, then runs on_fixed_update().
#include "things/thing.h"

namespace game {

class cuttable : public thing {
public:
    void awake() override;  // hp: random 1..1.5 for an eye, 1..2.75 for any other kind
    void fixed_update() override;
    virtual void on_fixed_update() {}
};

}  // namespace game
