#pragma once
// transition_ui_trigger: a trigger volume of a stage that closes the transition overlay's bars
// while something is inside it (the probe is the only body that reaches these volumes). On
// creation it moves its object to the tutorial-trigger layer and makes its collider a trigger.
#include "engine/component.h"

namespace game {

class transition_ui_trigger : public engine::component {
public:
    void awake() override;
    void on_trigger_enter(engine::collider& _other) override;
    void on_trigger_exit(engine::collider& _other) override;
};

}  // namespace game
