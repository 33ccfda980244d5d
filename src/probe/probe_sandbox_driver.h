#pragma once
// Drives the probe camera in scenes without a level controller (the sandbox colon): each frame
// the camera's input and look, each physics step its velocity, as the level controller does in
// its play state.
#include "engine/component.h"

namespace game {

class probe_sandbox_driver : public engine::component {
public:
    void update() override;
    void fixed_update() override;
};

}  // namespace game
