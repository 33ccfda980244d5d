/*
 * Sets a polyp's health from its local x scale, so 0.5 gives 1.5, and runs flushing or settling
 * only while its body is dynamic.
 */
#include "things/polyp.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<polyp> s_reg{"polyp", 0};
}  // namespace

void polyp::awake() {
    thing::awake();
    m_hp = get_transform().local_scale().x * 3.0f;
}

void polyp::fixed_update() {
    if (!m_rigidbody || m_rigidbody->is_kinematic()) return;
    if (m_is_flushing) on_flush_update();
    else on_dynamic_update();
}

}  // namespace game
