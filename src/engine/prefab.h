#pragma once
// Templates (prefabs): descriptions of an object hierarchy, not live objects. A template is a
// JSON resource ("things/polyp") holding one object description; instantiating it builds a fresh
// hierarchy whose root is named after the template with the suffix "(Clone)".
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine {

class game_object;
class transform;

class prefab {
public:
    prefab(std::string path, nlohmann::ordered_json description);
    const std::string& path() const { return m_path; }
    const std::string& name() const { return m_name; }
    const nlohmann::ordered_json& description() const { return m_description; }

    // The template at resource path `path` (cached); null, with a logged error, when missing.
    static std::shared_ptr<prefab> load(std::string_view path);
    // The same, but a missing or broken template is null with nothing logged (a look ahead;
    // whoever loads it for real reports it).
    static std::shared_ptr<prefab> peek(std::string_view path);

private:
    std::string m_path;
    std::string m_name;
    nlohmann::ordered_json m_description;
};

// Builds a fresh copy of the template: under `parent` (a root of the active scene when null),
// at the given world pose. Null, with a logged error naming the template, when it fails.
game_object* instantiate(const prefab& p, transform* parent = nullptr);
game_object* instantiate(const prefab& p, const vec3& position, const quat& rotation,
                         transform* parent = nullptr);
// Deep copy of a live object (with components and their registered fields), "(Clone)" suffix.
game_object* instantiate(const game_object& original, transform* parent = nullptr);

}  // namespace engine
