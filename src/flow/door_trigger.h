#pragma once
// door_trigger: the volume before a door. The first collider to enter it opens the scene's
// door, and the trigger then switches itself off, so it fires once.
#include "engine/component.h"

namespace game {

class door;

class door_trigger : public engine::component {
public:
    // The scene's one door, found on creation.
    door* m_door = nullptr;

    void awake() override;
    void on_trigger_enter(engine::collider& _other) override;
};

}  // namespace game
