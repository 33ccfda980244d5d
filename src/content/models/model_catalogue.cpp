#include "content/models/model_catalogue.h"

#include <algorithm>

#include "content/models/model_builders.h"

namespace content::models {

namespace {

std::vector<model_entry> build_catalogue() {
    using r = model_role;
    std::vector<model_entry> list = {
        {"polyp", r::thing, make_polyp},
        {"steel_nail", r::thing, make_steel_nail},
        {"polyp_gib", r::thing, [] { return make_polyp_gib(0); }},
        {"barbed_wire", r::thing, make_barbed_wire},
        {"shaving", r::thing, make_shaving},
        {"battery", r::thing, make_battery},
        {"hook", r::thing, make_hook},
        {"razor", r::thing, make_razor},
        {"safety_pin", r::thing, make_safety_pin},
        {"shotgun_shell", r::thing, make_shotgun_shell},
        {"coin", r::thing, make_coin},
        {"thumb_tack", r::thing, make_thumb_tack},
        {"fatberg", r::thing, make_fatberg},
        {"chewing_gum", r::thing, make_chewing_gum},
        {"ring", r::thing, make_ring},
        {"fatberg_gib", r::thing, [] { return make_fatberg_gib(0); }},
        {"tick", r::thing, make_tick},
        {"tick_gib", r::thing, make_tick_gib},
        {"generic_gib", r::thing, [] { return make_generic_gib(0, false); }},
        {"worm", r::thing, make_worm},
        {"egg_sack", r::thing, make_egg_sack},
        {"egg_larvae", r::thing, make_egg_larvae},
        {"fish_bone", r::thing, make_fish_bone},
        {"worm_waste", r::thing, make_worm_waste},
        {"fish", r::thing, make_fish},
        {"louse", r::thing, make_louse},
        {"louse_gib", r::thing, make_louse_gib},
        {"toof", r::thing, make_toof},
        {"finger", r::thing, make_finger},
        {"ear", r::thing, make_ear},
        {"eye", r::thing, make_eye},
        {"peanut", r::thing, make_peanut},
        {"door", r::thing, make_door},
        {"fang", r::thing, make_fang},
        {"funny", r::thing, make_funny},
        {"sweetcorn", r::thing, make_sweetcorn},
        {"boiled_sweet", r::thing, make_boiled_sweet},
        {"dentures", r::thing, make_dentures},
        {"tusk", r::thing, make_tusk},
        {"scallop", r::thing, make_scallop},
        {"pearl", r::thing, make_pearl},
        {"tubby", r::thing, make_tubby},
        {"tubby_gib", r::thing, make_tubby_gib},
        // Moving parts hung on child objects by the templates.
        {"door_leaf", r::part, make_door_leaf},
        {"scallop_top", r::part, make_scallop_top},
        {"funny_eye", r::part, make_funny_eye},
        // The single gibs the asset tables name.
        {"louse_gib_0", r::gib, make_louse_gib},
        {"tick_gib_0", r::gib, make_tick_gib},
        {"egg_larvae_0", r::gib, make_egg_larvae},
    };
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        list.push_back({"polyp_gib_" + n, r::gib, [i] { return make_polyp_gib(i); }});
        list.push_back({"fatberg_gib_" + n, r::gib, [i] { return make_fatberg_gib(i); }});
        list.push_back({"bloody_generic_gib_" + n, r::gib, [i] { return make_generic_gib(i, true); }});
        list.push_back({"generic_gib_" + n, r::gib, [i] { return make_generic_gib(i, false); }});
    }
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        list.push_back({"blood_splat_" + n, r::splat, [i] { return make_splat(i, false); }});
        list.push_back({"cream_splat_" + n, r::splat, [i] { return make_splat(i, true); }});
    }
    return list;
}

}  // namespace

const std::vector<model_entry>& catalogue() {
    static const std::vector<model_entry> s_catalogue = build_catalogue();
    return s_catalogue;
}

const model_entry* find_model(std::string_view name) {
    for (const model_entry& e : catalogue())
        if (e.name == name) return &e;
    return nullptr;
}

std::shared_ptr<engine::mesh> make_model(std::string_view name) {
    const model_entry* e = find_model(name);
    if (!e) return nullptr;
    auto m = std::make_shared<engine::mesh>(e->build());
    finish(*m, e->name);
    return m;
}

const std::vector<assembly>& assemblies() {
    static const std::vector<assembly> s_assemblies = {
        // The leaf swings about its hinge on the frame's left post.
        {"door", {{"door_loc", "door_leaf", "", {-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}}},
        // The top valve closes over the bottom one; it opens by turning about x at the hinge.
        {"scallop", {{"scallop_top", "scallop_top", "", {0.0f, 0.004f, 0.0f}, {0.0f, 0.0f, 0.0f}}}},
        // The monster's eyes roll in their sockets.
        {"funny",
         {{"left_eye_jnt", "funny_eye", "", {-0.15f, 0.1f, 0.27f}, {0.0f, 0.0f, 0.0f}},
          {"right_eye_jnt", "funny_eye", "", {0.15f, 0.1f, 0.27f}, {0.0f, 0.0f, 0.0f}}}},
    };
    return s_assemblies;
}

const assembly* find_assembly(std::string_view model) {
    for (const assembly& a : assemblies())
        if (a.model == model) return &a;
    return nullptr;
}

}  // namespace content::models
