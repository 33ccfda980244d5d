#pragma once
// blood_fountain_instancer: a blood fountain and a blood burst prepared (inactive) half a second
// after the scene starts, at the instancer's place; show() reveals them and paints the wall.
// Instancers sit at the scene root: their local position is a world position.
#include <memory>

#include "engine/prefab.h"
#include "engine/routine.h"
#include "things/instancer_base.h"

namespace engine {
class game_object;
}

namespace game {

class blood_fountain_instancer : public instancer_base {
public:
    // ---- scene data
    std::shared_ptr<engine::prefab> m_blood_fountain_pf;  // the fountain to clone

    // ---- state (prepared 0.5 s after the scene starts)
    engine::game_object* m_clone = nullptr;
    engine::game_object* m_blood_explosion_clone = nullptr;

    // The one wait every instancer shares.
    static const engine::wait_seconds s_delay;

    void start() override;
    // Only after the preparation (0.5 s after the scene starts); may be called again: it
    // re-activates the same objects, repaints the spot and re-emits the burst.
    void show() override;

private:
    engine::routine prepare();
};

}  // namespace game
