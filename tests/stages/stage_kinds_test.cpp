// Every kind of thing turns up somewhere in the game's fifteen stages.
//
// How a kind counts: a stage holds it when its expanded scene places an object from the kind's
// template ("things/<kind>"), or when, once the stage has started, a thing of that kind exists
// in the loaded scenes, active or not. The second way counts what the game itself makes from
// what a stage holds: the colon the stage builds, the fountains placed from
// "particles/blood_fountain", and the clones things prepare at start and show only when they
// die or are plucked (a polyp's gibs, a tick's gibs, an egg sack's larvae, the fountains of
// things that bleed, the generic gibs of an ear or a tubby). A template that carries no thing
// class (the monster's, whose behaviour its stage adds) counts by its name. Splats are stains,
// not a kind, and do not count.
//
// Until every stage file exists this reports the kinds still missing and checks only that the
// stages there load; with all fifteen it fails on any kind no stage holds.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/stages/stage_layout.h"
#include "core/help_lib_rules.h"
#include "core/thing_type.h"
#include "test_support.h"
#include "things/thing.h"

using namespace engine;
using content::stages::json;

namespace {

class StageKinds : public test_support::headless_test {};

// The tables a stage's things read their gib, splat and fountain templates from, as the base
// scene holds them.
constexpr const char* c_asset_tables = R"({ "objects": [ { "name": "asset_tables", "components": [
    { "type": "sound_clips" }, { "type": "particle_fx" }, { "type": "gameplay_gameobjects" },
    { "type": "gameplay_physics_materials" } ] } ] })";

std::vector<std::string> stage_names() {
    std::vector<std::string> out;
    for (int level = 1; level <= 5; ++level)
        for (int stage = 1; stage <= 3; ++stage)
            out.push_back("level_" + std::to_string(level) + "_" + std::to_string(stage) + "_scene");
    return out;
}

std::string stage_path(const std::string& _name) {
    return std::string(PERISTALSIS_SOURCE_RESOURCES) + "/scenes/" + _name + ".json";
}

// Kinds placed from their templates in the expanded scene.
void placed_kinds(const json& _objects, std::set<game::thing_type>& _kinds) {
    const std::string prefix = "things/";
    for (const json& o : _objects) {
        const std::string t = o.value("template", "");
        if (t.rfind(prefix, 0) == 0) {
            const game::thing_type k = game::help_lib::get_thing_type_from_string(t.substr(prefix.size()));
            if (k != game::thing_type::none) _kinds.insert(k);
        }
        if (o.contains("children")) placed_kinds(o["children"], _kinds);
    }
}

TEST_F(StageKinds, EveryKindOfThingTurnsUpInSomeStage) {
    std::set<game::thing_type> kinds;
    std::vector<std::string> missing_stages;
    for (const std::string& name : stage_names()) {
        if (!std::filesystem::exists(stage_path(name))) {
            missing_stages.push_back(name);
            continue;
        }
        std::ifstream in(stage_path(name));
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        const json expanded = content::stages::expand_stage(json::parse(text.str()), name, error);
        ASSERT_FALSE(expanded.is_null()) << name << ": " << error;
        placed_kinds(expanded["objects"], kinds);

        scene* s = rt().load_scene_now(name, load_mode::single);
        ASSERT_NE(s, nullptr) << name << ": " << rt().last_load_error();
        load_json("asset_tables", c_asset_tables);
        frames(2);
        size_t things = 0;
        for (int i = 0; i < rt().scene_count(); ++i)
            for (const auto& root : rt().get_scene_at(i).roots())
                for (game::thing* t : root->get_components_in_children<game::thing>(true)) {
                    kinds.insert(t->m_thing_type);
                    ++things;
                }
        EXPECT_GT(things, 10u) << name << " holds almost nothing";
    }

    std::vector<std::string> missing_kinds;
    for (const game::thing_kind& k : game::c_thing_kinds)
        if (!kinds.count(k.m_type)) missing_kinds.emplace_back(k.m_name);
    std::string list;
    for (const std::string& k : missing_kinds) list += " " + k;
    if (!missing_stages.empty()) {
        std::cout << missing_stages.size() << " stage files not made yet; kinds no stage holds so far:" << list
                  << "\n";
        return;
    }
    EXPECT_TRUE(missing_kinds.empty()) << "kinds no stage holds:" << list;
}

}  // namespace
