#pragma once
// Shared by the physics files (not for the game): the project-wide physics settings and the
// layer helpers. No backend types here.
#include <cstdint>

#include "engine/math.h"

namespace engine::physics_detail {

// Project-wide settings: the layer collision matrix and gravity. They outlive worlds and scenes;
// a world re-reads them when the version moves.
struct physics_settings_state {
    uint32_t m_matrix[32] = {};
    vec3 m_gravity{0.0f, -9.81f, 0.0f};
    uint64_t m_version = 1;
    physics_settings_state() { reset(); }
    void reset() {
        for (auto& m : m_matrix) m = 0xffffffffu;
        m_gravity = vec3(0.0f, -9.81f, 0.0f);
        ++m_version;
    }
};
physics_settings_state& settings();

inline bool valid_layer(int l) { return l >= 0 && l < 32; }
inline uint32_t layer_bit(int l) { return valid_layer(l) ? (1u << l) : 0u; }

}  // namespace engine::physics_detail
