#pragma once
// Scene objects and transforms.
//
// A scene object has a name, a tag, a layer (0..31), an active flag and a transform, owns its
// components and its children. Objects are created in a scene (or under a parent), found by name,
// by hierarchy path ("/3d_camera/hit_target": a leading "/" anchors at a root) and by component
// type. Destroying is deferred to the end of the frame. Lookups that find nothing return null.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class game_object;
class scene;
struct component_type;
template <class T>
const component_type& component_type_of();

// Position, rotation and scale of an object relative to its parent, and the world pose.
class transform {
public:
    // ---- local pose
    const vec3& local_position() const { return m_local_position; }
    const quat& local_rotation() const { return m_local_rotation; }
    const vec3& local_scale() const { return m_local_scale; }
    void set_local_position(const vec3& p);
    void set_local_rotation(const quat& q);
    void set_local_scale(const vec3& s);
    vec3 local_euler_angles() const;
    void set_local_euler_angles(const vec3& deg);

    // ---- world pose
    vec3 position() const;
    quat rotation() const;
    vec3 lossy_scale() const;
    void set_position(const vec3& p);
    void set_rotation(const quat& q);
    vec3 euler_angles() const;
    void set_euler_angles(const vec3& deg);
    void set_position_and_rotation(const vec3& p, const quat& q);
    const mat4& local_to_world() const;
    mat4 world_to_local() const;

    // ---- directions (world space)
    vec3 forward() const;
    vec3 right() const;
    vec3 up() const;
    void set_forward(const vec3& f);

    // ---- conversions
    vec3 transform_point(const vec3& p) const;
    vec3 inverse_transform_point(const vec3& p) const;
    vec3 transform_direction(const vec3& d) const;
    vec3 inverse_transform_direction(const vec3& d) const;

    // ---- moving
    void translate(const vec3& d, bool in_world = false);
    void rotate(const vec3& euler_deg, bool in_world = false);
    void look_at(const vec3& target, const vec3& world_up = {0, 1, 0});

    // ---- hierarchy
    transform* parent() const;
    // Moves this object under `p` (null: a root of its scene). With world_position_stays the
    // world pose is kept, otherwise the local pose is kept.
    void set_parent(transform* p, bool world_position_stays = true);
    transform& root();
    size_t child_count() const;
    transform& child(size_t i) const;
    // Descendant by relative path ("arm/jaw"); null when missing.
    transform* find(std::string_view path) const;
    bool is_child_of(const transform& other) const;  // self counts
    int sibling_index() const;

    game_object& object() const { return *m_object; }
    // Bumped each time the world pose of this object may have changed (physics uses it).
    uint64_t change_count() const { return m_change_count; }

private:
    friend class game_object;
    friend class runtime;
    void mark_dirty();
    game_object* m_object = nullptr;
    vec3 m_local_position{0.0f};
    quat m_local_rotation{1, 0, 0, 0};
    vec3 m_local_scale{1.0f};
    mutable mat4 m_world{1.0f};
    mutable bool m_world_dirty = true;
    uint64_t m_change_count = 0;
};

class game_object {
public:
    ~game_object();
    game_object(const game_object&) = delete;
    game_object& operator=(const game_object&) = delete;

    // ---- identity
    const std::string& name() const { return m_name; }
    void set_name(std::string n) { m_name = std::move(n); }
    const std::string& tag() const { return m_tag; }
    void set_tag(std::string t) { m_tag = std::move(t); }
    bool compare_tag(std::string_view t) const { return m_tag == t; }
    int layer() const { return m_layer; }
    void set_layer(int l);
    // "/parent/child" path from the root.
    std::string path() const;
    uint64_t id() const { return m_id; }

    // ---- dumps
    // Objects a component makes for itself at run time (shared effect instances, prepared
    // clones, helper objects) are rebuilt by that component when the scene loads again, so
    // dumps leave them out: a dump loads back without doubling them. Saved by default.
    bool saved() const { return m_saved; }
    void set_saved(bool _saved) { m_saved = _saved; }

    // ---- activation
    bool active_self() const { return m_active_self; }
    bool active_in_hierarchy() const { return m_active_in_hierarchy; }
    void set_active(bool a);

    // ---- transform and hierarchy
    transform& get_transform() { return m_transform; }
    const transform& get_transform() const { return m_transform; }
    game_object* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<game_object>>& children() const { return m_children; }
    scene* owner_scene() const { return m_scene; }
    bool destroy_pending() const { return m_destroy_pending; }

    // ---- components
    template <class T>
    T* add_component() {
        static_assert(std::is_base_of_v<component, T>);
        return static_cast<T*>(add_component_of(component_type_of<T>()));
    }
    component* add_component_of(const component_type& t);
    template <class T>
    T* get_component() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) out.push_back(t);
        return out;
    }
    // First T on this object or a descendant, depth first, this object first.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        T* found = nullptr;
        visit_depth_first([&](const game_object& o) {
            if (!include_inactive && !o.active_in_hierarchy()) return true;
            found = o.get_component<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        visit_depth_first([&](const game_object& o) {
            if (include_inactive || o.active_in_hierarchy())
                for (T* t : o.get_components<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // First T on this object or its nearest ancestor.
    template <class T>
    T* get_component_in_parent() const {
        for (const game_object* o = this; o; o = o->m_parent)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<component>>& components() const { return m_components; }

    // Visits this object and its descendants depth first; the visitor returns false to stop.
    // Returns false if stopped.
    bool visit_depth_first(const std::function<bool(const game_object&)>& fn) const;
    bool visit_depth_first_mutable(const std::function<bool(game_object&)>& fn);

    // ---- creation (runtime-owned; use these rather than constructing objects)
    // A new object as a root of `s` (the active scene when null), or as a child of `parent`.
    static game_object* create(std::string name, scene* s = nullptr);
    static game_object* create_child(std::string name, game_object& parent);
    // Loader use: an object outside any scene (no callbacks run), later attached with attach().
    static std::unique_ptr<game_object> create_detached(std::string name);
    // Puts a detached object under `parent` (or as a root of `s`) and activates it.
    static game_object* attach(std::unique_ptr<game_object> o, scene* s, game_object* parent);
    // Adds a detached child to a detached parent (loader use; no callbacks).
    game_object* adopt_detached(std::unique_ptr<game_object> child);

private:
    friend class transform;
    friend class runtime;
    friend struct object_internals;
    friend class scene;
    game_object();
    void update_active_in_hierarchy(bool parent_active);
    void set_scene_recursive(scene* s);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_active_self = true;
    bool m_active_in_hierarchy = false;  // set when attached to a scene
    bool m_destroy_pending = false;
    bool m_saved = true;
    uint64_t m_id = 0;
    transform m_transform;
    game_object* m_parent = nullptr;
    scene* m_scene = nullptr;
    std::vector<std::unique_ptr<game_object>> m_children;
    std::vector<std::unique_ptr<component>> m_components;
};

// Destroys an object (with its children) or a component at the end of the frame.
void destroy(game_object* o);
void destroy(component* c);

// ---- global lookups over every loaded scene
// Active object by name, or by hierarchy path when the text contains "/"; null when missing.
game_object* find_object(std::string_view name_or_path);
// Every active component of type T, in scene and hierarchy order.
template <class T>
std::vector<T*> find_objects_of_type();
template <class T>
T* find_object_of_type();

}  // namespace engine

#include "engine/registry.h"
#include "engine/scene_lookup.inl"
