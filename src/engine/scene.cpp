/*
 * Keeps a tree of objects consistent while their poses, parents, scenes and active flags change. A
 * parent owns its children and a scene owns its roots through unique_ptr, so re-parenting moves
 * that pointer from one list to another. Pose setters store local values and mark the subtree
 * dirty; a world matrix is rebuilt when next read, pulling in its ancestors' matrices first.
 * Attaching, re-parenting and switching objects update the links or the own flag here before
 * turning to the current runtime for activation.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/runtime_impl.h"

namespace engine {

// ---------------------------------------------------------------- transform

void transform::mark_dirty() {
    // Counted before the early return, so a second write still shows to anyone comparing the
    // counter.
    ++m_change_count;
    // A dirty transform's descendants are dirty too (reading any of them cleans its ancestors
    // first), and their counters have moved since anyone last read them: nothing to repeat.
    if (m_world_dirty) return;
    m_world_dirty = true;
    for (const auto& c : m_object->m_children) c->m_transform.mark_dirty();
}

void transform::set_local_position(const vec3& p) { m_local_position = p; mark_dirty(); }
// Kept at unit length; one already of unit length is stored as given, so written poses read back exactly.
void transform::set_local_rotation(const quat& q) { m_local_rotation = math::unit(q); mark_dirty(); }
void transform::set_local_scale(const vec3& s) { m_local_scale = s; mark_dirty(); }
vec3 transform::local_euler_angles() const { return math::to_euler(m_local_rotation); }
void transform::set_local_euler_angles(const vec3& deg) { set_local_rotation(math::euler(deg)); }

transform* transform::parent() const { return m_object->m_parent ? &m_object->m_parent->m_transform : nullptr; }

// The recursion cleans dirty ancestors before this matrix is built. Scale applies first, then
// rotation, then translation: under an unrotated parent at x = 10 scaled by 2, a child at local x
// = 1 lands at world x = 12.
const mat4& transform::local_to_world() const {
    if (m_world_dirty) {
        mat4 local = glm::translate(mat4(1.0f), m_local_position) * glm::mat4_cast(m_local_rotation) *
                     glm::scale(mat4(1.0f), m_local_scale);
        const transform* p = parent();
        m_world = p ? p->local_to_world() * local : local;
        m_world_dirty = false;
    }
    return m_world;
}
mat4 transform::world_to_local() const { return glm::inverse(local_to_world()); }

vec3 transform::position() const { return vec3(local_to_world()[3]); }
// Multiplied up the chain from the local rotations rather than read from the matrix, so scale
// cannot distort it. Nothing is cached, so the cost grows with depth.
quat transform::rotation() const {
    const transform* p = parent();
    return p ? glm::normalize(p->rotation() * m_local_rotation) : m_local_rotation;
}
// Component-wise product that ignores the rotations in between, so under a rotated, unevenly
// scaled parent it only approximates the real stretch.
vec3 transform::lossy_scale() const {
    const transform* p = parent();
    return p ? p->lossy_scale() * m_local_scale : m_local_scale;
}

void transform::set_position(const vec3& pos) {
    const transform* p = parent();
    // Depends on the parent's matrix alone, so this object's own rotation and scale can be set
    // before or after.
    set_local_position(p ? vec3(p->world_to_local() * vec4(pos, 1.0f)) : pos);
}
void transform::set_rotation(const quat& q) {
    const transform* p = parent();
    set_local_rotation(p ? glm::inverse(p->rotation()) * q : q);
}
vec3 transform::euler_angles() const { return math::to_euler(rotation()); }
void transform::set_euler_angles(const vec3& deg) { set_rotation(math::euler(deg)); }
void transform::set_position_and_rotation(const vec3& p, const quat& q) {
    set_position(p);
    set_rotation(q);
}

vec3 transform::forward() const { return rotation() * math::forward(); }
vec3 transform::right() const { return rotation() * math::right(); }
vec3 transform::up() const { return rotation() * math::up(); }
void transform::set_forward(const vec3& f) { set_rotation(math::look_rotation(f, math::up())); }

vec3 transform::transform_point(const vec3& p) const { return vec3(local_to_world() * vec4(p, 1.0f)); }
vec3 transform::inverse_transform_point(const vec3& p) const { return vec3(world_to_local() * vec4(p, 1.0f)); }
vec3 transform::transform_direction(const vec3& d) const { return rotation() * d; }
vec3 transform::inverse_transform_direction(const vec3& d) const { return glm::inverse(rotation()) * d; }

void transform::translate(const vec3& d, bool in_world) {
    // A local offset is turned but not scaled: d is a distance in world units either way.
    set_position(position() + (in_world ? d : transform_direction(d)));
}
void transform::rotate(const vec3& euler_deg, bool in_world) {
    const quat r = math::euler(euler_deg);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (in_world) set_rotation(r * rotation());
    else set_local_rotation(m_local_rotation * r);
}
void transform::look_at(const vec3& target, const vec3& world_up) {
    const vec3 d = target - position();
    // The length is squared, so a target within about 1e-6 units leaves the rotation alone; no
    // direction can be taken from a near-zero vector.
    if (glm::dot(d, d) > 1e-12f) set_rotation(math::look_rotation(d, world_up));
}

transform& transform::root() {
    transform* t = this;
    while (t->parent()) t = t->parent();
    return *t;
}
size_t transform::child_count() const { return m_object->m_children.size(); }
transform& transform::child(size_t i) const { return m_object->m_children[i]->m_transform; }

// Empty parts and "." are skipped, so "a//./b" equals "a/b", a leading slash does not jump to the
// root, and an empty path returns this transform. A missing name, or ".." above a root, gives
// null. Among children of the same name the first one not awaiting destruction wins.
transform* transform::find(std::string_view path) const {
    const transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            const transform* next = nullptr;
            if (part == "..") {
                next = cur->parent();
            } else {
                for (const auto& c : cur->m_object->m_children)
                    if (c->name() == part && !c->destroy_pending()) { next = &c->m_transform; break; }
            }
            if (!next) return nullptr;
            cur = next;
        }
        start = end + 1;
    }
    return const_cast<transform*>(cur);
}

// Counts a transform as a child of itself, which lets set_parent refuse an object as its own
// parent with the same test.
bool transform::is_child_of(const transform& other) const {
    for (const transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

int transform::sibling_index() const {
    const auto* list = m_object->m_parent ? &m_object->m_parent->m_children
                                          : (m_object->m_scene ? &m_object->m_scene->m_roots : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == m_object) return int(i);
    return 0;
}

void transform::set_parent(transform* p, bool world_position_stays) {
    game_object& self = *m_object;
    game_object* new_parent = p ? p->m_object : nullptr;
    if (new_parent == self.m_parent) return;
    assert(!(p && p->is_child_of(*this)) && "set_parent: cannot move an object under its own child");
    // Still refuses the move where NDEBUG removes the assert; a cycle would make the walks up the
    // parents endless.
    if (p && p->is_child_of(*this)) return;

    // The world pose must be read while the old parent is still linked; after the move these calls
    // go through the new one.
    const vec3 wp = position();
    const quat wr = rotation();
    const vec3 ws = lossy_scale();

    // Take ownership out of the old container.
    std::unique_ptr<game_object> owned;
    // Moving the pointer out first means erase drops an empty slot, not the object. It returns at
    // once because erase invalidates the iterator.
    auto take = [&](std::vector<std::unique_ptr<game_object>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == &self) { owned = std::move(*it); list.erase(it); return; }
    };
    scene* old_scene = self.m_scene;
    if (self.m_parent) take(self.m_parent->m_children);
    else if (old_scene) take(old_scene->m_roots);
    if (!owned) return;  // detached objects are moved with adopt_detached/attach

    scene* target_scene = new_parent ? new_parent->m_scene : old_scene;
    if (!target_scene && runtime::current()) target_scene = runtime::get().active_scene();
    self.m_parent = new_parent;
    if (new_parent) new_parent->m_children.push_back(std::move(owned));
    else if (target_scene) target_scene->m_roots.push_back(std::move(owned));
    self.set_scene_recursive(target_scene);

    if (world_position_stays) {
        const vec3 ps = p ? p->lossy_scale() : vec3(1.0f);
        // Local scale that restores the old world scale: world 2 under a parent of 4 becomes 0.5.
        // Where the parent's scale is 0 the world value is taken undivided.
        m_local_scale = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                             ps.z != 0 ? ws.z / ps.z : ws.z);
        mark_dirty();
        set_rotation(wr);
        set_position(wp);
    } else {
        mark_dirty();
    }

    // Left to the end so that the runtime meets the object with its final parent, scene and pose.
    // A root counts as having an active parent when it is in a scene.
    const bool parent_active = new_parent ? new_parent->m_active_in_hierarchy : (self.m_scene != nullptr);
    const bool now = self.m_active_self && parent_active;
    if (now != self.m_active_in_hierarchy && runtime::current()) {
        if (now) runtime::get().activate_hierarchy(self);
        else runtime::get().deactivate_hierarchy(self);
    }
}

// ---------------------------------------------------------------- game_object

game_object::game_object() { m_transform.m_object = this; }

game_object::~game_object() = default;

void game_object::set_layer(int l) {
    m_layer = std::clamp(l, 0, 31);
    m_transform.mark_dirty();  // physics re-reads filters when the pose counter moves
}

std::string game_object::path() const {
    std::string p;
    // Built from the leaf up by putting names in front: "/hand", then "/arm/hand", then
    // "/body/arm/hand".
    for (const game_object* o = this; o; o = o->m_parent) p = "/" + o->m_name + p;
    return p;
}

void game_object::set_active(bool a) {
    if (m_active_self == a) return;
    m_active_self = a;
    const bool parent_active = m_parent ? m_parent->m_active_in_hierarchy : (m_scene != nullptr);
    const bool now = a && parent_active;
    // Under an inactive parent just the own flag changes, kept for update_active_in_hierarchy to
    // combine later.
    if (now == m_active_in_hierarchy || !runtime::current()) return;
    if (now) runtime::get().activate_hierarchy(*this);
    else runtime::get().deactivate_hierarchy(*this);
}

void game_object::set_scene_recursive(scene* s) {
    m_scene = s;
    for (auto& c : m_children) c->set_scene_recursive(s);
}

component* game_object::add_component_of(const component_type& t) {
    std::unique_ptr<component> c = t.create();
    component* raw = c.get();
    raw->m_object = this;
    raw->m_type = &t;
    m_components.push_back(std::move(c));
    // Told last, when the component has its owner and type and is in the list.
    if (runtime* r = runtime::current()) r->on_component_added(*raw);
    return raw;
}

bool game_object::visit_depth_first(const std::function<bool(const game_object&)>& fn) const {
    if (!fn(*this)) return false;
    for (const auto& c : m_children)
        if (!c->visit_depth_first(fn)) return false;
    return true;
}

bool game_object::visit_depth_first_mutable(const std::function<bool(game_object&)>& fn) {
    if (!fn(*this)) return false;
    // Walks by index and re-reads the size, because a visitor that adds children can reallocate
    // the vector and break an iterator. Children appended meanwhile are visited too.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (!m_children[i]->visit_depth_first_mutable(fn)) return false;
    return true;
}

// The caller owns the result, which has no parent or scene until adopt_detached or attach links
// it.
std::unique_ptr<game_object> game_object::create_detached(std::string name) {
    std::unique_ptr<game_object> o(new game_object());
    o->m_name = std::move(name);
    if (runtime* r = runtime::current()) o->m_id = r->next_object_id();
    return o;
}

// Unlike attach, it does not tell the runtime and leaves the active flags alone, so a tree can be
// put together before it is attached.
game_object* game_object::adopt_detached(std::unique_ptr<game_object> child) {
    child->m_parent = this;
    child->set_scene_recursive(m_scene);
    child->m_transform.mark_dirty();
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

game_object* game_object::attach(std::unique_ptr<game_object> o, scene* s, game_object* parent) {
    game_object* raw = o.get();
    if (parent) {
        raw->m_parent = parent;
        parent->m_children.push_back(std::move(o));
        raw->set_scene_recursive(parent->m_scene);
    } else {
        if (!s && runtime::current()) s = runtime::get().active_scene();
        // Last resort after the given and the active scene. get() asserts, so a root attached
        // without a scene needs a runtime.
        if (!s) s = &runtime::get().create_scene("untitled");
        raw->m_parent = nullptr;
        s->m_roots.push_back(std::move(o));
        raw->set_scene_recursive(s);
    }
    raw->m_transform.mark_dirty();
    if (runtime* r = runtime::current()) r->on_object_attached(*raw);
    return raw;
}

game_object* game_object::create(std::string name, scene* s) {
    return attach(create_detached(std::move(name)), s, nullptr);
}

game_object* game_object::create_child(std::string name, game_object& parent) {
    return attach(create_detached(std::move(name)), nullptr, &parent);
}

void game_object::update_active_in_hierarchy(bool parent_active) {
    // Sets flags and calls nothing else. An inactive ancestor turns off the whole subtree, while
    // m_active_self keeps what was asked of each object.
    m_active_in_hierarchy = parent_active && m_active_self;
    for (auto& c : m_children) c->update_active_in_hierarchy(m_active_in_hierarchy);
}

game_object* scene::find_root(std::string_view name) const {
    for (const auto& r : m_roots)
        if (r->name() == name && !r->destroy_pending()) return r.get();
    return nullptr;
}

// Only queues the object; the deletion is left to the runtime.
void destroy(game_object* o) {
    if (o && runtime::current()) runtime::get().queue_destroy(o);
}
void destroy(component* c) {
    if (c && runtime::current()) runtime::get().queue_destroy(c);
}

game_object* find_object(std::string_view name_or_path) {
    runtime* r = runtime::current();
    return r ? r->find_object(name_or_path) : nullptr;
}

}  // namespace engine
