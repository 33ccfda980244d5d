#pragma once
// funny_trigger_base: a trigger volume of the monster's stages that fires once when anything
// enters it (on the tutorial-trigger layer, only the probe does), tells the subclass, and
// deactivates its own object.
#include "engine/component.h"

namespace game {

class funny_base;

class funny_trigger_base : public engine::component {
public:
    funny_base* m_funny = nullptr;  // the stage's one monster, found on creation

    // Puts the object on the tutorial-trigger layer and makes its collider a trigger volume.
    void awake() override;
    void start() override;
    void on_trigger_enter(engine::collider& _other) override;

protected:
    funny_trigger_base() = default;
    // What entering does.
    virtual void on_trigger_enter() = 0;
};

}  // namespace game
