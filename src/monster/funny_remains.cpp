/*
 * Sets the remains loose as they wake and moves on to the next level when they have been flushed.
 */
#include "monster/funny_remains.h"

#include "creatures/stage_end.h"
#include "engine/physics.h"
#include "engine/registry.h"

namespace game {

namespace {
engine::component_registrar<funny_remains> s_reg{"funny_remains", 0};
}  // namespace

void funny_remains::awake() {
    grabbable::awake();
    m_is_plucked = true;
    if (m_rigidbody) m_rigidbody->set_kinematic(false);
}

void funny_remains::on_flush_completion() {
    thing::on_flush_completion();
    // A repeated completion must not ask for the next level twice.
    if (m_ended) return;
    m_ended = true;
    stage_end::fade_out_to_next_level();
}

}  // namespace game
