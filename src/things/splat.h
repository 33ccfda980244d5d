#pragma once
// splat: a decal of blood or cream scattered on the wall around a thing when the scene starts.
// It hides at once (inactive, black: the splat shader shows black as nothing) and waits for the
// thing to burst; then it appears, near ones first (m_distance_weight × 0.5 s), stays 3..9 s,
// and fades in 20 one-second steps before it deactivates for good. It rides the wall meanwhile.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class material;
class transform;
}  // namespace engine

namespace game {

class splat : public engine::component {
public:
    // ---- scene data
    engine::color m_start_col = engine::color(0.5f, 0.0f, 0.0f, 1.0f);  // fully shown

    // ---- state
    engine::vec3 m_start_position{0.0f};  // rest point on the wall
    engine::transform* m_tr = nullptr;
    engine::material* m_material_copy = nullptr;
    float m_distance_weight = 0.0f;  // distance from the scatter origin / 6.5 (set when scattered)
    float m_timer = 0.0f;
    float m_t = 1.0f;
    int32_t m_state = 0;  // 0 waiting to appear, 1 shown and fading

    void awake() override;
    void start() override;
    void fixed_update() override;

    void move_with_colon();
};

}  // namespace game
