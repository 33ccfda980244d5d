#pragma once
// particle_emission_controller: sits on a particle system whose output the tools switch on and
// off. When the scene starts it takes the authored rate and silences the system (which keeps
// playing); a multiplier then scales the authored rate. A repeated request for the current
// multiplier does nothing.
#include "engine/component.h"

namespace engine {
class particle_system;
}

namespace game {

class particle_emission_controller : public engine::component {
public:
    float m_emission_rate = 0.0f;       // particles per second, authored (read at start)
    float m_emission_rate_mult = 0.0f;  // current multiplier
    engine::particle_system* m_ps = nullptr;

    void awake() override;
    void start() override;

    void set_emission_rate_mult(float _value);
    bool is_emission_rate_mult_1() const;
};

}  // namespace game
