#include "creatures/scallop_trigger.h"

#include "audio/audio_controller.h"
#include "creatures/creature_anim.h"
#include "engine/clock.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "things/thing.h"

namespace game {

namespace {
engine::component_registrar<scallop_trigger> s_reg{"scallop_trigger", 0, [](engine::fields<scallop_trigger>& f) {
    f.field("m_scallop_tr", &scallop_trigger::m_scallop_tr);
    f.field("m_target_tr", &scallop_trigger::m_target_tr);
    f.field("m_scallop_top", &scallop_trigger::m_scallop_top);
    f.field("m_pearl_particles", &scallop_trigger::m_pearl_particles);
}};
}  // namespace

void scallop_trigger::awake() {
    m_state = c_closed;
    m_audio_controller = object().get_component<audio_controller>();
}

void scallop_trigger::start() {
    if (m_scallop_tr) m_start_rot = m_scallop_tr->rotation();
    if (m_target_tr) m_target_rot = m_target_tr->rotation();
    m_audio_triggered = false;
    if (m_scallop_tr) m_hinge_pivot = m_scallop_tr->position();
    if (m_scallop_top) m_top_rest = m_scallop_top->m_start_position;
}

void scallop_trigger::on_trigger_enter(engine::collider&) {
    if (m_state != c_closed) return;
    m_state = c_opening;
    m_start_time = engine::clock::time();
    if (m_audio_controller) m_audio_controller->play(0.0f);
    if (m_pearl_particles) m_pearl_particles->play();
}

void scallop_trigger::fixed_update() {
    if (m_state != c_opening) return;
    const float t = engine::math::clamp01((engine::clock::time() - m_start_time) / c_open_time);
    const engine::quat turned = creature_anim::lerp_unclamped(m_start_rot, m_target_rot, t);
    if (m_scallop_tr) m_scallop_tr->set_rotation(turned);
    // The wall sway goes on around where the opening has carried the top's rest point. Taken
    // from the rest point rather than from where the top is shown, so that the sway of one
    // step is not added to the next.
    if (m_scallop_top)
        m_scallop_top->m_start_position =
            m_hinge_pivot + (turned * glm::inverse(m_start_rot)) * (m_top_rest - m_hinge_pivot);
    if (engine::math::approximately(t, 1.0f)) m_state = c_open;
}

}  // namespace game
