/*
 * Turns JSON object descriptions into live objects. The loader registered with the resource system
 * reads and parses a template's file, and load() and peek() fetch the template through that
 * system. Each instantiate() has scene_loader build a detached object, then hands it to
 * finish_instance(), which names it, poses it and attaches it. A live object is copied by the same
 * path, after being written out as a description first. Failures come back as null.
 */
#include "engine/prefab.h"

#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"

namespace engine {

namespace {
// "things/polyp" gives "polyp"; a path without a slash is returned whole.
std::string last_segment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Set while peeking: failures are left for the real load to report.
thread_local bool t_quiet = false;

std::shared_ptr<prefab> load_prefab_file(std::string_view path) {
    auto text = resources::load_text(path);
    // Missing text is not logged here: prefab::load() reports it when it gets null back.
    if (!text) return nullptr;
    try {
        auto doc = json_map::parse(*text);
        // A list or a bare number is valid JSON and parses without an exception, so the kind needs
        // its own test.
        if (!doc.is_object()) {
            if (t_quiet) return nullptr;
            log_error("template: resources/" + std::string(path) + ".json must hold one object description");
            return nullptr;
        }
        return std::make_shared<prefab>(std::string(path), std::move(doc));
    } catch (const std::exception& e) {
        if (t_quiet) return nullptr;
        log_error("template: resources/" + std::string(path) + ".json: invalid JSON: " + e.what());
        return nullptr;
    }
}

// Constructing this static registers the loader, so no start-up code has to call it.
const resources::registrar s_prefab_loader{[] {
    resources::register_file_loader<prefab>([](std::string_view p) { return load_prefab_file(p); });
}};

game_object* finish_instance(std::unique_ptr<game_object> obj, const std::string& base_name, transform* parent,
                             const vec3* position, const quat* rotation) {
    obj->set_name(base_name + "(Clone)");
    // For use only until obj is moved into attach(); after that the returned pointer is the one to
    // use.
    game_object* raw = obj.get();
    // The pose is set before activation, so awake() sees where the copy stands.
    game_object* attached = nullptr;
    if (parent) {
        // Attach inactive-free: the world pose is applied relative to the parent after attaching.
        const bool was_active = raw->active_self();
        // A world pose can be turned into a local one only under the parent, so attaching comes
        // first. The object is kept inactive meanwhile, or it could wake at the wrong place.
        raw->set_active(false);
        attached = game_object::attach(std::move(obj), nullptr, &parent->object());
        if (position) attached->get_transform().set_position(*position);
        if (rotation) attached->get_transform().set_rotation(*rotation);
        // An object described as inactive stays inactive after the pose is set.
        attached->set_active(was_active);
    } else {
        // For a root the local and the world pose are the same, so the pose can be set before
        // attaching.
        if (position) raw->get_transform().set_local_position(*position);
        if (rotation) raw->get_transform().set_local_rotation(*rotation);
        attached = game_object::attach(std::move(obj), nullptr, nullptr);
    }
    return attached;
}
}  // namespace

prefab::prefab(std::string path, nlohmann::ordered_json description)
    : m_path(std::move(path)), m_description(std::move(description)) {
    m_name = last_segment(m_path);
}

std::shared_ptr<prefab> prefab::load(std::string_view path) {
    auto p = resources::load<prefab>(path);
    if (!p) log_error("template: no template \"" + std::string(path) + "\" in the resources");
    return p;
}

std::shared_ptr<prefab> prefab::peek(std::string_view path) {
    // The flag reaches load_prefab_file() around the resource system, and being thread-local it
    // does not silence loads on other threads.
    t_quiet = true;
    auto p = resources::load<prefab>(path);
    t_quiet = false;
    return p;
}

game_object* instantiate(const prefab& p, transform* parent) {
    std::string error;
    auto obj = scene_loader::build_object(p.description(), "resources/" + p.path() + ".json", error);
    if (!obj) {
        log_error("template: " + error);
        return nullptr;
    }
    // Null pose pointers leave the pose that the description gave.
    return finish_instance(std::move(obj), p.name(), parent, nullptr, nullptr);
}

game_object* instantiate(const prefab& p, const vec3& position, const quat& rotation, transform* parent) {
    std::string error;
    auto obj = scene_loader::build_object(p.description(), "resources/" + p.path() + ".json", error);
    if (!obj) {
        log_error("template: " + error);
        return nullptr;
    }
    return finish_instance(std::move(obj), p.name(), parent, &position, &rotation);
}

game_object* instantiate(const game_object& original, transform* parent) {
    nlohmann::ordered_json desc;
    {
        scene_loader::copy_scope scope(&original);
        desc = scene_loader::write_object(original, false);
    }
    std::string error;
    auto obj = scene_loader::build_object(desc, "copy of " + original.path(), error);
    if (!obj) {
        log_error("instantiate: " + error);
        return nullptr;
    }
    // Without a parent the copy stands where the original stands; under a parent it keeps the
    // original's local pose.
    if (parent) return finish_instance(std::move(obj), original.name(), parent, nullptr, nullptr);
    // The copy becomes a root even when the original has a parent, so its local pose alone would
    // misplace it. With the original at local x 1 under an unrotated, unscaled parent at x 10, the
    // copy stands at x 11.
    const vec3 pos = original.get_transform().position();
    const quat rot = original.get_transform().rotation();
    return finish_instance(std::move(obj), original.name(), nullptr, &pos, &rot);
}

}  // namespace engine
