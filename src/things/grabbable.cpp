/*
 * Lets a loose body flush or settle and a fixed, unheld one ride the wall; the kinematic flag
 * picks the branch, so freezing in on_dynamic_update starts the ride.
 */
#include "things/grabbable.h"

#include "engine/physics.h"
#include "engine/random.h"
#include "engine/registry.h"

namespace game {

namespace {
engine::component_registrar<grabbable> s_reg{"grabbable", 0};
}  // namespace

void grabbable::awake() {
    thing::awake();
    m_hp = engine::random::range(1.0f, 3.0f);
}

void grabbable::fixed_update() {
    if (!m_rigidbody) return;
    if (!m_rigidbody->is_kinematic()) {
        if (m_is_flushing) on_flush_update();
        else on_dynamic_update();
    } else if (!m_is_grabbed) {
        move_with_colon();
    }
}

}  // namespace game
