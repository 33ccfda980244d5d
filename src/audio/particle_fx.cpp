/*
 * Builds the particle table in awake, after the base class's awake. One helper turns a name under
 * "particles/" into a prefab; a second builds on it and instantiates that prefab at once.
 */
#include "audio/particle_fx.h"

#include <string>

#include "audio/asset_table_order.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<particle_fx> s_reg{"particle_fx", c_asset_table_order};
}  // namespace

std::shared_ptr<engine::prefab> particle_fx::load(std::string_view _filename) {
    return engine::prefab::load("particles/" + std::string(_filename));
}

// The prefab reference held here ends with the call; the table keeps a plain pointer that does not
// own the instance.
engine::game_object* particle_fx::load_and_clone(std::string_view _filename) {
    auto p = load(_filename);
    engine::game_object* clone = p ? engine::instantiate(*p) : nullptr;
    // The table makes it again whenever the scene loads: dumps leave it out.
    if (clone) clone->set_saved(false);
    // A missing prefab comes back as null, so users of a clone entry must test it first.
    return clone;
}

void particle_fx::awake() {
    generic_singleton::awake();
    m_blood_fountain = load("blood_fountain");
    m_blood_explosion = load("blood_explosion");
    m_fatberg_explosion = load("fatberg_explosion");
    m_cream_explosion = load("cream_explosion");
    m_cutter_blood_clone = load_and_clone("cutter_blood");
    m_cutter_fatberg_clone = load_and_clone("cutter_fatberg");
    m_cutter_cream_clone = load_and_clone("cutter_cream");
    m_laser_smoke_clone = load_and_clone("laser_smoke");
    m_laser_spark_clone = load_and_clone("laser_spark");
    m_flusher_splash_clone = load_and_clone("flusher_splash");
    m_smoke_explosion_clone = load_and_clone("smoke_explosion");
}

}  // namespace game
