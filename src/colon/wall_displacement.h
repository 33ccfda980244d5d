#pragma once
// The wall displacement: how a rest point on the colon wall moves with the breathing and the
// grabber's pull. The colon applies it to every vertex of its mesh each physics step, and every
// object fixed to the wall (things, blood fountains, splats) applies it to its own rest point,
// so both move together.
#include <cmath>

#include "core/help_lib_constants.h"
#include "engine/math.h"

namespace game {

// What the wall does at one moment: the breathing phase, the pull and its elastic factor.
struct wall_motion {
    float m_time = 0.0f;                   // game time x c_colon_pulsate_speed
    engine::vec3 m_grab_vector{0.0f};      // the colon's m_grab_vector
    float m_elastic = 0.0f;                // the colon's elastic curve at m_grab_elastic
};

// How strongly a point `_distance` from the grab anchor follows the pull: smoothstep over the
// 3-unit grab radius, 1 at the anchor, 0 from 3 units on.
inline float wall_grab_weight(float _distance) {
    const float s = engine::math::clamp01(1.0f - _distance / 3.0f);
    return 3.0f * s * s - 2.0f * s * s * s;
}
inline float wall_grab_weight(const engine::vec3& _rest, const engine::vec3& _anchor) {
    return wall_grab_weight(glm::length(_rest - _anchor));
}

// The displaced position of rest point `_rest` whose grab weight is `_w`.
inline engine::vec3 wall_displace(const engine::vec3& _rest, float _w, const wall_motion& _m) {
    constexpr float a = help_lib::c_colon_pulsate_mult;
    const float t = _m.m_time;
    const float pull = _w * _m.m_elastic;
    // The y offset takes its phase from z and the z offset from y.
    return {_rest.x + a * 0.035f * std::sin(1.5f * t + _rest.x) + _m.m_grab_vector.x * pull,
            _rest.y + a * 0.025f * std::sin(1.75f * t + _rest.z) + _m.m_grab_vector.y * pull,
            _rest.z + a * 0.025f * std::sin(1.25f * t + _rest.y) + _m.m_grab_vector.z * pull};
}

}  // namespace game
