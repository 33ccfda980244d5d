/*
 * Holds the table of component types and converts field values between C++ and JSON. Types enter
 * through registry::add() and are then found by name or by C++ type. Reading a value checks its
 * form and throws data_error on a mismatch. A reference to an object cannot be resolved while the
 * hierarchy is being built, so its read queues a fix-up in the load context, which fills the field
 * later.
 */
#include "engine/registry.h"

#include <climits>
#include <map>

#include "engine/json_map.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"

namespace engine {

namespace {
// `types` owns the descriptions and the two maps point into it. The pointers survive growth of the
// vector because each description has its own allocation. std::less<> lets a string_view be looked
// up without building a string.
struct registry_state {
    std::vector<std::unique_ptr<component_type>> types;
    std::map<std::string, const component_type*, std::less<>> by_name;
    std::map<std::type_index, const component_type*> by_type;
};
// Created on the first call, so registrars in different source files may run in any order during
// static initialisation.
registry_state& reg() {
    static registry_state r;
    return r;
}

float number(const json& j) {
    // A number too large for a float is refused rather than converted.
    if (const std::optional<float> v = json_map::number_as<float>(j)) return *v;
    throw data_error("expected a number, got " + json_map::describe(j));
}
// Both bounds are inclusive; `what` names the expected form in the error message.
std::vector<float> numbers(const json& j, size_t min_n, size_t max_n, const char* what) {
    if (!j.is_array() || j.size() < min_n || j.size() > max_n)
        throw data_error(std::string("expected ") + what + ", got " + j.dump());
    std::vector<float> v;
    for (const auto& e : j) v.push_back(number(e));
    return v;
}
}  // namespace

namespace registry {
void add(std::unique_ptr<component_type> t) {
    auto& r = reg();
    // The map entries are made before t is moved away. A name added again points to the newer
    // type, while the older one stays owned by the vector.
    r.by_name[t->name] = t.get();
    r.by_type[t->type] = t.get();
    r.types.push_back(std::move(t));
}
const component_type* find(std::string_view name) {
    auto& r = reg();
    auto it = r.by_name.find(name);
    return it == r.by_name.end() ? nullptr : it->second;
}
const component_type* find(std::type_index type) {
    auto& r = reg();
    auto it = r.by_type.find(type);
    return it == r.by_type.end() ? nullptr : it->second;
}
std::vector<const component_type*> all() {
    std::vector<const component_type*> out;
    // The walk follows the name map, so the result is sorted by name, not by order of
    // registration.
    for (const auto& [n, t] : reg().by_name) out.push_back(t);
    return out;
}
}  // namespace registry

// The result points into `fields`, so it holds only as long as that vector is not changed.
const field_desc* component_type::find_field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// ---- plain values

void field_traits<float>::read(const json& j, float& v, load_context&) { v = number(j); }
json field_traits<float>::write(const float& v) { return v; }

void field_traits<int>::read(const json& j, int& v, load_context&) {
    const std::optional<int> n = json_map::number_as<int>(j);
    // The throw comes before the assignment, so a refused value leaves the field as it was.
    if (!n) throw data_error("expected an integer from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) +
                             ", got " + json_map::describe(j));
    v = *n;
}
json field_traits<int>::write(const int& v) { return v; }

void field_traits<bool>::read(const json& j, bool& v, load_context&) {
    if (!j.is_boolean()) throw data_error("expected true or false, got " + j.dump());
    v = j.get<bool>();
}
json field_traits<bool>::write(const bool& v) { return v; }

void field_traits<std::string>::read(const json& j, std::string& v, load_context&) {
    if (!j.is_string()) throw data_error("expected a string, got " + j.dump());
    v = j.get<std::string>();
}
json field_traits<std::string>::write(const std::string& v) { return v; }

void field_traits<vec2>::read(const json& j, vec2& v, load_context&) {
    auto n = numbers(j, 2, 2, "[x, y]");
    v = {n[0], n[1]};
}
json field_traits<vec2>::write(const vec2& v) { return json::array({v.x, v.y}); }

void field_traits<vec3>::read(const json& j, vec3& v, load_context&) {
    auto n = numbers(j, 3, 3, "[x, y, z]");
    v = {n[0], n[1], n[2]};
}
json field_traits<vec3>::write(const vec3& v) { return json::array({v.x, v.y, v.z}); }

void field_traits<vec4>::read(const json& j, vec4& v, load_context&) {
    auto n = numbers(j, 4, 4, "[x, y, z, w]");
    v = {n[0], n[1], n[2], n[3]};
}
json field_traits<vec4>::write(const vec4& v) { return json::array({v.x, v.y, v.z, v.w}); }

void field_traits<quat>::read(const json& j, quat& v, load_context&) {
    auto n = numbers(j, 3, 4, "[x, y, z] Euler degrees or an [x, y, z, w] quaternion");
    // Three numbers are Euler degrees, four a quaternion. The quat constructor takes w first while
    // the JSON has it last: [0, 0, 0, 1] becomes quat(1, 0, 0, 0), no rotation.
    if (n.size() == 3) v = math::unit(math::euler(n[0], n[1], n[2]));
    else v = math::unit(quat(n[3], n[0], n[1], n[2]));
}
// Four numbers are written, so reading them back does not take them for Euler angles.
json field_traits<quat>::write(const quat& v) { return json::array({v.x, v.y, v.z, v.w}); }

void field_traits<color>::read(const json& j, color& v, load_context&) {
    auto n = numbers(j, 3, 4, "[r, g, b] or [r, g, b, a]");
    // Without a fourth number the colour is opaque.
    v = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}
json field_traits<color>::write(const color& v) { return json::array({v.r, v.g, v.b, v.a}); }

void field_traits<curve>::read(const json& j, curve& v, load_context&) {
    // Both a bare list of keys and an object with a "keys" list are accepted.
    const json& keys = j.is_object() && j.contains("keys") ? j["keys"] : j;
    if (!keys.is_array()) throw data_error("expected a curve: a list of [time, value(, in, out)] keys");
    // The keys read replace the curve's default ones instead of adding to them.
    v.keys.clear();
    for (const auto& k : keys) {
        auto n = numbers(k, 2, 4, "a curve key [time, value(, in, out)]");
        curve_key ck;
        ck.time = n[0];
        ck.value = n[1];
        if (n.size() >= 3) ck.in_tangent = n[2];
        // A key with three numbers uses its one tangent on both sides: [0, 1, 2] has 2 going in
        // and 2 going out. With two numbers both sides take the default in_tangent.
        ck.out_tangent = n.size() >= 4 ? n[3] : ck.in_tangent;
        v.keys.push_back(ck);
    }
}
json field_traits<curve>::write(const curve& v) {
    json a = json::array();
    for (const auto& k : v.keys) a.push_back(json::array({k.time, k.value, k.in_tangent, k.out_tangent}));
    return a;
}

// ---- enumerations

int read_enum_name(const json& j, const char* const* names, size_t count) {
    // A lambda, so the list of names is built only when an error needs it.
    auto choices = [&] {
        std::string list;
        for (size_t i = 0; i < count; ++i) list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
        return list;
    };
    if (!j.is_string()) throw data_error("expected the name of a value (one of " + choices() + "), got " + j.dump());
    const auto s = j.get<std::string>();
    // The index is the enumeration's value, so the names must follow the values from 0 without
    // gaps.
    for (size_t i = 0; i < count; ++i)
        if (s == names[i]) return int(i);
    throw data_error("unknown value \"" + s + "\" (one of " + choices() + ")");
}

json write_enum_name(int v, const char* const* names, size_t count) {
    if (v < 0 || size_t(v) >= count) return v;
    return names[v];
}

// ---- references

void read_object_ref(const json& j, std::function<void(game_object*)> set, load_context& ctx) {
    // Null needs no lookup, so it is applied at once instead of being queued.
    if (j.is_null()) { set(nullptr); return; }
    if (!j.is_string()) throw data_error("expected an object path, got " + j.dump());
    std::string path = j.get<std::string>();
    // Taken now, because context_root() answers for the current point of the build and may differ
    // when the fix-up runs.
    game_object* root = ctx.context_root();
    ctx.defer([path, root, set = std::move(set)](load_context& c) {
        game_object* o = c.resolve_from(root, path);
        if (!o) throw data_error("no object at path \"" + path + "\"");
        set(o);
    });
}

json write_object_ref(const game_object* o) {
    if (!o) return nullptr;
    return scene_loader::reference_path(*o);
}

// Only the owning object's path is written; reading takes the first component of the field's type
// on that object.
json write_component_ref(const component* c) { return c ? write_object_ref(&c->object()) : json(nullptr); }

void field_traits<game_object*>::read(const json& j, game_object*& v, load_context& ctx) {
    v = nullptr;
    // The fix-up holds a reference to the field itself, so the component must stay at its address
    // until the fix-ups have run. Until then the field is null.
    read_object_ref(j, [&v](game_object* o) { v = o; }, ctx);
}
json field_traits<game_object*>::write(game_object* const& v) { return write_object_ref(v); }

void field_traits<transform*>::read(const json& j, transform*& v, load_context& ctx) {
    v = nullptr;
    // Goes through the object because paths name objects; the transform is taken from it once
    // found.
    read_object_ref(j, [&v](game_object* o) { v = o ? &o->get_transform() : nullptr; }, ctx);
}
json field_traits<transform*>::write(transform* const& v) { return v ? write_object_ref(&v->object()) : json(nullptr); }

}  // namespace engine
