#pragma once
// Shared by the physics files (not for the game): the project-wide physics settings and the
// layer helpers. No backend types here.
#include <cstdint>

#include "engine/math.h"

namespace engine {
struct mesh;
}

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

// A mesh collider's triangle tree takes a while for a big mesh (the colon's): a scene being
// built starts it on a thread of its own as soon as it reads the collider's mesh, and the
// collider takes it when its shape is first built, if its mesh and scale are still the same.
void start_mesh_tree(const mesh& _mesh, vec3 _scale);

inline bool valid_layer(int l) { return l >= 0 && l < 32; }
inline uint32_t layer_bit(int l) { return valid_layer(l) ? (1u << l) : 0u; }

}  // namespace engine::physics_detail
