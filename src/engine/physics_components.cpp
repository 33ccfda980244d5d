// The physics components as scenes see them: their data fields, the shape each collider
// describes, the project settings (layer matrix, gravity) and the registrations. Nothing here
// knows the backend; physics_bullet.cpp places the components in its world.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/physics_detail.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/run_scoped.h"
#include "engine/scene.h"

namespace engine {

using physics_detail::layer_bit;
using physics_detail::settings;
using physics_detail::valid_layer;

// The state is a function-local static, so it is built on the first call. Static initializers
// elsewhere can therefore use it whatever order they run in. The physics functions below all read
// and write this one instance through the returned reference.
physics_detail::physics_settings_state& physics_detail::settings() {
    static physics_settings_state s;
    return s;
}
// The lambda captures nothing and looks the state up when it runs, so constructing this object
// does not touch the settings. It performs the same reset as physics::reset_settings().
static const run_scoped s_settings_reset{[] { settings().reset(); }};

// ---------------------------------------------------------------------------------------------
// rigidbody

void rigidbody::describe(fields<rigidbody>& f) {
    f.field("mass", &rigidbody::m_mass);
    f.field("drag", &rigidbody::m_drag);
    f.field("angular_drag", &rigidbody::m_angular_drag);
    f.field("use_gravity", &rigidbody::m_use_gravity);
    f.field("is_kinematic", &rigidbody::m_is_kinematic);
    f.field("continuous", &rigidbody::m_continuous);
    f.field("solid", &rigidbody::m_solid);
    // Shorthand that writes one boolean to all three axes. The per-axis properties below write the
    // same array, so when data holds both forms, the one applied later decides the axes they
    // share.
    f.property("freeze_rotation", "bool",
               [](rigidbody& r, const json& j, load_context&) {
                   // The type check comes before the assignment, so a value such as 1 or "true"
                   // throws and leaves the flags as they were.
                   if (!j.is_boolean()) throw data_error("expected true or false");
                   const bool v = j.get<bool>();
                   r.m_freeze_rotation[0] = r.m_freeze_rotation[1] = r.m_freeze_rotation[2] = v;
               },
               [](const rigidbody& r) { return json(r.freeze_rotation()); });
    static const char* axes[3] = {"x", "y", "z"};
    // Each pass registers two properties; i = 1 gives freeze_rotation_y and freeze_position_y,
    // both using index 1. The lambdas capture i by value because they run after the loop variable
    // is gone. The name strings last for one pass only.
    for (int i = 0; i < 3; ++i) {
        const std::string rot_name = std::string("freeze_rotation_") + axes[i];
        const std::string pos_name = std::string("freeze_position_") + axes[i];
        f.property(rot_name.c_str(), "bool",
                   [i](rigidbody& r, const json& j, load_context&) {
                       if (!j.is_boolean()) throw data_error("expected true or false");
                       r.m_freeze_rotation[i] = j.get<bool>();
                   },
                   [i](const rigidbody& r) { return json(r.m_freeze_rotation[i]); });
        f.property(pos_name.c_str(), "bool",
                   [i](rigidbody& r, const json& j, load_context&) {
                       if (!j.is_boolean()) throw data_error("expected true or false");
                       r.m_freeze_position[i] = j.get<bool>();
                   },
                   [i](const rigidbody& r) { return json(r.m_freeze_position[i]); });
    }
    // Reading stores straight into m_velocity, while writing asks velocity(), so the saved value
    // is whatever the accessor reports at that moment.
    f.property("velocity", "vec3",
               [](rigidbody& r, const json& j, load_context& ctx) { field_traits<vec3>::read(j, r.m_velocity, ctx); },
               [](const rigidbody& r) { return field_traits<vec3>::write(r.velocity()); });
}

// ---------------------------------------------------------------------------------------------
// colliders

rigidbody* collider::attached_rigidbody() const {
    // Searches this object first, then each parent up to the root, so the nearest usable body
    // wins. A body that is disabled, inactive or waiting for destruction is skipped and the search
    // goes on: with a disabled one here and an enabled one on the parent, the parent's is
    // returned. The result is null when no body qualifies, and the pointer does not own the
    // component.
    for (const game_object* o = &object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<rigidbody*>(comp.get()); rb && !rb->destroy_pending() && rb->is_active_and_enabled())
                return rb;
    return nullptr;
}

// Each collider's describe calls this with its own type. The casts turn pointers to collider
// members into pointers to members of T, which the explicitly typed field calls need, so the
// shared fields are registered as if T had declared them.
template <class T>
void collider::describe_base(fields<T>& f) {
    f.template field<bool>("is_trigger", static_cast<bool T::*>(&collider::m_is_trigger));
    f.template field<std::shared_ptr<physics_material>>(
        "material", static_cast<std::shared_ptr<physics_material> T::*>(&collider::m_material));
    f.template field<vec3>("center", static_cast<vec3 T::*>(&collider::m_center));
}

void box_collider::set_size(const vec3& _size) {
    // The value is stored before shape_changed() is called, so anything that rebuilds in response
    // already gets the new size from describe_shape(). The other shape setters keep the same
    // order.
    m_size = _size;
    shape_changed();
}
// Only the kind and the fields that kind uses are filled in; the rest keep the defaults of
// shape_desc. A reader has to look at kind before using any dimension. The center is not part of
// the description.
collider::shape_desc box_collider::describe_shape() const {
    shape_desc d;
    d.kind = shape_kind::box;
    d.size = m_size;
    return d;
}
void box_collider::describe(fields<box_collider>& f) {
    describe_base(f);
    f.field("size", &box_collider::m_size);
}

void sphere_collider::set_radius(float _radius) {
    m_radius = _radius;
    shape_changed();
}
collider::shape_desc sphere_collider::describe_shape() const {
    shape_desc d;
    d.kind = shape_kind::sphere;
    d.radius = m_radius;
    return d;
}
void sphere_collider::describe(fields<sphere_collider>& f) {
    describe_base(f);
    f.field("radius", &sphere_collider::m_radius);
}

void capsule_collider::set_radius(float _radius) {
    m_radius = _radius;
    shape_changed();
}
void capsule_collider::set_height(float _height) {
    m_height = _height;
    shape_changed();
}
void capsule_collider::set_direction(int _direction) {
    // Out-of-range values are pulled to the nearest end instead of being rejected: -1 becomes 0
    // and 5 becomes 2.
    m_direction = std::clamp(_direction, 0, 2);
    shape_changed();
}
collider::shape_desc capsule_collider::describe_shape() const {
    shape_desc d;
    d.kind = shape_kind::capsule;
    d.radius = m_radius;
    d.height = m_height;
    d.direction = m_direction;
    return d;
}
void capsule_collider::describe(fields<capsule_collider>& f) {
    describe_base(f);
    f.field("radius", &capsule_collider::m_radius);
    f.field("height", &capsule_collider::m_height);
    f.field("direction", &capsule_collider::m_direction);
}

void mesh_collider::set_mesh(std::shared_ptr<mesh> _mesh) {
    m_mesh = std::move(_mesh);
    shape_changed();
}
collider::shape_desc mesh_collider::describe_shape() const {
    shape_desc d;
    d.kind = shape_kind::mesh;
    // This is a borrowed pointer: m_mesh keeps the mesh alive, so the description must not outlast
    // that reference. It is null while no mesh is set.
    d.source = m_mesh.get();
    return d;
}
void mesh_collider::describe(fields<mesh_collider>& f) {
    describe_base(f);
    using mesh_field = field_traits<std::shared_ptr<mesh>>;
    // A property rather than a plain field, because loading has a second step: once the reference
    // is resolved, start_mesh_tree is called with the mesh and the object's world scale at that
    // moment. A null mesh skips that step. Kind, reading and writing still come from the ordinary
    // mesh field traits.
    f.property(
        "mesh", mesh_field::kind,
        [](mesh_collider& c, const json& j, load_context& ctx) {
            mesh_field::read(j, c.m_mesh, ctx);
            if (c.m_mesh) physics_detail::start_mesh_tree(*c.m_mesh, c.get_transform().lossy_scale());
        },
        [](const mesh_collider& c) { return mesh_field::write(c.m_mesh); });
}
// ---------------------------------------------------------------------------------------------
// settings

void physics_settings::awake() {
    // Ignored pairs are applied before colliding ones, so a pair in both lists ends up colliding.
    // Pairs are stored as vec2 and cut to whole numbers, so (8.9, 9) means layers 8 and 9.
    physics::set_gravity(m_gravity);
    for (const vec2& p : m_ignore_layer_pairs) physics::ignore_layer_collision(int(p.x), int(p.y), true);
    for (const vec2& p : m_collide_layer_pairs) physics::ignore_layer_collision(int(p.x), int(p.y), false);
}

void physics_settings::describe(fields<physics_settings>& f) {
    f.field("gravity", &physics_settings::m_gravity);
    f.field("ignore_layer_pairs", &physics_settings::m_ignore_layer_pairs);
    f.field("collide_layer_pairs", &physics_settings::m_collide_layer_pairs);
}

namespace physics {

// The matrix holds one mask per layer, where a set bit means the two layers collide. Both rows are
// changed to keep it symmetric: ignoring 3 and 5 clears layer 5's bit in row 3 and layer 3's bit
// in row 5. An invalid layer is logged and changes nothing, not even the version.
void ignore_layer_collision(int _layer_a, int _layer_b, bool _ignore) {
    if (!valid_layer(_layer_a) || !valid_layer(_layer_b)) {
        log_error("physics: layer pair (" + std::to_string(_layer_a) + ", " + std::to_string(_layer_b) +
                  ") is outside 0..31; ignored");
        return;
    }
    auto& s = settings();
    if (_ignore) {
        s.m_matrix[_layer_a] &= ~layer_bit(_layer_b);
        s.m_matrix[_layer_b] &= ~layer_bit(_layer_a);
    } else {
        s.m_matrix[_layer_a] |= layer_bit(_layer_b);
        s.m_matrix[_layer_b] |= layer_bit(_layer_a);
    }
    // Counts every accepted call, even one that leaves the matrix as it was, so a new number means
    // the settings may have changed, not that they did.
    ++s.m_version;
}

bool get_ignore_layer_collision(int _layer_a, int _layer_b) {
    // An invalid layer counts as ignored, which agrees with the empty mask layer_collision_mask()
    // returns for it. Checking one row is enough because the setter updates both.
    if (!valid_layer(_layer_a) || !valid_layer(_layer_b)) return true;
    return (settings().m_matrix[_layer_a] & layer_bit(_layer_b)) == 0;
}

uint32_t layer_collision_mask(int _layer) { return valid_layer(_layer) ? settings().m_matrix[_layer] : 0u; }

vec3 gravity() { return settings().m_gravity; }

void set_gravity(const vec3& _gravity) {
    settings().m_gravity = _gravity;
    // Gravity shares its version counter with the layer matrix, so a change in the number does not
    // tell which of the two was set.
    ++settings().m_version;
}

void reset_settings() { settings().reset(); }

}  // namespace physics

// ---------------------------------------------------------------------------------------------
// registration

namespace {

// Returns null only when the text cannot be loaded. Text that is not a JSON object still yields a
// named material with default values, after an error is logged.
std::shared_ptr<physics_material> load_physics_material(std::string_view path) {
    auto text = resources::load_text(path);
    if (!text) return nullptr;
    auto m = std::make_shared<physics_material>();
    // Keeps what follows the last slash, extension included: "materials/ice.json" becomes
    // "ice.json". A path without a slash is used whole.
    m->name = std::string(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    json_map::json doc;
    if (!json_map::parse(*text, doc) || !doc.is_object()) {
        log_error("physics: material \"" + std::string(path) + "\" is not a JSON object; using defaults");
        return m;
    }
    // Leaves out at its default when the key is missing, is not a string or names no known mode.
    // Only the unknown mode is logged.
    auto read_combine = [&](const char* key, physics_material::combine& out) {
        if (!doc.contains(key) || !doc[key].is_string()) return;
        const std::string v = doc[key].get<std::string>();
        if (v == "average") out = physics_material::combine::average;
        else if (v == "minimum") out = physics_material::combine::minimum;
        else if (v == "multiply") out = physics_material::combine::multiply;
        else if (v == "maximum") out = physics_material::combine::maximum;
        else log_error("physics: material \"" + std::string(path) + "\": unknown " + key + " \"" + v + "\"");
    };
    // Numbers a float cannot hold are skipped like values of the wrong type.
    auto number = [&](const char* key) -> std::optional<float> {
        return doc.contains(key) ? json_map::number_as<float>(doc[key]) : std::nullopt;
    };
    // "friction" takes precedence, and "dynamic_friction" is consulted only when it gives no
    // usable number. With "friction" as text and "dynamic_friction" at 0.4, the result is 0.4;
    // with neither usable, the default stays.
    if (auto f = number("friction")) m->friction = *f;
    else if (auto d = number("dynamic_friction")) m->friction = *d;
    if (auto b = number("bounciness")) m->bounciness = *b;
    read_combine("friction_combine", m->friction_combine);
    read_combine("bounce_combine", m->bounce_combine);
    return m;
}

resources::registrar s_material_loader{[] {
    resources::register_file_loader<physics_material>(&load_physics_material);
}};

// These objects register their components from their constructors during static initialization.
// The string is the registered component name, and the describe function supplies its data fields.
component_registrar<rigidbody> s_rigidbody_reg{"rigidbody", 0, &rigidbody::describe};
component_registrar<box_collider> s_box_reg{"box_collider", 0, &box_collider::describe};
component_registrar<sphere_collider> s_sphere_reg{"sphere_collider", 0, &sphere_collider::describe};
component_registrar<capsule_collider> s_capsule_reg{"capsule_collider", 0, &capsule_collider::describe};
component_registrar<mesh_collider> s_mesh_reg{"mesh_collider", 0, &mesh_collider::describe};
component_registrar<physics_settings> s_settings_reg{"physics_settings", -100, &physics_settings::describe};

}  // namespace

}  // namespace engine
