#pragma once
// fang_instancer: a fang left in the wall by the pursuer's bite. Half a second after the scene
// starts it makes the fang (inactive) at its place; show() reveals it and reddens the wall
// round it. Instancers sit at the scene root: their local pose is a world pose.
#include <memory>

#include "engine/prefab.h"
#include "engine/routine.h"
#include "things/instancer_base.h"

namespace engine {
class game_object;
}

namespace game {

class fang_instancer : public instancer_base {
public:
    // ---- scene data
    std::shared_ptr<engine::prefab> m_fang_pf;  // the fang thing to clone

    // ---- state (prepared 0.5 s after the scene starts)
    engine::game_object* m_clone = nullptr;

    static constexpr float s_delay = 0.5f;

    void start() override;
    // Re-activates the same fang and repaints the same spot when called again.
    void show() override;

private:
    engine::routine prepare();
};

}  // namespace game
