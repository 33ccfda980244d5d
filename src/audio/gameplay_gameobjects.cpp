/*
 * Fills the scene's table of gib and splat templates when the component awakes: the base class's
 * awake runs first, then prefabs are loaded by name from "gameobjects/", singly or in numbered
 * sets of three.
 */
#include "audio/gameplay_gameobjects.h"

#include <string>

#include "audio/asset_table_order.h"
#include "engine/registry.h"

namespace game {

namespace {
engine::component_registrar<gameplay_gameobjects> s_reg{"gameplay_gameobjects", c_asset_table_order};

// The index goes straight after the stem, so "polyp_gib_" gives "polyp_gib_0" to "polyp_gib_2"; a
// stem must bring its own trailing underscore.
void load_three(std::array<gameplay_gameobjects::templ, 3>& _out, const std::string& _stem) {
    for (size_t i = 0; i < 3; ++i) _out[i] = engine::prefab::load("gameobjects/" + _stem + std::to_string(i));
}
}  // namespace

gameplay_gameobjects::templ gameplay_gameobjects::load(std::string_view _filename) {
    return engine::prefab::load("gameobjects/" + std::string(_filename));
}

void gameplay_gameobjects::awake() {
    generic_singleton::awake();
    load_three(m_polyp_gibs, "polyp_gib_");
    load_three(m_fatberg_gibs, "fatberg_gib_");
    load_three(m_bloody_generic_gibs, "bloody_generic_gib_");
    load_three(m_unbloody_generic_gibs, "generic_gib_");
    // The tick gib and the larvae come before the louse gib.
    m_tick_gib = load("tick_gib_0");
    m_egg_larvae = load("egg_larvae_0");
    m_louse_gib = load("louse_gib_0");
    load_three(m_blood_splats, "blood_splat_");
    load_three(m_cream_splats, "cream_splat_");
}

}  // namespace game
