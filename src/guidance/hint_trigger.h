#pragma once
// hint_trigger: where the first stage's hint chain begins. When the probe flies in, the trigger
// leaves play and the scan hint appears.
#include "engine/component.h"

namespace game {

class hint_trigger : public engine::component {
public:
    void awake() override;  // the body kinematic, the collider a trigger volume
    void on_trigger_enter(engine::collider& _other) override;
};

}  // namespace game
