// The physics facility on Bullet 3. The game sees only engine/physics.h.
//
// How the pieces map onto Bullet:
// - each enabled rigidbody is one btRigidBody. With one convex collider the body carries that
//   shape itself, its Bullet pose shifted onto the collider (so its centre of mass is the
//   shape's centre, and Bullet's swept test against fast motion, which it runs on convex shapes
//   only, works); otherwise its shape is a compound of the solid colliders that belong to it
//   (on its object or on children without a nearer body);
// - each solid collider with no body above is a static btCollisionObject;
// - trigger volumes are btCollisionObjects kept out of the world: after each step they are tested
//   against it with contactTest, which sees the current poses (the broadphase's own pair lists
//   lag a step behind);
// - the component side is the truth: before each step and each query `sync()` brings layer,
//   hierarchy, shape and transform changes into Bullet; after each step bodies write back;
// - queries leave the simulation as it was, so a run that casts rays steps exactly as one that
//   does not (a replay of its input reproduces it): objects enter and leave Bullet's world only
//   at the next step, all together and in the order they were made, and the broadphase's boxes
//   of what code moved are refreshed by the step too; until then a ray tests those objects one
//   by one at their current poses.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/physics_detail.h"
#include "engine/physics_triggers.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/run_scoped.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/system.h"

namespace engine {

using physics_detail::layer_bit;
using physics_detail::settings;
using physics_detail::valid_layer;

namespace {

// Bullet's pools of contact manifolds and pair algorithms: made (and every page of them touched)
// with the world, so their size is paid at start-up; past it, more come from the heap. Bullet's
// own 4096 of each cost 5 ms; a stage keeps a few hundred pairs at most.
btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

btVector3 to_bt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
vec3 to_glm(const btVector3& v) { return vec3(float(v.x()), float(v.y()), float(v.z())); }
btQuaternion to_bt(const quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
quat to_glm(const btQuaternion& q) {
    quat r;
    r.x = float(q.x());
    r.y = float(q.y());
    r.z = float(q.z());
    r.w = float(q.w());
    return r;
}
btTransform to_bt(const vec3& p, const quat& q) { return btTransform(to_bt(glm::normalize(q)), to_bt(p)); }
bool same_transform(const btTransform& a, const btTransform& b) {
    if (!(a.getOrigin() == b.getOrigin())) return false;
    // Equal bases give equal rotations: only different ones are worth converting.
    return a.getBasis() == b.getBasis() || a.getRotation() == b.getRotation();
}

// The world pose of a collider: its object's pose with the centre offset applied.
btTransform collider_world_pose(const collider& c) {
    const transform& t = c.get_transform();
    const quat r = t.rotation();
    const vec3 p = t.position() + r * (c.center() * t.lossy_scale());
    return to_bt(p, r);
}

// Unity-like drag (v /= 1 + drag * dt each step) expressed as Bullet's damping
// (v *= (1 - d) ^ dt).
float damping_for(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    const double per_step = 1.0 / (1.0 + double(drag) * dt);
    return float(std::clamp(1.0 - std::pow(per_step, 1.0 / dt), 0.0, 1.0));
}

enum object_kind : int { kind_body = 1, kind_static = 2, kind_trigger = 3 };

// The same bits, padding included: what Bullet computes from them comes out the same.
template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A Bullet body that remembers its last kinematic save made standing still: the velocities
// Bullet worked out from a pose that had not moved.
struct noted_body final : btRigidBody {
    using btRigidBody::btRigidBody;
    bool m_still = false;
    btScalar m_still_dt = 0;
    btTransform m_still_pose;
    btVector3 m_still_linear, m_still_angular;
};

// Bullet's world, but a kinematic body that stands where it stood at its last save, with the
// velocities that save gave it, is not saved again: the save would work out the same velocities
// from the same two poses (500 wall-fixed things at rest cost a rotation difference each a step).
class stepping_world final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void saveKinematicState(btScalar dt) override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* rb = btRigidBody::upcast(m_collisionObjects[i]);
            if (!rb || rb->getActivationState() == ISLAND_SLEEPING || !rb->isKinematicObject()) continue;
            auto& b = static_cast<noted_body&>(*rb);
            const btTransform& pose = b.getWorldTransform();
            if (b.m_still && b.m_still_dt == dt && same_bits(pose, b.m_still_pose) &&
                same_bits(b.getInterpolationWorldTransform(), b.m_still_pose) &&
                same_bits(b.getLinearVelocity(), b.m_still_linear) &&
                same_bits(b.getInterpolationLinearVelocity(), b.m_still_linear) &&
                same_bits(b.getAngularVelocity(), b.m_still_angular) &&
                same_bits(b.getInterpolationAngularVelocity(), b.m_still_angular))
                continue;
            const bool still = same_bits(pose, b.getInterpolationWorldTransform());
            b.saveKinematicState(dt);
            b.m_still = still;
            if (still) {
                b.m_still_dt = dt;
                b.m_still_pose = pose;
                b.m_still_linear = b.getLinearVelocity();
                b.m_still_angular = b.getAngularVelocity();
            }
        }
    }
};

// The broadphase makes a pair only where the solver can use it: the layers must collide, and at
// least one side must be a dynamic body. Two colliders nobody pushes (static ones and kinematic
// bodies) never touch in a way anything reads, so their pairs are never made (a body switching
// between kinematic and dynamic leaves and re-enters the world, so its pairs are made again).
struct pair_filter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* _a, btBroadphaseProxy* _b) const override {
        if (!(_a->m_collisionFilterGroup & _b->m_collisionFilterMask) ||
            !(_b->m_collisionFilterGroup & _a->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(_a->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(_b->m_clientObject);
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};

}  // namespace

namespace physics_detail {

struct body_record;

struct collider_record {
    uint64_t m_id = 0;
    collider* m_comp = nullptr;
    body_record* m_owner = nullptr;              // resolved by sync()
    std::unique_ptr<btCollisionShape> m_shape;   // null when the collider cannot be built
    std::unique_ptr<btTriangleMesh> m_triangles; // mesh colliders: outlives the shape
    std::unique_ptr<btCollisionObject> m_object; // static solid or trigger; null inside a body
    bool m_shape_dirty = true;
    bool m_attached = false;  // placed: in a body's compound, in the world, or as a trigger
    bool m_box_stale = false; // static, moved since the broadphase last saw it
    bool m_entering = false;  // static, its object waits to enter the world at the next step
    bool m_trigger = false;   // as placed
    int m_layer = 0;          // as placed
    vec3 m_scale{1.0f};       // as built
    float m_min_extent = 0.0f;  // half of the smallest dimension (continuous collision)
    uint64_t m_seen_change = ~0ull;
    btTransform m_local_in_body = btTransform::getIdentity();
    // A trigger standing still: what each object it was tested against touched, at the pose the
    // object had then (contact indexes), while the trigger stands at m_notes_pose and no shape
    // in the world changed (m_notes_version).
    struct contact_note {
        btTransform m_pose;
        std::vector<int> m_hits;
    };
    std::unordered_map<const btCollisionObject*, contact_note> m_notes;
    btTransform m_notes_pose = btTransform::getIdentity();
    uint64_t m_notes_version = ~0ull;
};

struct body_record {
    uint64_t m_id = 0;
    rigidbody* m_comp = nullptr;
    std::unique_ptr<btCompoundShape> m_compound;  // the shape, unless it carries one directly
    std::unique_ptr<btRigidBody> m_body;
    // Where the Bullet body sits in its object's frame: the one collider's place when the body
    // carries that collider's shape directly, else identity (and the inverse).
    btTransform m_offset = btTransform::getIdentity();
    btTransform m_offset_inverse = btTransform::getIdentity();
    bool m_offset_set = false;  // m_offset is not identity
    std::vector<collider_record*> m_children;  // compound order
    bool m_compound_dirty = true;
    bool m_in_world = false;  // in Bullet's world
    bool m_entering = false;  // enters the world at the next step
    bool m_leaving = false;   // in the world, leaves it at the next step (it may enter again)
    bool m_kinematic = false;  // as built
    int m_group = 0;
    int m_mask = 0;
    // The transform as the body last saw it (written back or brought in): its change counter
    // and pose.
    uint64_t m_seen_change = ~0ull;
    vec3 m_seen_position{0.0f};
    quat m_seen_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    btTransform m_last_written = btTransform::getIdentity();  // the Bullet pose written back last
    vec3 m_pending_angular_acceleration{0.0f};
    bool m_box_stale = false;  // moved by code since the broadphase last saw it
    // The last placement through the offset (set_position): from which Bullet pose, to which
    // position, and the pose it gave. The same two give the same pose again.
    bool m_placed = false;
    btTransform m_placed_from, m_placed_to;
    btVector3 m_placed_at;

    // Code moved the transform since the body last saw it: its counter moved and its pose is
    // another (a layer change moves the counter alone, and must not undo a set_position).
    bool transform_moved(const transform& _t) const {
        if (_t.change_count() == m_seen_change) return false;
        return _t.position() != m_seen_position || _t.rotation() != m_seen_rotation;
    }
    void saw(const transform& _t) {
        m_seen_change = _t.change_count();
        m_seen_position = _t.position();
        m_seen_rotation = _t.rotation();
    }
    // In the world as the game sees it (or will be from the next step on).
    bool member() const { return m_entering || (m_in_world && !m_leaving); }
    // The Bullet pose of an object pose, and back.
    btTransform to_body(const btTransform& _object) const { return m_offset_set ? _object * m_offset : _object; }
    btTransform to_object(const btTransform& _body) const {
        return m_offset_set ? _body * m_offset_inverse : _body;
    }
};

}  // namespace physics_detail

using physics_detail::body_record;
using physics_detail::collider_record;

// ---------------------------------------------------------------------------------------------
class bullet_world final : public system {
public:
    bullet_world();
    ~bullet_world() override;
    const char* name() const override { return "physics"; }
    system_slot slot() const override { return system_slot::physics; }
    void fixed_step(runtime& rt, float dt) override;

    // The world of the current runtime, made on first use.
    static bullet_world& get();
    static bullet_world* instance() { return s_instance; }

    void add_body(rigidbody& rb);
    void remove_body(rigidbody& rb);
    void add_collider(collider& c);
    void remove_collider(collider& c);
    void structure_changed() { m_structure_dirty = true; }

    // Settings of one body changed: applied at once.
    void apply_body_settings(body_record& b);
    // A transform moved by code since the last sync reaches this body now (before code sets
    // the body's own pose, which then wins).
    void bring_pose_up_to_date(body_record& b) {
        const transform& t = b.m_comp->get_transform();
        if (t.change_count() == b.m_seen_change) return;
        if (b.transform_moved(t)) push_transform(b);
        b.saw(t);
    }
    void sync();

    bool raycast(const ray& r, float max_distance, uint32_t mask, raycast_hit* closest,
                 std::vector<raycast_hit>* all);
    physics::world_stats stats() const;

private:
    friend class rigidbody;
    body_record* owner_of(const collider& c) const;
    void build_shape(collider_record& c);
    void detach(collider_record& c);
    void attach(collider_record& c);
    void rebuild_compound(body_record& b);
    void remove_from_world(body_record& b);
    void add_to_world(body_record& b);
    void push_transform(body_record& b);
    void write_back();
    void update_triggers();
    // A body moved by code: the next step refreshes its broadphase box (as it does for every
    // moving body); until then rays test it on its own.
    void box_moved(body_record& b) {
        if (b.m_box_stale || !b.m_in_world) return;
        b.m_box_stale = true;
        m_stale_boxes.push_back(&b);
    }
    // A static collider moved by code: its box is refreshed at the next step, rays test it on its
    // own until then.
    void static_moved(collider_record& c) {
        if (c.m_box_stale || !c.m_object || c.m_trigger || c.m_entering) return;
        c.m_box_stale = true;
        m_stale_statics.push_back(&c);
    }
    void refresh_stale_boxes();
    void refresh_stale_statics();
    // Left out of the broadphase's walk of a ray: its box or place there is out of date.
    bool skip_in_broadphase(const btCollisionObject* o) const;
    // Objects entering and leaving the world do so here, at the step.
    void apply_membership_changes();
    void refilter_all();
    collider_record* collider_of(const btCollisionObject* o, int child_index) const;
    collider* live_collider(uint64_t id) const;

    static bullet_world* s_instance;

    pair_filter m_pair_filter;  // outlives the world that calls it
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    stepping_world m_world;

    std::vector<std::unique_ptr<body_record>> m_bodies;
    std::vector<std::unique_ptr<collider_record>> m_colliders;
    std::unordered_map<uint64_t, collider_record*> m_collider_by_id;
    // Who a Bullet object stands for: a body, or a static or trigger collider.
    std::unordered_map<const btCollisionObject*, body_record*> m_body_of;
    std::unordered_map<const btCollisionObject*, collider_record*> m_collider_of;
    // Current trigger overlaps and their enter / exit calls.
    physics_detail::trigger_overlaps m_overlaps;
    // Shapes replaced during a sync, freed once no compound refers to them.
    std::vector<std::unique_ptr<btCollisionShape>> m_retired_shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> m_retired_meshes;
    std::vector<body_record*> m_stale_boxes;
    std::vector<collider_record*> m_stale_statics;
    // What enters and leaves the world at the next step (record ids give the order).
    struct leaving_object {
        uint64_t m_id = 0;
        btCollisionObject* m_object = nullptr;
        std::unique_ptr<btCollisionObject> m_owned;  // kept until it has left (its record is gone)
    };
    std::vector<leaving_object> m_leaving;
    std::vector<body_record*> m_entering_bodies;
    std::vector<collider_record*> m_entering_statics;
    uint64_t m_next_id = 0;
    uint64_t m_settings_version = 0;
    // Moves on whenever an object enters or leaves, or a shape, flag or filter changes: what a
    // trigger noted about its contacts holds only while it stays.
    uint64_t m_shapes_version = 0;
    uint64_t m_steps = 0;
    bool m_structure_dirty = true;
    bool m_in_sync = false;
};

bullet_world* bullet_world::s_instance = nullptr;

namespace {

// Friction and bounce of a pair, combined as the materials ask (the higher-ranked mode wins:
// average < minimum < multiply < maximum).
float combine_values(float a, float b, physics_material::combine ca, physics_material::combine cb) {
    const auto mode = std::max(ca, cb);
    switch (mode) {
        case physics_material::combine::average: return (a + b) * 0.5f;
        case physics_material::combine::minimum: return std::min(a, b);
        case physics_material::combine::multiply: return a * b;
        case physics_material::combine::maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}
const physics_material& material_of(const btCollisionObject* o) {
    static const physics_material s_default;
    // The user pointer of a body or static object is its primary collider's material (or null).
    auto* m = static_cast<const physics_material*>(o->getUserPointer());
    return m ? *m : s_default;
}
btScalar combined_friction(const btCollisionObject* a, const btCollisionObject* b) {
    const auto& ma = material_of(a);
    const auto& mb = material_of(b);
    return combine_values(ma.friction, mb.friction, ma.friction_combine, mb.friction_combine);
}
btScalar combined_restitution(const btCollisionObject* a, const btCollisionObject* b) {
    const auto& ma = material_of(a);
    const auto& mb = material_of(b);
    return combine_values(ma.bounciness, mb.bounciness, ma.bounce_combine, mb.bounce_combine);
}

}  // namespace

bullet_world::bullet_world()
    : m_configuration(pool_sizes()),
      m_dispatcher(&m_configuration),
      m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration) {
    s_instance = this;
    m_world.getPairCache()->setOverlapFilterCallback(&m_pair_filter);
    // Only moving bodies need their boxes refreshed each step: whatever code moves (a static
    // collider, a teleported body) refreshes its own box.
    m_world.setForceUpdateAllAabbs(false);
    m_world.setGravity(to_bt(settings().m_gravity));
    gCalculateCombinedFrictionCallback = &combined_friction;
    gCalculateCombinedRestitutionCallback = &combined_restitution;
    m_settings_version = settings().m_version;
}

bullet_world::~bullet_world() {
    btCollisionObjectArray& objects = m_world.getCollisionObjectArray();
    while (objects.size() > 0) m_world.removeCollisionObject(objects[objects.size() - 1]);
    m_leaving.clear();
    for (auto& b : m_bodies)
        if (b->m_comp) b->m_comp->m_record = nullptr;
    for (auto& c : m_colliders)
        if (c->m_comp) c->m_comp->m_record = nullptr;
    m_bodies.clear();
    m_colliders.clear();
    if (s_instance == this) s_instance = nullptr;
}

bullet_world& bullet_world::get() {
    if (s_instance) return *s_instance;
    runtime* rt = runtime::current();
    assert(rt && "physics used with no engine::runtime alive");
    rt->add_system(std::make_unique<bullet_world>());
    return *s_instance;
}

// ---- registration of bodies and colliders ----------------------------------------------------

void bullet_world::add_body(rigidbody& rb) {
    if (rb.m_record) return;
    ++m_shapes_version;
    auto rec = std::make_unique<body_record>();
    rec->m_id = ++m_next_id;
    rec->m_comp = &rb;
    rec->m_compound = std::make_unique<btCompoundShape>();
    const transform& t = rb.get_transform();
    btRigidBody::btRigidBodyConstructionInfo info(rb.m_is_kinematic ? 0.0f : rb.m_mass, nullptr,
                                                  rec->m_compound.get());
    info.m_startWorldTransform = to_bt(t.position(), t.rotation());
    rec->m_body = std::make_unique<noted_body>(info);
    rec->m_body->setUserIndex(kind_body);
    rec->m_body->setUserPointer(nullptr);
    rec->m_body->setSleepingThresholds(0.05f, 0.05f);
    rec->m_last_written = info.m_startWorldTransform;
    rec->saw(t);
    rec->m_kinematic = rb.m_is_kinematic;
    rb.m_record = rec.get();
    m_body_of[rec->m_body.get()] = rec.get();
    body_record& b = *rec;
    m_bodies.push_back(std::move(rec));
    apply_body_settings(b);
    if (!b.m_kinematic) {
        b.m_body->setLinearVelocity(to_bt(rb.m_velocity));
        b.m_body->setAngularVelocity(to_bt(rb.m_angular_velocity));
    }
    m_structure_dirty = true;
}

void bullet_world::remove_body(rigidbody& rb) {
    body_record* b = rb.m_record;
    if (!b) return;
    ++m_shapes_version;
    rb.m_velocity = to_glm(b->m_body->getLinearVelocity());
    rb.m_angular_velocity = to_glm(b->m_body->getAngularVelocity());
    remove_from_world(*b);
    for (auto& c : m_colliders)
        if (c->m_owner == b) {
            // Its colliders are placed again (static, or in a body further up) by the next sync.
            detach(*c);
            c->m_owner = nullptr;
        }
    rb.m_record = nullptr;
    m_body_of.erase(b->m_body.get());
    std::erase(m_stale_boxes, b);
    if (b->m_leaving) {
        // Still in the world until the step: it and its shape live till then.
        for (leaving_object& l : m_leaving)
            if (l.m_object == b->m_body.get()) l.m_owned = std::move(b->m_body);
        m_retired_shapes.push_back(std::move(b->m_compound));
    }
    auto it = std::find_if(m_bodies.begin(), m_bodies.end(), [b](auto& p) { return p.get() == b; });
    if (it != m_bodies.end()) {
        // The compound may still list shapes of colliders that are going away: keep them until
        // this body is gone.
        m_bodies.erase(it);
    }
    m_structure_dirty = true;
}

void bullet_world::add_collider(collider& c) {
    if (c.m_record) return;
    auto rec = std::make_unique<collider_record>();
    rec->m_id = ++m_next_id;
    rec->m_comp = &c;
    c.m_record = rec.get();
    m_collider_by_id[rec->m_id] = rec.get();
    m_colliders.push_back(std::move(rec));
    m_structure_dirty = true;
}

void bullet_world::remove_collider(collider& c) {
    collider_record* r = c.m_record;
    if (!r) return;
    ++m_shapes_version;
    detach(*r);
    m_overlaps.drop(r->m_id);
    m_collider_by_id.erase(r->m_id);
    if (r->m_shape) m_retired_shapes.push_back(std::move(r->m_shape));
    if (r->m_triangles) m_retired_meshes.push_back(std::move(r->m_triangles));
    c.m_record = nullptr;
    auto it = std::find_if(m_colliders.begin(), m_colliders.end(), [r](auto& p) { return p.get() == r; });
    if (it != m_colliders.end()) m_colliders.erase(it);
    m_structure_dirty = true;
}

body_record* bullet_world::owner_of(const collider& c) const {
    for (const game_object* o = &c.object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<rigidbody*>(comp.get()); rb && rb->m_record) return rb->m_record;
    return nullptr;
}

// ---- shapes -------------------------------------------------------------------------------

namespace {

// A mesh collider's shape and the triangles it refers to (which must outlive it).
struct mesh_tree {
    std::unique_ptr<btTriangleMesh> m_triangles;
    std::unique_ptr<btBvhTriangleMeshShape> m_shape;  // null when no triangle is valid
};

mesh_tree build_mesh_tree(const std::vector<vec3>& _positions, const std::vector<uint32_t>& _indices,
                          vec3 _scale) {
    mesh_tree t;
    auto tris = std::make_unique<btTriangleMesh>(true, false);
    const size_t n = _indices.size() / 3 * 3;
    int added = 0;
    for (size_t i = 0; i < n; i += 3) {
        const uint32_t a = _indices[i], b = _indices[i + 1], e = _indices[i + 2];
        if (a >= _positions.size() || b >= _positions.size() || e >= _positions.size()) continue;
        tris->addTriangle(to_bt(_positions[a] * _scale), to_bt(_positions[b] * _scale),
                          to_bt(_positions[e] * _scale), false);
        ++added;
    }
    if (added == 0) return t;
    t.m_shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
    t.m_triangles = std::move(tris);
    return t;
}

// Trees started ahead of their collider, with what they were started from. Below this many
// triangles a tree is built in place (a thread would cost more than it saves).
constexpr size_t c_tree_ahead_min_triangles = 2000;
// Trees nobody took (their scene failed to load) are dropped, oldest first, past this many.
constexpr size_t c_trees_ahead_kept = 4;
struct mesh_tree_input {
    std::vector<vec3> m_positions;
    std::vector<uint32_t> m_indices;
    vec3 m_scale{1.0f};

    bool is(const mesh& _mesh, vec3 _scale) const {
        return m_scale == _scale && m_indices == _mesh.indices && m_positions == _mesh.positions;
    }
};
struct tree_ahead {
    std::shared_ptr<const mesh_tree_input> m_input;
    std::future<mesh_tree> m_tree;
};
std::deque<tree_ahead> g_trees_ahead;
// Untaken trees are waited for and dropped with the run.
const run_scoped s_trees_ahead_reset{[] { g_trees_ahead.clear(); }};

// The tree started from exactly this mesh and scale, waited for; nullopt when there is none.
std::optional<mesh_tree> take_mesh_tree(const mesh& _mesh, vec3 _scale) {
    for (auto it = g_trees_ahead.begin(); it != g_trees_ahead.end(); ++it) {
        if (!it->m_input->is(_mesh, _scale)) continue;
        mesh_tree t = it->m_tree.get();
        g_trees_ahead.erase(it);
        return t;
    }
    return std::nullopt;
}

}  // namespace

void physics_detail::start_mesh_tree(const mesh& _mesh, vec3 _scale) {
    if (_mesh.indices.size() / 3 < c_tree_ahead_min_triangles) return;
    for (const tree_ahead& t : g_trees_ahead)
        if (t.m_input->is(_mesh, _scale)) return;
    auto in = std::make_shared<mesh_tree_input>(mesh_tree_input{_mesh.positions, _mesh.indices, _scale});
    while (g_trees_ahead.size() >= c_trees_ahead_kept) g_trees_ahead.pop_front();
    tree_ahead t;
    t.m_input = in;
    t.m_tree = std::async(std::launch::async, [in] { return build_mesh_tree(in->m_positions, in->m_indices, in->m_scale); });
    g_trees_ahead.push_back(std::move(t));
}

void bullet_world::build_shape(collider_record& c) {
    ++m_shapes_version;
    if (c.m_shape) m_retired_shapes.push_back(std::move(c.m_shape));
    if (c.m_triangles) m_retired_meshes.push_back(std::move(c.m_triangles));
    c.m_shape_dirty = false;
    const collider::shape_desc d = c.m_comp->describe_shape();
    const vec3 signed_scale = c.m_comp->get_transform().lossy_scale();
    const vec3 s = glm::abs(signed_scale);
    c.m_scale = signed_scale;
    switch (d.kind) {
        case collider::shape_kind::box: {
            const vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, vec3(0.001f));
            auto box = std::make_unique<btBoxShape>(to_bt(half));
            const float min_half = std::min({half.x, half.y, half.z});
            box->setMargin(std::min(0.04f, min_half * 0.2f));
            c.m_min_extent = min_half;
            c.m_shape = std::move(box);
            break;
        }
        case collider::shape_kind::sphere: {
            const float r = std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), 0.001f);
            c.m_shape = std::make_unique<btSphereShape>(r);
            c.m_min_extent = r;
            break;
        }
        case collider::shape_kind::capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(d.radius) * across, 0.001f);
            const float cylinder = std::max(std::abs(d.height) * along - 2.0f * r, 0.0f);
            if (axis == 0) c.m_shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2) c.m_shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else c.m_shape = std::make_unique<btCapsuleShape>(r, cylinder);
            c.m_min_extent = r;
            break;
        }
        case collider::shape_kind::mesh: {
            const mesh* m = d.source;
            if (!m || m->indices.size() < 3) {
                log_once("physics: mesh_collider on \"" + c.m_comp->object().path() +
                         "\" has no triangles; it does not collide");
                return;
            }
            std::optional<mesh_tree> tree = take_mesh_tree(*m, signed_scale);
            if (!tree) tree = build_mesh_tree(m->positions, m->indices, signed_scale);
            if (!tree->m_shape) {
                log_once("physics: mesh_collider on \"" + c.m_comp->object().path() +
                         "\" has no valid triangles; it does not collide");
                return;
            }
            c.m_shape = std::move(tree->m_shape);
            c.m_triangles = std::move(tree->m_triangles);
            c.m_min_extent = 0.0f;
            break;
        }
    }
}

void bullet_world::detach(collider_record& c) {
    if (!c.m_attached) return;
    ++m_shapes_version;
    c.m_attached = false;
    // Overlaps outlive a re-placement (a layer or shape change): the next step's test decides
    // whether they go on.
    if (c.m_trigger) {
        m_collider_of.erase(c.m_object.get());
        c.m_object.reset();
        return;
    }
    if (c.m_object) {
        m_collider_of.erase(c.m_object.get());
        if (c.m_box_stale) std::erase(m_stale_statics, &c);
        c.m_box_stale = false;
        if (c.m_entering) {
            std::erase(m_entering_statics, &c);
            c.m_entering = false;
            c.m_object.reset();
        } else {
            // It leaves at the step (a replaced shape is kept till then).
            btCollisionObject* o = c.m_object.get();
            m_leaving.push_back({c.m_id, o, std::move(c.m_object)});
        }
    } else if (c.m_owner) {
        // The body drops it at once: its settings may be applied again before the next sync.
        c.m_owner->m_compound_dirty = true;
        std::erase(c.m_owner->m_children, &c);
    }
}

void bullet_world::attach(collider_record& c) {
    if (c.m_attached || !c.m_shape) return;
    ++m_shapes_version;
    c.m_attached = true;
    if (c.m_trigger) {
        c.m_object = std::make_unique<btCollisionObject>();
        c.m_object->setCollisionShape(c.m_shape.get());
        c.m_object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c.m_object->setUserIndex(kind_trigger);
        c.m_object->setUserIndex2(int(c.m_id & 0x7fffffff));
        c.m_object->setWorldTransform(collider_world_pose(*c.m_comp));
        m_collider_of[c.m_object.get()] = &c;
        return;
    }
    if (c.m_owner) {
        c.m_owner->m_compound_dirty = true;
        return;
    }
    c.m_object = std::make_unique<btCollisionObject>();
    c.m_object->setCollisionShape(c.m_shape.get());
    c.m_object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    c.m_object->setUserIndex(kind_static);
    c.m_object->setUserPointer(c.m_comp->material().get());
    c.m_object->setWorldTransform(collider_world_pose(*c.m_comp));
    c.m_object->setFriction(0.6f);
    c.m_entering = true;
    m_entering_statics.push_back(&c);
    m_collider_of[c.m_object.get()] = &c;
}

// ---- bodies --------------------------------------------------------------------------------

void bullet_world::remove_from_world(body_record& b) {
    if (b.m_entering) {
        std::erase(m_entering_bodies, &b);
        b.m_entering = false;
    }
    if (b.m_in_world && !b.m_leaving) {
        b.m_leaving = true;
        m_leaving.push_back({b.m_id, b.m_body.get(), nullptr});
    }
}

void bullet_world::add_to_world(body_record& b) {
    if (b.member()) return;
    b.m_entering = true;
    m_entering_bodies.push_back(&b);
}

void bullet_world::apply_membership_changes() {
    if (!m_leaving.empty() || !m_entering_statics.empty() || !m_entering_bodies.empty()) ++m_shapes_version;
    if (!m_leaving.empty()) {
        std::sort(m_leaving.begin(), m_leaving.end(),
                  [](const leaving_object& a, const leaving_object& b) { return a.m_id < b.m_id; });
        for (leaving_object& l : m_leaving) {
            m_world.removeCollisionObject(l.m_object);
            if (auto it = m_body_of.find(l.m_object); it != m_body_of.end()) {
                it->second->m_in_world = false;
                it->second->m_leaving = false;
            }
        }
        m_leaving.clear();
    }
    std::sort(m_entering_statics.begin(), m_entering_statics.end(),
              [](const collider_record* a, const collider_record* b) { return a->m_id < b->m_id; });
    std::sort(m_entering_bodies.begin(), m_entering_bodies.end(),
              [](const body_record* a, const body_record* b) { return a->m_id < b->m_id; });
    // Statics and bodies in the order they were made, as one list.
    size_t si = 0, bi = 0;
    while (si < m_entering_statics.size() || bi < m_entering_bodies.size()) {
        const bool take_static = bi == m_entering_bodies.size() ||
                                 (si < m_entering_statics.size() && m_entering_statics[si]->m_id < m_entering_bodies[bi]->m_id);
        if (take_static) {
            collider_record& c = *m_entering_statics[si++];
            c.m_entering = false;
            const int group = int(layer_bit(c.m_layer));
            const int mask = int(valid_layer(c.m_layer) ? settings().m_matrix[c.m_layer] : 0u);
            m_world.addCollisionObject(c.m_object.get(), group, mask);
            // Asleep: a step neither refreshes its box (the step does when code moves it) nor
            // tests it against sleeping bodies.
            c.m_object->forceActivationState(ISLAND_SLEEPING);
            if (c.m_box_stale) {
                std::erase(m_stale_statics, &c);
                c.m_box_stale = false;
            }
        } else {
            body_record& b = *m_entering_bodies[bi++];
            b.m_entering = false;
            m_world.addRigidBody(b.m_body.get(), b.m_group, b.m_mask);
            b.m_in_world = true;
            // Gravity after addRigidBody: adding a body gives it the world's gravity.
            const rigidbody& rb = *b.m_comp;
            b.m_body->setGravity(rb.m_use_gravity && !b.m_kinematic ? to_bt(settings().m_gravity) : btVector3(0, 0, 0));
        }
    }
    m_entering_statics.clear();
    m_entering_bodies.clear();
    // Nothing in the world refers to a replaced shape any more.
    m_retired_shapes.clear();
    m_retired_meshes.clear();
}

void bullet_world::apply_body_settings(body_record& b) {
    ++m_shapes_version;
    rigidbody& rb = *b.m_comp;
    btRigidBody& body = *b.m_body;
    // Bullet wants a body out of the world while its kind, mass or filter changes.
    remove_from_world(b);

    const bool kinematic = rb.m_is_kinematic;
    if (kinematic != b.m_kinematic) {
        // Either way the body starts the new mode at rest.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        b.m_kinematic = kinematic;
    }
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        const float mass = std::max(rb.m_mass, 1e-6f);
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = body.getCollisionShape();
        if (shape != b.m_compound.get()) {
            // Its one convex shape, centred on the centre of mass: the shape's own inertia.
            shape->calculateLocalInertia(mass, inertia);
        } else if (b.m_compound->getNumChildShapes() > 0) {
            // A box round the children (a lone triangle mesh has no inertia of its own).
            b.m_compound->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    body.updateInertiaTensor();
    const float dt = clock::fixed_delta_time() > 0.0f ? clock::fixed_delta_time() : 0.02f;
    body.setDamping(damping_for(rb.m_drag, dt), damping_for(rb.m_angular_drag, dt));
    body.setLinearFactor(btVector3(rb.m_freeze_position[0] ? 0 : 1, rb.m_freeze_position[1] ? 0 : 1,
                                   rb.m_freeze_position[2] ? 0 : 1));
    body.setAngularFactor(btVector3(rb.m_freeze_rotation[0] ? 0 : 1, rb.m_freeze_rotation[1] ? 0 : 1,
                                    rb.m_freeze_rotation[2] ? 0 : 1));

    // Continuous collision: sweep a sphere a little smaller than the thinnest part.
    float min_extent = 0.0f;
    for (auto* c : b.m_children)
        if (c->m_min_extent > 0.0f) min_extent = min_extent > 0.0f ? std::min(min_extent, c->m_min_extent) : c->m_min_extent;
    if (rb.m_continuous && !kinematic && min_extent > 0.0f) {
        body.setCcdMotionThreshold(min_extent * 0.5f);
        body.setCcdSweptSphereRadius(min_extent * 0.8f);
    } else {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
    }

    // Material: the primary collider's (Bullet keeps one per object).
    const physics_material* mat = b.m_children.empty() ? nullptr : b.m_children.front()->m_comp->material().get();
    body.setUserPointer(const_cast<physics_material*>(mat));
    body.setFriction(mat ? mat->friction : 0.6f);
    body.setRestitution(mat ? mat->bounciness : 0.0f);

    uint32_t group = 0, mask = 0;
    for (auto* c : b.m_children) {
        group |= layer_bit(c->m_layer);
        if (valid_layer(c->m_layer)) mask |= settings().m_matrix[c->m_layer];
    }
    b.m_group = int(group);
    // Pairs need each side's layer in the other's mask: a body that is not solid makes none,
    // while ray casts and triggers test its group alone.
    b.m_mask = rb.m_solid ? int(mask) : 0;
    add_to_world(b);
}

void bullet_world::rebuild_compound(body_record& b) {
    ++m_shapes_version;
    b.m_compound_dirty = false;
    b.m_children.clear();
    for (auto& c : m_colliders)
        if (c->m_owner == &b && c->m_attached && !c->m_trigger && !c->m_object && c->m_shape) b.m_children.push_back(c.get());
    remove_from_world(b);
    auto compound = std::make_unique<btCompoundShape>(true, int(b.m_children.size()));
    const btTransform body_pose = to_bt(b.m_comp->get_transform().position(), b.m_comp->get_transform().rotation());
    const btTransform inverse = body_pose.inverse();
    for (auto* c : b.m_children) c->m_local_in_body = inverse * collider_world_pose(*c->m_comp);
    // The object's physics pose stays where it is whatever the Bullet body's new offset.
    btRigidBody& body = *b.m_body;
    const btTransform object_pose = b.to_object(body.getWorldTransform());
    const btTransform object_from = b.to_object(body.getInterpolationWorldTransform());
    const btTransform object_written = b.to_object(b.m_last_written);
    const bool direct = b.m_children.size() == 1 && b.m_children.front()->m_shape->isConvex();
    if (direct) {
        const btTransform& local = b.m_children.front()->m_local_in_body;
        b.m_offset_set = !same_transform(local, btTransform::getIdentity());
        b.m_offset = b.m_offset_set ? local : btTransform::getIdentity();
        b.m_offset_inverse = b.m_offset.inverse();
        b.m_placed = false;
        body.setCollisionShape(b.m_children.front()->m_shape.get());
    } else {
        for (auto* c : b.m_children) compound->addChildShape(c->m_local_in_body, c->m_shape.get());
        b.m_offset_set = false;
        b.m_offset = b.m_offset_inverse = btTransform::getIdentity();
        body.setCollisionShape(compound.get());
    }
    body.setWorldTransform(b.to_body(object_pose));
    body.setInterpolationWorldTransform(b.to_body(object_from));
    b.m_last_written = b.to_body(object_written);
    m_retired_shapes.push_back(std::move(b.m_compound));
    b.m_compound = std::move(compound);
    apply_body_settings(b);
}

void bullet_world::push_transform(body_record& b) {
    const transform& t = b.m_comp->get_transform();
    const btTransform pose = b.to_body(to_bt(t.position(), t.rotation()));
    btRigidBody& body = *b.m_body;
    if (b.m_kinematic) {
        // A kinematic body moves to the new pose during the next step, so it pushes what is in
        // its way and reports the velocity of the move.
        body.setWorldTransform(pose);
    } else {
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
    }
    b.m_last_written = pose;
    box_moved(b);
}

void bullet_world::refilter_all() {
    ++m_shapes_version;
    m_settings_version = settings().m_version;
    m_world.setGravity(to_bt(settings().m_gravity));
    for (auto& c : m_colliders)
        if (c->m_attached && !c->m_trigger && c->m_object) {
            detach(*c);
            attach(*c);
        }
    for (auto& b : m_bodies) apply_body_settings(*b);
}

void bullet_world::sync() {
    if (m_in_sync) return;
    m_in_sync = true;
    if (m_settings_version != settings().m_version) refilter_all();

    // Colliders: owner, trigger flag, layer, shape and pose. The owner can only change when a
    // body comes or goes, or when the collider's object moved (re-parenting counts as a move).
    const bool structure = m_structure_dirty;
    for (auto& cp : m_colliders) {
        collider_record& c = *cp;
        collider& comp = *c.m_comp;
        const transform& t = comp.get_transform();
        const uint64_t change = t.change_count();
        const bool moved = change != c.m_seen_change;
        c.m_seen_change = change;
        if (moved && !c.m_shape_dirty && t.lossy_scale() != c.m_scale) c.m_shape_dirty = true;
        body_record* owner = (structure || moved || !c.m_attached) ? owner_of(comp) : c.m_owner;
        const bool trigger = comp.is_trigger();
        const int layer = comp.object().layer();
        if (c.m_shape_dirty || owner != c.m_owner || trigger != c.m_trigger || layer != c.m_layer || !c.m_attached) {
            detach(c);
            // Turning a trigger into a solid collider or back ends its overlaps quietly.
            if (trigger != c.m_trigger) m_overlaps.drop(c.m_id);
            if (c.m_shape_dirty) build_shape(c);
            if (c.m_owner && c.m_owner != owner) c.m_owner->m_compound_dirty = true;
            c.m_owner = owner;
            c.m_trigger = trigger;
            c.m_layer = layer;
            attach(c);
            continue;
        }
        if (!moved) continue;
        if (c.m_object) {
            c.m_object->setWorldTransform(collider_world_pose(comp));
            if (!c.m_trigger) static_moved(c);
        } else if (c.m_owner) {
            // In a body: rebuild only when it moved relative to the body.
            const transform& bt = c.m_owner->m_comp->get_transform();
            const btTransform rel = to_bt(bt.position(), bt.rotation()).inverse() * collider_world_pose(comp);
            if ((rel.getOrigin() - c.m_local_in_body.getOrigin()).length2() > 1e-10f ||
                std::abs(std::abs(rel.getRotation().dot(c.m_local_in_body.getRotation())) - 1.0f) > 1e-6f)
                c.m_owner->m_compound_dirty = true;
        }
    }
    m_structure_dirty = false;

    // Bodies: shapes, then poses moved by code.
    for (auto& b : m_bodies) {
        if (b->m_compound_dirty) rebuild_compound(*b);
        bring_pose_up_to_date(*b);
    }
    m_in_sync = false;
}

// ---- stepping ------------------------------------------------------------------------------

void bullet_world::fixed_step(runtime&, float dt) {
    sync();
    apply_membership_changes();
    for (auto& b : m_bodies) {
        btRigidBody& body = *b->m_body;
        if (b->m_kinematic) {
            // A kinematic body whose pose nobody set this step stands still.
            continue;
        }
        if (b->m_pending_angular_acceleration != vec3(0.0f)) {
            body.setAngularVelocity(body.getAngularVelocity() +
                                    to_bt(b->m_pending_angular_acceleration * dt) * body.getAngularFactor());
            b->m_pending_angular_acceleration = vec3(0.0f);
            body.activate(true);
        }
    }
    if (dt >= SIMD_EPSILON) {
        // The step refreshes the box of every moving body itself; moved static colliders go
        // first, in the order they were made.
        for (body_record* b : m_stale_boxes) b->m_box_stale = false;
        m_stale_boxes.clear();
        refresh_stale_statics();
    }
    m_world.stepSimulation(dt, 0);
    ++m_steps;
    write_back();
    update_triggers();
}

void bullet_world::write_back() {
    for (auto& b : m_bodies) {
        if (!b->m_in_world) continue;
        const btTransform& pose = b->m_body->getWorldTransform();
        if (same_transform(pose, b->m_last_written)) continue;
        transform& t = b->m_comp->get_transform();
        const btTransform object_pose = b->to_object(pose);
        t.set_position_and_rotation(to_glm(object_pose.getOrigin()), to_glm(object_pose.getRotation()));
        b->m_last_written = pose;
        b->saw(t);
    }
}

collider_record* bullet_world::collider_of(const btCollisionObject* o, int child_index) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kind_body) {
        auto it = m_body_of.find(o);
        if (it == m_body_of.end() || it->second->m_children.empty()) return nullptr;
        const auto& children = it->second->m_children;
        if (child_index >= 0 && size_t(child_index) < children.size()) return children[size_t(child_index)];
        return children.front();
    }
    auto it = m_collider_of.find(o);
    return it == m_collider_of.end() ? nullptr : it->second;
}

namespace {

// Collects the solid colliders touching one trigger volume.
struct trigger_contact_callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* m_trigger = nullptr;
    uint32_t m_layer_mask = 0;
    // A static trigger never reports static colliders: they are not even tested (the colon's
    // whole mesh would be, triangle by triangle).
    bool m_skip_static = false;
    mutable std::vector<std::pair<const btCollisionObject*, int>> m_hits;
    // The trigger's notes, when it stands still: an object noted at the pose it has now touches
    // what it touched then, untested; another is tested and noted.
    std::unordered_map<const btCollisionObject*, collider_record::contact_note>* m_notes = nullptr;
    mutable collider_record::contact_note* m_noting = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        if (m_skip_static && o->getUserIndex() == kind_static) return false;
        if ((uint32_t(proxy->m_collisionFilterGroup) & m_layer_mask) == 0) return false;
        m_noting = nullptr;
        if (!m_notes) return true;
        auto [it, fresh] = m_notes->try_emplace(o);
        collider_record::contact_note& note = it->second;
        if (!fresh && same_bits(note.m_pose, o->getWorldTransform())) {
            for (int index : note.m_hits) m_hits.emplace_back(o, index);
            return false;
        }
        note.m_pose = o->getWorldTransform();
        note.m_hits.clear();
        m_noting = &note;
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0.0f) return 0;
        const bool first_is_trigger = w0->getCollisionObject() == m_trigger;
        const btCollisionObject* other = first_is_trigger ? w1->getCollisionObject() : w0->getCollisionObject();
        const int index = first_is_trigger ? index1 : index0;
        m_hits.emplace_back(other, index);
        if (m_noting) m_noting->m_hits.push_back(index);
        return 0;
    }
};

}  // namespace

void bullet_world::update_triggers() {
    // Triggers follow their objects (which bodies have just written back).
    for (auto& c : m_colliders)
        if (c->m_trigger && c->m_object) {
            const uint64_t change = c->m_comp->get_transform().change_count();
            if (change != c->m_seen_change) {
                c->m_seen_change = change;
                c->m_object->setWorldTransform(collider_world_pose(*c->m_comp));
            }
        }
    bool any_trigger = false;
    for (auto& c : m_colliders) any_trigger |= c->m_trigger && c->m_object != nullptr;
    if (!any_trigger && m_overlaps.empty()) return;
    // The broadphase tree is from before the integration: bring the dynamic bodies up to date
    // (kinematic ones were placed before the step, static ones do not move).
    for (auto& b : m_bodies)
        if (b->m_in_world && !b->m_kinematic && b->m_body->isActive()) m_world.updateSingleAabb(b->m_body.get());
    refresh_stale_boxes();

    std::set<std::pair<uint64_t, uint64_t>> now;
    for (auto& c : m_colliders) {
        if (!c->m_trigger || !c->m_object) continue;
        trigger_contact_callback cb;
        cb.m_trigger = c->m_object.get();
        cb.m_layer_mask = valid_layer(c->m_layer) ? settings().m_matrix[c->m_layer] : 0u;
        cb.m_skip_static = c->m_owner == nullptr;
        // Notes are kept while the trigger stands still and nothing in the world changed shape;
        // a trigger that moves starts noting the step after it stops.
        const btTransform& pose = c->m_object->getWorldTransform();
        if (c->m_notes_version == m_shapes_version && same_bits(pose, c->m_notes_pose)) {
            cb.m_notes = &c->m_notes;
        } else {
            c->m_notes.clear();
            c->m_notes_version = m_shapes_version;
            c->m_notes_pose = pose;
        }
        m_world.contactTest(c->m_object.get(), cb);
        for (auto [obj, index] : cb.m_hits) {
            collider_record* other = collider_of(obj, index);
            if (!other || other == c.get() || other->m_trigger) continue;
            // The colliders of one body do not touch each other.
            if (c->m_owner && other->m_owner == c->m_owner) continue;
            if (!(cb.m_layer_mask & layer_bit(other->m_layer))) continue;
            // A pair of static colliders never reports.
            if (!c->m_owner && !other->m_owner) continue;
            now.emplace(c->m_id, other->m_id);
        }
    }
    m_overlaps.update(std::move(now), [this](uint64_t id) { return live_collider(id); });
}

void bullet_world::refresh_stale_statics() {
    std::sort(m_stale_statics.begin(), m_stale_statics.end(),
              [](const collider_record* a, const collider_record* b) { return a->m_id < b->m_id; });
    for (collider_record* c : m_stale_statics) {
        if (c->m_object) m_world.updateSingleAabb(c->m_object.get());
        c->m_box_stale = false;
    }
    m_stale_statics.clear();
}

bool bullet_world::skip_in_broadphase(const btCollisionObject* o) const {
    if (o->getUserIndex() == kind_body) {
        auto it = m_body_of.find(o);
        return it == m_body_of.end() || it->second->m_box_stale || it->second->m_leaving;
    }
    auto it = m_collider_of.find(o);
    return it == m_collider_of.end() || it->second->m_box_stale;
}

void bullet_world::refresh_stale_boxes() {
    for (body_record* b : m_stale_boxes) {
        if (b->m_in_world) m_world.updateSingleAabb(b->m_body.get());
        b->m_box_stale = false;
    }
    m_stale_boxes.clear();
}

collider* bullet_world::live_collider(uint64_t id) const {
    auto it = m_collider_by_id.find(id);
    return it == m_collider_by_id.end() ? nullptr : it->second->m_comp;
}

// ---- queries -------------------------------------------------------------------------------

namespace {

struct ray_callback : btCollisionWorld::RayResultCallback {
    std::function<collider_record*(const btCollisionObject*, int)> m_lookup;
    // Objects whose broadphase box is out of date: left out of the broadphase's walk and
    // tested one by one.
    std::function<bool(const btCollisionObject*)> m_stale;
    btVector3 m_from, m_to;
    uint32_t m_mask = 0;
    bool m_collect_all = false;
    std::vector<std::pair<float, raycast_hit>> m_hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return wanted(o, uint32_t(proxy->m_collisionFilterGroup)) && !m_stale(o);
    }
    bool wanted(const btCollisionObject* o, uint32_t group) const {
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return (group & m_mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        int child = -1;
        if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
        collider_record* c = m_lookup(r.m_collisionObject, child);
        if (!c || c->m_trigger || !(m_mask & layer_bit(c->m_layer))) return m_closestHitFraction;
        if (!m_collect_all && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 dir = m_to - m_from;
        if (n.length2() > 0.0f) n.normalize();
        if (n.dot(dir) > 0.0f) n = -n;
        raycast_hit h;
        h.point = to_glm(m_from.lerp(m_to, r.m_hitFraction));
        h.normal = to_glm(n);
        h.distance = float(r.m_hitFraction * dir.length());
        h.hit_collider = c->m_comp;
        m_collisionObject = r.m_collisionObject;
        if (m_collect_all) {
            m_hits.emplace_back(r.m_hitFraction, h);
            return m_closestHitFraction;
        }
        m_hits.assign(1, {r.m_hitFraction, h});
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

}  // namespace

bool bullet_world::raycast(const ray& r, float max_distance, uint32_t mask, raycast_hit* closest,
                           std::vector<raycast_hit>* all) {
    sync();
    const float len2 = glm::dot(r.direction, r.direction);
    if (!(len2 > 0.0f) || !std::isfinite(len2) || !(max_distance > 0.0f) || mask == 0) return false;
    if (!std::isfinite(r.origin.x) || !std::isfinite(r.origin.y) || !std::isfinite(r.origin.z)) return false;
    // Bullet works in floats: an unbounded ray is cut at a distance far beyond any level.
    const float dist = std::min(max_distance, 1.0e5f);
    const vec3 dir = r.direction / std::sqrt(len2);
    ray_callback cb;
    cb.m_lookup = [this](const btCollisionObject* o, int child) { return collider_of(o, child); };
    cb.m_stale = [this](const btCollisionObject* o) { return skip_in_broadphase(o); };
    cb.m_from = to_bt(r.origin);
    cb.m_to = to_bt(r.origin + dir * dist);
    cb.m_mask = mask;
    cb.m_collect_all = all != nullptr;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = -1;
    m_world.rayTest(cb.m_from, cb.m_to, cb);
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    from.setOrigin(cb.m_from);
    to.setOrigin(cb.m_to);
    const auto test_one = [&](btCollisionObject* o, uint32_t group) {
        if (cb.wanted(o, group)) btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    };
    // What the broadphase left out: moved by code, or waiting to enter the world.
    for (body_record* b : m_stale_boxes)
        if (b->member() && !b->m_entering) test_one(b->m_body.get(), uint32_t(b->m_group));
    for (body_record* b : m_entering_bodies) test_one(b->m_body.get(), uint32_t(b->m_group));
    for (collider_record* c : m_stale_statics)
        if (c->m_object) test_one(c->m_object.get(), layer_bit(c->m_layer));
    for (collider_record* c : m_entering_statics) test_one(c->m_object.get(), layer_bit(c->m_layer));
    if (cb.m_hits.empty()) return false;
    if (all) {
        std::stable_sort(cb.m_hits.begin(), cb.m_hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& h : cb.m_hits) all->push_back(h.second);
    }
    if (closest) *closest = cb.m_hits.front().second;
    return true;
}

physics::world_stats bullet_world::stats() const {
    physics::world_stats s;
    for (auto& b : m_bodies) s.bodies += b->member() ? 1 : 0;
    for (auto& c : m_colliders) {
        if (c->m_trigger && c->m_object) ++s.triggers;
        else if (c->m_object) ++s.static_colliders;
    }
    s.overlaps = int(m_overlaps.size());
    s.steps = m_steps;
    return s;
}

// ---------------------------------------------------------------------------------------------
// rigidbody

rigidbody::rigidbody() = default;

rigidbody::~rigidbody() {
    if (m_record)
        if (auto* w = bullet_world::instance()) w->remove_body(*this);
}

void rigidbody::on_enable() { bullet_world::get().add_body(*this); }

void rigidbody::on_disable() {
    if (auto* w = bullet_world::instance()) w->remove_body(*this);
}

#define WITH_BODY_SETTINGS(stmt)                                                 \
    do {                                                                         \
        stmt;                                                                    \
        if (m_record) bullet_world::get().apply_body_settings(*m_record);        \
    } while (0)

void rigidbody::set_mass(float _mass) { WITH_BODY_SETTINGS(m_mass = std::max(_mass, 1e-6f)); }
void rigidbody::set_drag(float _drag) { WITH_BODY_SETTINGS(m_drag = std::max(_drag, 0.0f)); }
void rigidbody::set_angular_drag(float _drag) { WITH_BODY_SETTINGS(m_angular_drag = std::max(_drag, 0.0f)); }
void rigidbody::set_use_gravity(bool _use) { WITH_BODY_SETTINGS(m_use_gravity = _use); }
void rigidbody::set_kinematic(bool _kinematic) {
    if (_kinematic == m_is_kinematic) return;
    if (!m_record) {
        m_velocity = vec3(0.0f);
        m_angular_velocity = vec3(0.0f);
    }
    WITH_BODY_SETTINGS(m_is_kinematic = _kinematic);
}
void rigidbody::set_freeze_rotation(bool _freeze) { set_freeze_rotation_axes(_freeze, _freeze, _freeze); }
void rigidbody::set_freeze_rotation_axes(bool _x, bool _y, bool _z) {
    WITH_BODY_SETTINGS((m_freeze_rotation[0] = _x, m_freeze_rotation[1] = _y, m_freeze_rotation[2] = _z));
}
void rigidbody::set_freeze_position_axes(bool _x, bool _y, bool _z) {
    WITH_BODY_SETTINGS((m_freeze_position[0] = _x, m_freeze_position[1] = _y, m_freeze_position[2] = _z));
}
void rigidbody::set_continuous(bool _continuous) { WITH_BODY_SETTINGS(m_continuous = _continuous); }
void rigidbody::set_solid(bool _solid) { WITH_BODY_SETTINGS(m_solid = _solid); }
#undef WITH_BODY_SETTINGS

vec3 rigidbody::position() const {
    if (!m_record) return get_transform().position();
    // A transform moved by code since the last sync is the newer pose.
    if (m_record->transform_moved(get_transform())) return get_transform().position();
    return to_glm(m_record->to_object(m_record->m_body->getWorldTransform()).getOrigin());
}

quat rigidbody::rotation() const {
    if (!m_record) return get_transform().rotation();
    if (m_record->transform_moved(get_transform())) return get_transform().rotation();
    return to_glm(m_record->to_object(m_record->m_body->getWorldTransform()).getRotation());
}

void rigidbody::set_position(const vec3& _position) {
    if (!m_record) {
        get_transform().set_position(_position);
        return;
    }
    auto& w = bullet_world::get();
    w.bring_pose_up_to_date(*m_record);
    body_record& r = *m_record;
    btRigidBody& body = *r.m_body;
    const btVector3 at = to_bt(_position);
    btTransform t;
    if (r.m_offset_set && r.m_placed && same_bits(body.getWorldTransform(), r.m_placed_from) && same_bits(at, r.m_placed_at)) {
        // A thing put back where it stands each step: no round trip through the offset.
        t = r.m_placed_to;
    } else {
        t = r.to_object(body.getWorldTransform());
        t.setOrigin(at);
        t = r.to_body(t);
        if (r.m_offset_set) {
            r.m_placed = true;
            r.m_placed_from = body.getWorldTransform();
            r.m_placed_at = at;
            r.m_placed_to = t;
        }
    }
    body.setWorldTransform(t);
    if (!m_record->m_kinematic) {
        body.setInterpolationWorldTransform(t);
        body.activate(true);
    }
    w.box_moved(*m_record);
}

void rigidbody::set_rotation(const quat& _rotation) {
    if (!m_record) {
        get_transform().set_rotation(_rotation);
        return;
    }
    auto& w = bullet_world::get();
    w.bring_pose_up_to_date(*m_record);
    btRigidBody& body = *m_record->m_body;
    btTransform t = m_record->to_object(body.getWorldTransform());
    t.setRotation(to_bt(glm::normalize(_rotation)));
    t = m_record->to_body(t);
    body.setWorldTransform(t);
    if (!m_record->m_kinematic) {
        body.setInterpolationWorldTransform(t);
        body.activate(true);
    }
    w.box_moved(*m_record);
}

vec3 rigidbody::velocity() const {
    return m_record ? to_glm(m_record->m_body->getLinearVelocity()) : m_velocity;
}

void rigidbody::set_velocity(const vec3& _velocity) {
    if (!m_record) {
        m_velocity = _velocity;
        return;
    }
    m_record->m_body->setLinearVelocity(to_bt(_velocity));
    if (!m_record->m_kinematic) m_record->m_body->activate(true);
}

vec3 rigidbody::angular_velocity() const {
    return m_record ? to_glm(m_record->m_body->getAngularVelocity()) : m_angular_velocity;
}

void rigidbody::set_angular_velocity(const vec3& _angular_velocity) {
    if (!m_record) {
        m_angular_velocity = _angular_velocity;
        return;
    }
    m_record->m_body->setAngularVelocity(to_bt(_angular_velocity));
    if (!m_record->m_kinematic) m_record->m_body->activate(true);
}

void rigidbody::add_force(const vec3& _force, force_mode _mode) {
    if (!m_record || m_record->m_kinematic) return;
    btRigidBody& body = *m_record->m_body;
    const btVector3 f = to_bt(_force);
    switch (_mode) {
        case force_mode::force: body.applyCentralForce(f); break;
        case force_mode::acceleration: body.applyCentralForce(f * m_mass); break;
        case force_mode::impulse: body.applyCentralImpulse(f); break;
        case force_mode::velocity_change:
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
    body.activate(true);
}

void rigidbody::add_torque(const vec3& _torque, force_mode _mode) {
    if (!m_record || m_record->m_kinematic) return;
    btRigidBody& body = *m_record->m_body;
    const btVector3 t = to_bt(_torque);
    switch (_mode) {
        case force_mode::force: body.applyTorque(t); break;
        case force_mode::acceleration: m_record->m_pending_angular_acceleration += _torque; break;
        case force_mode::impulse: body.applyTorqueImpulse(t); break;
        case force_mode::velocity_change:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

void rigidbody::add_force_at_position(const vec3& _force, const vec3& _position, force_mode _mode) {
    if (!m_record || m_record->m_kinematic) return;
    btRigidBody& body = *m_record->m_body;
    const btVector3 f = to_bt(_force);
    const btVector3 rel = to_bt(_position) - body.getCenterOfMassPosition();
    switch (_mode) {
        case force_mode::force: body.applyForce(f, rel); break;
        case force_mode::acceleration: body.applyForce(f * m_mass, rel); break;
        case force_mode::impulse: body.applyImpulse(f, rel); break;
        case force_mode::velocity_change: body.applyImpulse(f * m_mass, rel); break;
    }
    body.activate(true);
}

bool rigidbody::is_resting(float _max_speed, float _max_angular_speed) const {
    return speed() < _max_speed && angular_speed() < _max_angular_speed;
}

bool rigidbody::is_sleeping() const {
    return m_record && m_record->m_body->getActivationState() == ISLAND_SLEEPING;
}

void rigidbody::wake_up() {
    if (m_record && !m_record->m_kinematic) m_record->m_body->activate(true);
}

// ---------------------------------------------------------------------------------------------
// colliders

collider::~collider() {
    if (m_record)
        if (auto* w = bullet_world::instance()) w->remove_collider(*this);
}

void collider::on_enable() { bullet_world::get().add_collider(*this); }

void collider::on_disable() {
    if (auto* w = bullet_world::instance()) w->remove_collider(*this);
}

void collider::set_trigger(bool _trigger) {
    m_is_trigger = _trigger;
    if (auto* w = bullet_world::instance()) w->structure_changed();
}

void collider::set_material(std::shared_ptr<physics_material> _material) {
    m_material = std::move(_material);
    shape_changed();
}

void collider::set_center(const vec3& _center) {
    m_center = _center;
    shape_changed();
}

void collider::shape_changed() {
    if (m_record) {
        m_record->m_shape_dirty = true;
        if (auto* w = bullet_world::instance()) w->structure_changed();
    }
}

bounds collider::world_bounds() const {
    bounds b;
    if (!m_record) {
        b.min = b.max = get_transform().position();
        return b;
    }
    auto& w = bullet_world::get();
    w.sync();
    if (!m_record->m_shape) {
        b.min = b.max = get_transform().position();
        return b;
    }
    btVector3 lo, hi;
    m_record->m_shape->getAabb(collider_world_pose(*this), lo, hi);
    b.min = to_glm(lo);
    b.max = to_glm(hi);
    return b;
}

// ---------------------------------------------------------------------------------------------
namespace physics {

bool raycast(const ray& _ray, raycast_hit& hit, float _max_distance, uint32_t _layer_mask) {
    return bullet_world::get().raycast(_ray, _max_distance, _layer_mask, &hit, nullptr);
}

bool raycast(const vec3& _origin, const vec3& _direction, raycast_hit& hit, float _max_distance,
             uint32_t _layer_mask) {
    return raycast(ray{_origin, _direction}, hit, _max_distance, _layer_mask);
}

std::vector<raycast_hit> raycast_all(const ray& _ray, float _max_distance, uint32_t _layer_mask) {
    std::vector<raycast_hit> out;
    bullet_world::get().raycast(_ray, _max_distance, _layer_mask, nullptr, &out);
    return out;
}

void sync_transforms() {
    if (auto* w = bullet_world::instance()) w->sync();
}

world_stats stats() {
    auto* w = bullet_world::instance();
    return w ? w->stats() : world_stats{};
}

}  // namespace physics

// ---------------------------------------------------------------------------------------------
// registration

namespace {

// The shell makes the world at start-up; tests that build a runtime by hand get it on first use.
struct physics_factory_registrar {
    physics_factory_registrar() {
        register_system_factory(system_slot::physics, [](const app_options&, std::string&) -> std::unique_ptr<system> {
            if (bullet_world::instance()) return nullptr;
            return std::make_unique<bullet_world>();
        });
    }
} s_physics_factory;


}  // namespace

}  // namespace engine
