/*
 * Scales a particle system's emission between silence and its authored rate. Order matters: awake
 * finds the system, start saves its rate, and later multipliers apply to that saved rate.
 */
#include "audio/particle_emission_controller.h"

#include "engine/math.h"
#include "engine/registry.h"
#include "engine/render.h"

namespace game {

namespace {
engine::component_registrar<particle_emission_controller> s_reg{"particle_emission_controller", 0};
}  // namespace

void particle_emission_controller::awake() { m_ps = object().get_component<engine::particle_system>(); }

void particle_emission_controller::start() {
    if (!m_ps) return;
    // Saved before the rate is zeroed; read afterwards it would be 0, and no multiplier could
    // bring the particles back.
    m_emission_rate = m_ps->emission_rate();
    m_ps->set_emission_rate(0.0f);
    m_emission_rate_mult = 0.0f;
    m_ps->play();
}

void particle_emission_controller::set_emission_rate_mult(float _value) {
    if (engine::math::approximately(_value, m_emission_rate_mult)) return;
    // An authored rate of 40 with a multiplier of 0.5 emits 20 per second.
    if (m_ps) m_ps->set_emission_rate(m_emission_rate * _value);
    m_emission_rate_mult = _value;
}

bool particle_emission_controller::is_emission_rate_mult_1() const {
    return engine::math::approximately(m_emission_rate_mult, 1.0f);
}

}  // namespace game
