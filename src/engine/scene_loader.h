#pragma once
// Building object hierarchies from scene and template descriptions (JSON), and printing live
// scenes back as JSON. Used by the runtime (scene loads), templates (instantiate) and tools.
//
// An object description:
//   { "name": "probe", "tag": "MainCamera", "layer": 8, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0] (Euler) or [x, y, z, w], "scale": [1, 1, 1],
//     "components": [ { "type": "camera", "enabled": true, "field_of_view": 60 } ],
//     "children": [ ... ] }
// or an instance of a template, whose keys override the template's:
//   { "template": "things/polyp", "name": "polyp_03", "position": [1, 0, 14],
//     "components": [ { "type": "polyp", "m_health": 3 } ] }   (merged by component type)
// A scene: { "objects": [ ...object descriptions... ] }.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class game_object;
class prefab;
using json = nlohmann::ordered_json;

// A scene made by code (stage layouts expanded from compact data) registers one of these as
// resource "scenes/<name>"; it wins over a file of the same name.
struct scene_source {
    json doc;
};

namespace scene_loader {

struct document {
    json doc;
    std::string label;  // for messages: "resources/scenes/NAME.json" or "scenes/NAME (generated)"
};
// The description of scene `name`; nullopt when there is none; a document with doc = null and
// the parse error in `label` when the file is not valid JSON.
std::optional<document> load_scene_document(std::string_view name);

// Builds every root of a scene description, detached. False with a message naming the file and
// the object on any error (unknown component, field, reference or resource).
bool build_scene_objects(const json& doc, std::string_view label,
                         std::vector<std::unique_ptr<game_object>>& roots, std::string& error);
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

// The description of a live object (every registered field), as a template would hold it.
json describe_object(const game_object& o);
// The dump of one object: path, flags, poses and components with every field.
json dump_object(const game_object& o);

}  // namespace scene_loader
}  // namespace engine
