#pragma once
// Scene data: from text to detached object hierarchies, and the one writer that prints live
// objects back in the same format. The runtime only attaches what is built here; templates
// (instantiate) and copies of live objects go through the same builder and writer.
//
// An object description:
//   { "name": "probe", "tag": "MainCamera", "layer": 8, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0] (Euler) or [x, y, z, w], "scale": [1, 1, 1],
//     "components": [ { "type": "camera", "enabled": true, "field_of_view": 60 } ],
//     "children": [ ... ] }
// The pose is local (relative to the parent). A dump adds a read-only block that loading ignores:
//     "world": { "path": "/probe", "position": [...], "rotation": [x, y, z, w], "scale": [...],
//                "active_in_hierarchy": true }
// or an instance of a template, whose keys override the template's:
//   { "template": "things/polyp", "name": "polyp_03", "position": [1, 0, 14],
//     "components": [ { "type": "rigidbody", "mass": 2 } ] }   (merged by component type)
// A scene: { "objects": [ ...object descriptions... ] }; a dumped scene also names itself
// ("name", "build_index"), which loading ignores, so a dump loads back as the scene it shows.
// docs/scene_data.md describes the format, the key dialect and the overrides.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class game_object;
class prefab;
class scene;
using json = nlohmann::ordered_json;

// A scene made by code (stage layouts expanded from compact data) registers one of these as
// resource "scenes/<name>"; it wins over a file of the same name.
struct scene_source {
    json doc;
};

namespace scene_loader {

// ---- from text to detached roots
// Builds every root of scene `name` (a generated scene_source, else resources/scenes/NAME.json),
// detached. False with a message naming the file and the object on any error (missing scene,
// invalid JSON, unknown component, field, reference or resource).
bool build_scene(std::string_view name, std::vector<std::unique_ptr<game_object>>& roots, std::string& error);
// The same from JSON text; `label` names it in messages.
bool build_scene_text(std::string_view text, std::string_view label,
                      std::vector<std::unique_ptr<game_object>>& roots, std::string& error);
// The same from a parsed scene description.
bool build_scene_objects(const json& doc, std::string_view label,
                         std::vector<std::unique_ptr<game_object>>& roots, std::string& error);
// Starts making, on worker threads, the code-made resources that scene `name` (or a parsed
// description) names in its objects and in the templates they instance, where their types
// allow it (generators made on any thread); build_scene does it itself before it builds.
void prefetch_scene(std::string_view name);
void prefetch_objects(const json& doc);
// Builds one object description (a template's) detached, with relative references resolved
// from its root.
std::unique_ptr<game_object> build_object(const json& desc, std::string_view label, std::string& error);

// A reference as it is written in dumps and copies: "/root/child", or relative to the copy root
// while one is set (see copy_scope).
std::string reference_path(const game_object& o);
struct copy_scope {
    explicit copy_scope(const game_object* root);
    ~copy_scope();
    const game_object* previous;
};

// ---- the one writer
// A live object in the load format: flags, local pose, every component with every registered
// field, and its children (objects and components being destroyed are left out). With
// `with_world` it carries the read-only "world" block of a dump.
json write_object(const game_object& o, bool with_world);
// A loaded scene as a dump shows it: its name, build index and objects (with world blocks).
json write_scene(const scene& s);

}  // namespace scene_loader
}  // namespace engine
