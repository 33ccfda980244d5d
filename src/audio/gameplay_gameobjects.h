#pragma once
// gameplay_gameobjects: the scene's gib and splat templates, from "gameobjects/". The template
// names fix the kinds of their clones ("polyp_gib_0" clones are polyp_gib things). A missing
// template leaves its entry empty.
#include <array>
#include <memory>
#include <string_view>

#include "core/generic_singleton.h"
#include "core/help_lib_rules.h"
#include "engine/prefab.h"

namespace game {

class gameplay_gameobjects : public generic_singleton<gameplay_gameobjects> {
public:
    using templ = std::shared_ptr<engine::prefab>;
    std::array<templ, 3> m_polyp_gibs;
    std::array<templ, 3> m_fatberg_gibs;
    std::array<templ, 3> m_bloody_generic_gibs;
    std::array<templ, 3> m_unbloody_generic_gibs;
    templ m_louse_gib;
    templ m_tick_gib;
    templ m_egg_larvae;
    std::array<templ, 3> m_blood_splats;
    std::array<templ, 3> m_cream_splats;

    void awake() override;

private:
    static templ load(std::string_view _filename);
};

namespace help_lib {
// The scene's gib and splat template table, or null.
inline gameplay_gameobjects* get_gameplay_gameobjects() { return gameplay_gameobjects::get(); }
// The splat template list a kind scatters (the table must exist).
inline auto& get_splat_type(thing_type _type) { return get_splat_type<gameplay_gameobjects>(_type); }
}  // namespace help_lib

}  // namespace game
