#pragma once
// gameplay_physics_materials: the two surface materials things get when they come loose, from
// "physics_materials/".
#include <memory>

#include "core/generic_singleton.h"
#include "engine/physics.h"

namespace game {

class gameplay_physics_materials : public generic_singleton<gameplay_physics_materials> {
public:
    // Given to a thing's colliders when it is plucked or released.
    std::shared_ptr<engine::physics_material> m_debris;
    // Given when it starts being flushed away.
    std::shared_ptr<engine::physics_material> m_flush;

    void awake() override;
};

}  // namespace game
