// The thing templates "things/<kind>" and the asset tables' gib and splat templates
// "gameobjects/<name>", made by code from the kind table (core/thing_type.h) and the model
// catalogue, so a new kind or model needs no template file.
//
// Each thing template is named after its kind (the game reads a thing's kind from its object's
// name), sits on its kind's physics layer, draws its model with a mesh renderer and carries the
// marker children its kind needs: `blood_direction` where it bleeds (its up is the spout and
// pluck direction) and `splat_origin` where it splats, plus the child objects its moving parts
// hang on (the model's assembly). Every thing gets a rigid body on its root (unit mass: the
// flusher's push assumes it; kinematic unless its kind starts loose) and a collider fitted to
// its model's bounds.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/creatures/creature_rigs.h"
#include "content/models/model_catalogue.h"
#include "core/thing_type.h"
#include "engine/mesh.h"
#include "engine/prefab.h"
#include "engine/resources.h"

namespace {

using json = nlohmann::ordered_json;
namespace col = game::thing_kind_columns;

// The engine components' type names and field keys as scene data spells them, in one place.
namespace key {
constexpr const char* type = "type";
constexpr const char* rigidbody = "rigidbody";
constexpr const char* mass = "mass";
constexpr const char* drag = "drag";
constexpr const char* angular_drag = "angular_drag";
constexpr const char* is_kinematic = "is_kinematic";
constexpr const char* box_collider = "box_collider";
constexpr const char* sphere_collider = "sphere_collider";
constexpr const char* capsule_collider = "capsule_collider";
constexpr const char* center = "center";
constexpr const char* size = "size";
constexpr const char* radius = "radius";
constexpr const char* height = "height";
constexpr const char* direction = "direction";
constexpr const char* mesh_renderer = "mesh_renderer";
constexpr const char* mesh = "mesh";
}  // namespace key

double r4(double _v) { return std::round(_v * 10000.0) / 10000.0; }

json vec(double _x, double _y, double _z) { return json::array({r4(_x), r4(_y), r4(_z)}); }

// No box collider of a thing that can fly loose is thinner than this. A body falls about this
// far in one physics step when it lands from its own height, and a flat box that sinks past its
// middle into a wall in a single step is pushed out of the far side: a coin 0.03 thick fell
// through the colon. (Round shapes are pushed back along the wall's face, whatever their size.)
constexpr double c_min_loose_box_size = 0.1;

// A collider round the model's bounds, at least `_min_size` across; thin blades and wires still
// get a body the tools' rays can hit.
json collider(const std::string& _model, col::collider_shape _shape, double _min_size = 0.02) {
    const auto mesh = engine::resources::load<engine::mesh>("models/" + _model);
    const engine::vec3 lo = mesh ? mesh->local_bounds.min : engine::vec3(0.0f);
    const engine::vec3 hi = mesh ? mesh->local_bounds.max : engine::vec3(0.0f);
    double centre[3], size[3];
    for (int i = 0; i < 3; ++i) {
        centre[i] = (double(lo[i]) + double(hi[i])) / 2.0;
        size[i] = std::max(double(hi[i]) - double(lo[i]), _min_size);
    }
    json c = json::object();
    if (_shape == col::collider_shape::sphere) {
        c[key::type] = key::sphere_collider;
        c[key::center] = vec(centre[0], centre[1], centre[2]);
        c[key::radius] = r4((size[0] + size[1] + size[2]) / 6.0);
    } else if (_shape == col::collider_shape::capsule) {
        const int axis = int(std::max_element(size, size + 3) - size);
        double others = 0.0;
        for (int i = 0; i < 3; ++i)
            if (i != axis) others += size[i];
        c[key::type] = key::capsule_collider;
        c[key::center] = vec(centre[0], centre[1], centre[2]);
        c[key::radius] = r4(others / 4.0);
        c[key::height] = r4(size[axis]);
        c[key::direction] = axis;
    } else {
        c[key::type] = key::box_collider;
        c[key::center] = vec(centre[0], centre[1], centre[2]);
        c[key::size] = vec(size[0], size[1], size[2]);
    }
    return c;
}

// Some drag, as in a wet gut: without it round things roll on for ever.
json body(bool _kinematic) {
    json b = json::object();
    b[key::type] = key::rigidbody;
    b[key::mass] = 1;
    b[key::drag] = 0.5;
    b[key::angular_drag] = 1.5;
    b[key::is_kinematic] = _kinematic;
    return b;
}

json renderer(const std::string& _model) {
    json r = json::object();
    r[key::type] = key::mesh_renderer;
    r[key::mesh] = "models/" + _model;
    return r;
}

// A marker child carrying the marker component of its name.
json marker(const char* _name, const col::anchor& _at) {
    return json{{"name", _name},
                {"position", vec(_at.m_x, _at.m_y, _at.m_z)},
                {"components", json::array({json{{key::type, _name}}})}};
}

json component(std::string_view _type) {
    json c = json::object();
    c[key::type] = std::string(_type);
    return c;
}

json thing_template(const game::thing_kind& _kind) {
    const std::string name(_kind.m_name);
    const col::kind_template& t = _kind.m_template;
    json o = json::object();
    o["name"] = name;
    o["layer"] = _kind.m_layer;
    if (t.m_scale != 1.0f) o["scale"] = vec(t.m_scale, t.m_scale, t.m_scale);
    const bool flies_loose = _kind.has(col::loose) || _kind.has(col::pluck);
    const double min_size = flies_loose && t.m_shape == col::collider_shape::box ? c_min_loose_box_size : 0.02;
    // The door's collider is its leaf's (below): the frame round the opening stops nothing.
    const bool door = name == "door";
    o["components"] = door ? json::array({body(true), renderer(name)})
                           : json::array({body(!_kind.has(col::loose)), collider(name, t.m_shape, min_size), renderer(name)});
    if (!t.m_component.empty()) o["components"].push_back(component(t.m_component));
    // The door times its swing by its creak, which it plays from its own source.
    if (door) {
        json creak = component("audio_source");
        creak["clip"] = "sounds/door_creak";
        o["components"].push_back(std::move(creak));
    }
    json children = json::array();
    if (t.m_blood_direction.m_set) children.push_back(marker("blood_direction", t.m_blood_direction));
    if (t.m_splat_origin.m_set) children.push_back(marker("splat_origin", t.m_splat_origin));
    if (const content::models::assembly* a = content::models::find_assembly(name)) {
        for (const content::models::assembly_child& part : a->children) {
            json c = json{{"name", part.object_name},
                          {"position", vec(part.position.x, part.position.y, part.position.z)}};
            if (!part.model.empty()) {
                json components = json::array();
                // The scallop's top is a thing of its own (it sways with the wall as it opens).
                if (part.object_name == "scallop_top") {
                    components.push_back(body(true));
                    components.push_back(collider(part.model, col::collider_shape::box));
                }
                // The door's leaf carries the door's collider, so it swings open with the leaf.
                if (part.object_name == "door_loc") components.push_back(collider(part.model, col::collider_shape::box));
                components.push_back(renderer(part.model));
                c["components"] = std::move(components);
            }
            children.push_back(std::move(c));
        }
    }
    if (!children.empty()) o["children"] = std::move(children);
    // The living things hang their model on a joint the clips move, and carry their sounds.
    content::creatures::dress_template(name, o);
    return o;
}

// Gibs fly loose on the default layer and can be carried and flushed (grabbable); splats are
// stains drawn on the wall and have no body: a decal whose colour the splat component sets
// (black, which the decal shader shows as nothing, until the thing they belong to bursts).
json table_template(const content::models::model_entry& _model) {
    json o = json::object();
    o["name"] = _model.name;
    o["layer"] = 0;
    json components = json::array();
    if (_model.role == content::models::model_role::gib) {
        components.push_back(body(false));
        components.push_back(collider(_model.name, col::collider_shape::sphere));
        components.push_back(renderer(_model.name));
        // The egg sack's larvae wriggle as soon as they spill out.
        const bool larva = _model.name.rfind("egg_larvae", 0) == 0;
        components.push_back(component(larva ? "egg_larvae" : "grabbable"));
        if (larva) {
            o["components"] = std::move(components);
            content::creatures::dress_template("egg_larvae", o);
            return o;
        }
    } else {
        json r = renderer(_model.name);
        r["material"] = "materials/blood_splat";
        components.push_back(std::move(r));
        json s = component("splat");
        const bool cream = _model.name.rfind("cream", 0) == 0;
        s["m_start_col"] = cream ? json::array({0.86, 0.82, 0.66, 1.0}) : json::array({0.5, 0.02, 0.03, 1.0});
        components.push_back(std::move(s));
    }
    o["components"] = std::move(components);
    return o;
}

const engine::resources::registrar s_thing_templates{[] {
    for (const game::thing_kind& k : game::c_thing_kinds) {
        if (!k.m_template.m_exists) continue;
        const std::string path = "things/" + std::string(k.m_name);
        engine::resources::register_generator<engine::prefab>(
            path, [path, &k] { return std::make_shared<engine::prefab>(path, thing_template(k)); });
    }
    for (const content::models::model_entry& e : content::models::catalogue()) {
        if (e.role != content::models::model_role::gib && e.role != content::models::model_role::splat) continue;
        const std::string path = "gameobjects/" + e.name;
        const std::string name = e.name;
        engine::resources::register_generator<engine::prefab>(path, [path, name] {
            const content::models::model_entry* m = content::models::find_model(name);
            return std::make_shared<engine::prefab>(path, table_template(*m));
        });
    }
}};

}  // namespace
