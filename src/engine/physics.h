#pragma once
// Physics: rigid bodies, colliders, trigger volumes, layers and ray casts.
//
// The world steps once per physics step (0.02 s by default), after every component's
// fixed_update(). What the game can rely on:
// - A rigid body moves its scene object. Colliders on the same object or on its children belong
//   to the nearest rigid body on or above them; colliders with no rigid body above are static.
// - Transforms and bodies stay in step both ways: a transform moved or re-parented by code
//   reaches its body (and colliders) before the next step and before any ray cast; after each
//   step dynamic and kinematic bodies write their pose back to their transforms.
// - A kinematic body follows the pose it is given (set_position / set_rotation, or its transform)
//   and pushes dynamic bodies on the way; set it every step and it rides smoothly.
// - rigidbody::position() is the physics position: after set_position it reads the new value at
//   once, while the transform follows after the next step.
// - Layers: each collider uses its scene object's layer (0..31). All layers collide with all by
//   default; the layer collision matrix (data: a `physics_settings` component, or code) turns
//   pairs off. Layer changes take effect before the next step and at once for ray casts.
// - Trigger volumes (colliders with the trigger flag) never collide and are never hit by rays.
//   A trigger reports on_trigger_enter / on_trigger_exit, after the physics step, to the enabled
//   components on both objects (and on the rigid body objects they belong to) when a collider
//   starts or stops overlapping it: at most one enter per overlap. At least one of the two must
//   belong to a rigid body (kinematic or dynamic), and their layers must collide. Deactivating
//   an object or disabling a collider ends its overlaps without an exit event.
// - Ray casts return the closest hit up to a distance against a layer mask. A ray from inside a
//   closed mesh (the probe in the colon) hits its inner wall, with the normal facing the ray.
//   Colliders that contain the ray's origin are not hit.
// Without a display the same world runs: physics is identical headless.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh.h"

namespace engine {

template <class T>
class fields;
class rigidbody;
namespace physics_detail {
struct body_record;
struct collider_record;
}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------
// Surface properties of a collider. Shared between colliders; a change made at run time reaches
// every collider that uses it before the next step. Loaded from "physics_materials/..." JSON
// resources: {"friction": 0.4, "bounciness": 0.2, "friction_combine": "average",
// "bounce_combine": "maximum"}.
struct physics_material {
    enum class combine { average, minimum, multiply, maximum };
    std::string name;
    float friction = 0.6f;
    float bounciness = 0.0f;
    combine friction_combine = combine::average;
    combine bounce_combine = combine::average;
};

// How add_force / add_torque apply their vector.
enum class force_mode {
    force,            // continuous, in newtons: spread over the next step, scaled by 1 / mass
    acceleration,     // continuous, ignores mass
    impulse,          // immediate change of momentum: velocity += v / mass
    velocity_change,  // immediate change of velocity, independent of mass
};

// ---------------------------------------------------------------------------------------------
// A rigid body: the physics simulation moves its scene object.
// Scene fields: "mass" (1), "drag" (0), "angular_drag" (0.05), "use_gravity" (true),
// "is_kinematic" (false), "freeze_rotation" (false: all three axes), "freeze_rotation_x/y/z",
// "freeze_position_x/y/z", "continuous" (true: swept collision against fast motion), "solid"
// (true; false: it touches no other body, see set_solid).
class rigidbody : public component {
public:
    rigidbody();
    ~rigidbody() override;

    // ---- settings (each may change at any time)
    float mass() const { return m_mass; }
    void set_mass(float _mass);
    // Linear drag: each second velocity is divided by about (1 + drag).
    float drag() const { return m_drag; }
    void set_drag(float _drag);
    float angular_drag() const { return m_angular_drag; }
    void set_angular_drag(float _drag);
    bool use_gravity() const { return m_use_gravity; }
    void set_use_gravity(bool _use);
    // Kinematic bodies are moved by code, not by forces or collisions; they push dynamic ones.
    // Switching to dynamic starts from rest; switching to kinematic stops the body.
    bool is_kinematic() const { return m_is_kinematic; }
    void set_kinematic(bool _kinematic);
    bool freeze_rotation() const { return m_freeze_rotation[0] && m_freeze_rotation[1] && m_freeze_rotation[2]; }
    void set_freeze_rotation(bool _freeze);
    void set_freeze_rotation_axes(bool _x, bool _y, bool _z);
    void set_freeze_position_axes(bool _x, bool _y, bool _z);
    bool continuous() const { return m_continuous; }
    void set_continuous(bool _continuous);
    // A body that is not solid neither pushes nor is pushed by anything (bodies or static
    // colliders), while ray casts and trigger volumes still see its colliders: a mark on the
    // wall that tools aim at but nothing bumps into.
    bool solid() const { return m_solid; }
    void set_solid(bool _solid);

    // ---- pose (the physics position and rotation)
    vec3 position() const;
    quat rotation() const;
    // Dynamic: teleports. Kinematic: the pose it moves to during the next step (it pushes what
    // is in the way). The transform follows after the step.
    void set_position(const vec3& _position);
    void set_rotation(const quat& _rotation);
    void move_position(const vec3& _position) { set_position(_position); }
    void move_rotation(const quat& _rotation) { set_rotation(_rotation); }

    // ---- motion
    vec3 velocity() const;
    void set_velocity(const vec3& _velocity);
    vec3 angular_velocity() const;  // radians per second, world axes
    void set_angular_velocity(const vec3& _angular_velocity);
    float speed() const { return glm::length(velocity()); }
    float angular_speed() const { return glm::length(angular_velocity()); }
    // Forces and torques act on dynamic bodies only; kinematic bodies ignore them.
    void add_force(const vec3& _force, force_mode _mode = force_mode::force);
    void add_torque(const vec3& _torque, force_mode _mode = force_mode::force);
    void add_force_at_position(const vec3& _force, const vec3& _position, force_mode _mode = force_mode::force);
    // The resting test: speed and angular speed both below the limits.
    bool is_resting(float _max_speed = 0.01f, float _max_angular_speed = 0.01f) const;
    // Sleeping bodies are not simulated until something touches or moves them.
    bool is_sleeping() const;
    void wake_up();

    // ---- callbacks
    void on_enable() override;
    void on_disable() override;

    static void describe(fields<rigidbody>& f);

private:
    friend struct physics_detail::body_record;
    friend class bullet_world;
    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angular_drag = 0.05f;
    bool m_use_gravity = true;
    bool m_is_kinematic = false;
    bool m_continuous = true;
    bool m_solid = true;
    bool m_freeze_rotation[3] = {false, false, false};
    bool m_freeze_position[3] = {false, false, false};
    // Motion kept while the body is not in the world (inactive object), and handed to it when
    // it enters.
    vec3 m_velocity{0.0f};
    vec3 m_angular_velocity{0.0f};
    // The world's record; null while the body is not in the world.
    physics_detail::body_record* m_record = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Base of every collider. Scene fields: "is_trigger" (false), "material" (a physics material
// resource; none: friction 0.6, no bounce), "center" (offset in the object's own axes).
class collider : public component {
public:
    ~collider() override;

    bool is_trigger() const { return m_is_trigger; }
    void set_trigger(bool _trigger);
    const std::shared_ptr<physics_material>& material() const { return m_material; }
    void set_material(std::shared_ptr<physics_material> _material);
    const vec3& center() const { return m_center; }
    void set_center(const vec3& _center);
    // The rigid body this collider belongs to (the nearest enabled one on this object or
    // above), or null for a static collider.
    rigidbody* attached_rigidbody() const;
    // World-space box around the collider (its object's pose and scale applied).
    bounds world_bounds() const;

    // What the backend builds: one shape per collider.
    enum class shape_kind { box, sphere, capsule, mesh };
    struct shape_desc {
        shape_kind kind = shape_kind::box;
        vec3 size{1.0f};     // box: full size
        float radius = 0.5f; // sphere, capsule
        float height = 2.0f; // capsule: end to end, caps included
        int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
        const mesh* source = nullptr;
    };
    virtual shape_desc describe_shape() const = 0;

    void on_enable() override;
    void on_disable() override;

    // The base fields, added to each collider type's description.
    template <class T>
    static void describe_base(fields<T>& f);

protected:
    collider() = default;
    // Subclasses call this when a shape value changes at run time.
    void shape_changed();
    bool m_is_trigger = false;
    std::shared_ptr<physics_material> m_material;
    vec3 m_center{0.0f};

private:
    friend class bullet_world;
    physics_detail::collider_record* m_record = nullptr;
};

// A box of `size` ("size", default 1 x 1 x 1) around `center`.
class box_collider : public collider {
public:
    const vec3& size() const { return m_size; }
    void set_size(const vec3& _size);
    shape_desc describe_shape() const override;
    static void describe(fields<box_collider>& f);

private:
    vec3 m_size{1.0f};
};

// A sphere of "radius" (0.5) around `center`; scaled by the largest axis of the object's scale.
class sphere_collider : public collider {
public:
    float radius() const { return m_radius; }
    void set_radius(float _radius);
    shape_desc describe_shape() const override;
    static void describe(fields<sphere_collider>& f);

private:
    float m_radius = 0.5f;
};

// A capsule: "radius" (0.5), "height" (2, end to end), "direction" (1: along y; 0 x, 2 z).
class capsule_collider : public collider {
public:
    float radius() const { return m_radius; }
    float height() const { return m_height; }
    int direction() const { return m_direction; }
    void set_radius(float _radius);
    void set_height(float _height);
    void set_direction(int _direction);
    shape_desc describe_shape() const override;
    static void describe(fields<capsule_collider>& f);

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

// A triangle mesh ("mesh": a mesh resource), meant for static level geometry such as the colon.
// Both faces of every triangle are solid. The mesh is copied when the collider is built; call
// set_mesh again after changing it. On a rigid body it collides with convex shapes only.
class mesh_collider : public collider {
public:
    const std::shared_ptr<mesh>& shared_mesh() const { return m_mesh; }
    void set_mesh(std::shared_ptr<mesh> _mesh);
    shape_desc describe_shape() const override;
    static void describe(fields<mesh_collider>& f);

private:
    std::shared_ptr<mesh> m_mesh;
};

// ---------------------------------------------------------------------------------------------
// Ray casts and world settings.
struct ray {
    vec3 origin{0.0f};
    vec3 direction{0.0f, 0.0f, 1.0f};
    vec3 get_point(float _distance) const { return origin + glm::normalize(direction) * _distance; }
};

struct raycast_hit {
    vec3 point{0.0f};
    vec3 normal{0.0f};  // faces the ray's origin
    float distance = 0.0f;
    collider* hit_collider = nullptr;
    rigidbody* attached_rigidbody() const { return hit_collider ? hit_collider->attached_rigidbody() : nullptr; }
};

// Shown in a scene as data: the layer collision matrix and gravity. Applied when it awakes;
// the settings stay for the rest of the run (they are project settings, not scene state).
// Fields: "gravity" ([0, -9.81, 0]), "ignore_layer_pairs" (list of [a, b] layer pairs that do
// not collide), "collide_layer_pairs" (pairs switched back on).
class physics_settings : public component {
public:
    void awake() override;
    static void describe(fields<physics_settings>& f);

private:
    vec3 m_gravity{0.0f, -9.81f, 0.0f};
    std::vector<vec2> m_ignore_layer_pairs;
    std::vector<vec2> m_collide_layer_pairs;
};

namespace physics {

constexpr uint32_t c_all_layers = 0xffffffffu;
constexpr float c_infinity = std::numeric_limits<float>::infinity();

// Closest hit along the ray within `max_distance` on a layer in `layer_mask` (bit n = layer n).
// Trigger volumes are never hit. False, with `hit` untouched, when nothing is hit.
bool raycast(const ray& _ray, raycast_hit& hit, float _max_distance = c_infinity,
             uint32_t _layer_mask = c_all_layers);
bool raycast(const vec3& _origin, const vec3& _direction, raycast_hit& hit,
             float _max_distance = c_infinity, uint32_t _layer_mask = c_all_layers);
// Every hit along the ray, nearest first.
std::vector<raycast_hit> raycast_all(const ray& _ray, float _max_distance = c_infinity,
                                     uint32_t _layer_mask = c_all_layers);

// The layer collision matrix (all pairs collide until told otherwise).
void ignore_layer_collision(int _layer_a, int _layer_b, bool _ignore = true);
bool get_ignore_layer_collision(int _layer_a, int _layer_b);
// Bit n set when `_layer` collides with layer n.
uint32_t layer_collision_mask(int _layer);

vec3 gravity();
void set_gravity(const vec3& _gravity);

// Back to defaults: all layers collide, gravity (0, -9.81, 0). Tests call it between cases.
void reset_settings();

// Brings transforms moved by code into the world now (steps and ray casts do this themselves).
void sync_transforms();

// Numbers for diagnostics and tests.
struct world_stats {
    int bodies = 0;
    int static_colliders = 0;
    int triggers = 0;
    int overlaps = 0;
    uint64_t steps = 0;
};
world_stats stats();

}  // namespace physics

}  // namespace engine
