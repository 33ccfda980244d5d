#pragma once
// ear_anim_controller: sets an ear swaying from a random point of its clip's length at its own
// slow pace.
#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class animation;
}

namespace game {

class ear_anim_controller : public engine::component {
public:
    engine::animation* m_anim = nullptr;  // on the same object, found on creation

    void awake() override;
    void start() override;

private:
    engine::routine play_start();
};

}  // namespace game
