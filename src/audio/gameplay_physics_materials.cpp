/*
 * Loads the debris and flush surface materials into the scene's table when it awakes, after the
 * base class's awake, and holds each of them by shared pointer.
 */
#include "audio/gameplay_physics_materials.h"

#include "audio/asset_table_order.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace game {

namespace {
engine::component_registrar<gameplay_physics_materials> s_reg{"gameplay_physics_materials", c_asset_table_order};
}  // namespace

void gameplay_physics_materials::awake() {
    generic_singleton::awake();
    m_debris = engine::resources::load<engine::physics_material>("physics_materials/debris_phys_mat");
    m_flush = engine::resources::load<engine::physics_material>("physics_materials/flush_phys_mat");
}

}  // namespace game
