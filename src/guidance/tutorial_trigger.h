#pragma once
// tutorial_trigger: a trigger volume in a teaching stage that shows one tutorial step (move,
// look, switch tool, use tool) when the probe first flies into it. Its step comes from its
// object's name ("tutorial_trigger_look" is step 1). It sits inactive until play begins; the
// level controller wakes every trigger through the tutorial manager, and each fires once.
#include <cstdint>

#include "engine/component.h"

namespace game {

class tutorial_trigger : public engine::component {
public:
    // 0 move, 1 look, 2 switch, 3 use; -1 when the object's name names no step.
    int32_t m_tut_index = -1;

    // The step from a name: "move", else "look", else "switch", else "use"; -1 otherwise.
    static int32_t step_from_name(const std::string& _name);

    void awake() override;  // the step; the body kinematic, the collider a trigger volume
    void start() override;  // deactivates itself until play begins
    void on_trigger_enter(engine::collider& _other) override;
};

}  // namespace game
