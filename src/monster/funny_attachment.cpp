/*
 * Recomputes its object's whole pose from the target each frame, so no error builds up; without a
 * target the object stays where it is.
 */
#include "monster/funny_attachment.h"

#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<funny_attachment> s_reg{"funny_attachment", 0, [](engine::fields<funny_attachment>& f) {
    f.field("m_target", &funny_attachment::m_target);
    f.field("m_offset", &funny_attachment::m_offset);
    f.field("m_euler", &funny_attachment::m_euler);
}};
}  // namespace

void funny_attachment::late_update() {
    if (!m_target) return;
    engine::transform& t = get_transform();
    t.set_position(m_target->transform_point(m_offset));
    // In this order m_euler turns about the target's own axes, not the world's.
    t.set_rotation(m_target->rotation() * engine::math::euler(m_euler));
}

}  // namespace game
