#pragma once
// instancer_base: something prepared out of sight that a bite of the pursuer reveals by
// calling show() (found by scene-object name).
#include "engine/component.h"

namespace game {

class instancer_base : public engine::component {
public:
    virtual void show() = 0;

protected:
    instancer_base() = default;
};

}  // namespace game
