#include "content/models/model_catalogue.h"

#include <algorithm>

#include "content/models/model_builders.h"
#include "core/thing_type.h"

namespace content::models {

namespace {

// The model of every kind that has one (the kind table's model column), in value order: each is
// made by the builder of the kind's own name.
#define CONTENT_MODEL_own_model(name, value) {value, {#name, model_role::thing, [] { return make_##name(); }}},
#define CONTENT_MODEL_no_model(name, value)
#define CONTENT_MODEL_OF_KIND(name, value, rules, layer, splats, model, tmpl) CONTENT_MODEL_##model(name, value)

std::vector<model_entry> thing_models() {
    std::vector<std::pair<int, model_entry>> by_value = {GAME_THING_KINDS(CONTENT_MODEL_OF_KIND)};
    std::sort(by_value.begin(), by_value.end(), [](const auto& _a, const auto& _b) { return _a.first < _b.first; });
    std::vector<model_entry> out;
    for (auto& [value, entry] : by_value) out.push_back(std::move(entry));
    return out;
}

#undef CONTENT_MODEL_OF_KIND
#undef CONTENT_MODEL_no_model
#undef CONTENT_MODEL_own_model

std::vector<model_entry> build_catalogue() {
    using r = model_role;
    std::vector<model_entry> list = thing_models();
    const std::vector<model_entry> others = {
        // Moving parts hung on child objects by the templates.
        {"door_leaf", r::part, make_door_leaf},
        {"scallop_top", r::part, make_scallop_top},
        {"funny_eye", r::part, make_funny_eye},
        // The tools in front of the lens and their moving parts.
        {"cutter_arm", r::part, make_cutter_arm},
        {"cutter_blade", r::part, make_cutter_blade},
        {"cutter_bolt", r::part, make_cutter_bolt},
        {"scanner_head", r::part, make_scanner_head},
        {"scanner_spinner_0", r::part, [] { return make_scanner_spinner(0); }},
        {"scanner_spinner_1", r::part, [] { return make_scanner_spinner(1); }},
        {"scanner_spinner_2", r::part, [] { return make_scanner_spinner(2); }},
        {"scanner_light_cone", r::part, make_scanner_light_cone},
        // The scan result card's models of the wall and of a wound fountain.
        {"scan_card_colon", r::part, make_scan_card_colon},
        {"scan_card_blood_fountain", r::part, make_scan_card_blood_fountain},
        {"grabber_arm", r::part, make_grabber_arm},
        {"grabber_upper_jaw", r::part, [] { return make_grabber_jaw(true); }},
        {"grabber_lower_jaw", r::part, [] { return make_grabber_jaw(false); }},
        {"laser_emitter", r::part, make_laser_emitter},
        {"flusher_nozzle", r::part, make_flusher_nozzle},
        // The single gibs the asset tables name.
        {"louse_gib_0", r::gib, make_louse_gib},
        {"tick_gib_0", r::gib, make_tick_gib},
        {"egg_larvae_0", r::gib, make_egg_larvae},
    };
    list.insert(list.end(), others.begin(), others.end());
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
