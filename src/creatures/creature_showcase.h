#pragma once
// creature_showcase: drives the creatures' showcase scene, where the living things are looked
// at in the game's own picture: it opens the scallops it names at once and bursts the things it
// names after a delay, as the tools would. It can also take the camera from view to view: from
// each entry of m_view_times on, the camera stands where the view of the same index stands.
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class transform;
}

namespace game {

class scallop_trigger;
class thing;

class creature_showcase : public engine::component {
public:
    // ---- scene data
    std::vector<scallop_trigger*> m_scallops;  // opened when the scene starts
    std::vector<thing*> m_burst;               // burst after m_burst_delay
    float m_burst_delay = 1.0f;
    engine::transform* m_camera = nullptr;
    std::vector<engine::transform*> m_views;
    std::vector<float> m_view_times;  // game time each view is taken from

    void start() override;
    void update() override;

private:
    engine::routine burst_later(float _delay);
};

}  // namespace game
