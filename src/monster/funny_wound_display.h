#pragma once
// funny_wound_display: how the final monster shows its wounds, since there is no bar for them.
// Each weak zone reddens as its seconds run out (an eye also swells and throbs in its socket
// while it is being hurt), goes white again when a destroyed zone heals it, and a destroyed
// face stays raw; once only the kill is left the whole face throbs faster and faster.
#include "engine/component.h"

namespace engine {
class mesh_renderer;
class transform;
}  // namespace engine

namespace game {

class funny_5_3;

class funny_wound_display : public engine::component {
public:
    // ---- found when the scene starts, on the monster's own model
    funny_5_3* m_funny = nullptr;
    engine::mesh_renderer* m_head = nullptr;       // "model"
    engine::mesh_renderer* m_jaw = nullptr;        // "model/jaw/mesh"
    engine::transform* m_left_eye = nullptr;       // "model/left_eye_jnt/eye"
    engine::transform* m_right_eye = nullptr;      // "model/right_eye_jnt/eye"

    void start() override;
    // After the animation, which keys the eyes afresh every frame.
    void late_update() override;

    // How far a zone's seconds have run out: 0 untouched .. 1 destroyed.
    static float wear(float _hp);
};

}  // namespace game
