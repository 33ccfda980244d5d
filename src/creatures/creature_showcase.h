#pragma once
// creature_showcase: drives the creatures' showcase scene, where the living things are looked
// at in the game's own picture: it opens the scallops it names at once and bursts the things it
// names after a delay, as the tools would.
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"

namespace game {

class scallop_trigger;
class thing;

class creature_showcase : public engine::component {
public:
    // ---- scene data
    std::vector<scallop_trigger*> m_scallops;  // opened when the scene starts
    std::vector<thing*> m_burst;               // burst after m_burst_delay
    float m_burst_delay = 1.0f;

    void start() override;

private:
    engine::routine burst_later(float _delay);
};

}  // namespace game
