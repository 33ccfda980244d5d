#pragma once
// The component registry: every component type registers a name, an execution order and a
// description of its data fields. Scenes and templates are built from these descriptions, and a
// scene dump prints every registered field. In a component's .cpp file:
//
//   static engine::component_registrar<door> s_door_reg{"door", 0, [](engine::fields<door>& f) {
//       f.field("m_open_angle", &door::m_open_angle);
//       f.field("m_door_loc", &door::m_door_loc);   // a transform* / game_object* / component*
//   }};
//
// Keys: an engine component's are plain names ("mass", "field_of_view"); a game component's are
// its fields' names ("m_open_angle") or the game's own spelling ("roatSpeed"). Enumerations are
// written by the names of their values through the field overload that takes the names.
//
// Field values in JSON: numbers, booleans, strings, [x, y, z] vectors, [x, y, z, w] quaternions
// or [x, y, z] Euler degrees, [r, g, b, a] colours, arrays, and references written as strings:
// objects and components by hierarchy path ("/3d_camera/hit_target" from a scene root; a path
// without "/" in front is relative to the root of the template or scene being built, "." is that
// root itself), templates and resources by resource path ("things/polyp", "sounds/beep").
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace engine {

using json = nlohmann::ordered_json;
class game_object;
class transform;
class prefab;

// A bad value in scene data: the loader reports it with the file, object and field.
struct data_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Collects reference fix-ups while a hierarchy is built; they run once every object exists.
class load_context {
public:
    virtual ~load_context() = default;
    // The root that relative paths start from at this point of the build (null: the scene).
    virtual game_object* context_root() const = 0;
    // Resolves an object path as the registry comment describes, from `root`; null when missing.
    virtual game_object* resolve_from(game_object* root, std::string_view path) = 0;
    // Queues a fix-up to run when the whole hierarchy exists.
    virtual void defer(std::function<void(load_context&)> fixup) = 0;
};

// Path of a loaded resource (for dumps); empty when unknown.
std::string resource_path_of(const void* resource);

// How one kind of field value is read from and written to JSON.
template <class V, class Enable = void>
struct field_traits;

#define ENGINE_PLAIN_FIELD(type_, kind_)                                                     \
    template <>                                                                              \
    struct field_traits<type_> {                                                             \
        static constexpr const char* kind = kind_;                                           \
        static void read(const json& j, type_& v, load_context&);                            \
        static json write(const type_& v);                                                   \
    };
ENGINE_PLAIN_FIELD(float, "float")
ENGINE_PLAIN_FIELD(int, "int")
ENGINE_PLAIN_FIELD(bool, "bool")
ENGINE_PLAIN_FIELD(std::string, "string")
ENGINE_PLAIN_FIELD(vec2, "vec2")
ENGINE_PLAIN_FIELD(vec3, "vec3")
ENGINE_PLAIN_FIELD(vec4, "vec4")
ENGINE_PLAIN_FIELD(quat, "quat")
ENGINE_PLAIN_FIELD(color, "color")
ENGINE_PLAIN_FIELD(curve, "curve")
#undef ENGINE_PLAIN_FIELD

// Enumerations have no plain form: they are read and written by the names of their values
// through the field overload that takes the names (fields<T>::field(name, member, names)).
template <class E>
struct field_traits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(!std::is_enum_v<E>,
                  "an enumeration field needs the names of its values: f.field(\"m_x\", &T::m_x, c_x_names)");
};
// The value whose name is `j` among `names` (values 0..count-1); data_error naming the choices.
int read_enum_name(const json& j, const char* const* names, size_t count);
// The name of value `v`; a value outside the names is written as its number (and refused on load).
json write_enum_name(int v, const char* const* names, size_t count);

// References to objects.
template <>
struct field_traits<game_object*> {
    static constexpr const char* kind = "object";
    static void read(const json& j, game_object*& v, load_context& ctx);
    static json write(game_object* const& v);
};
template <>
struct field_traits<transform*> {
    static constexpr const char* kind = "transform";
    static void read(const json& j, transform*& v, load_context& ctx);
    static json write(transform* const& v);
};
// A reference to an object's component of type C ("path"); C must derive from component.
json write_component_ref(const component* c);
void read_object_ref(const json& j, std::function<void(game_object*)> set, load_context& ctx);
template <class C>
struct field_traits<C*, std::enable_if_t<std::is_base_of_v<component, C>>> {
    static constexpr const char* kind = "component";
    static void read(const json& j, C*& v, load_context& ctx);
    static json write(C* const& v) { return write_component_ref(v); }
};

// Resources and templates, by resource path.
template <class R>
struct field_traits<std::shared_ptr<R>> {
    static constexpr const char* kind = "resource";
    static void read(const json& j, std::shared_ptr<R>& v, load_context&) {
        if (j.is_null()) { v.reset(); return; }
        if (!j.is_string()) throw data_error("expected a resource path");
        auto path = j.get<std::string>();
        v = resources::load<std::remove_const_t<R>>(path);
        if (!v) throw data_error("unknown resource \"" + path + "\"");
    }
    static json write(const std::shared_ptr<R>& v) {
        if (!v) return nullptr;
        auto p = resource_path_of(v.get());
        return p.empty() ? json("(generated)") : json(p);
    }
};

template <class V>
struct field_traits<std::vector<V>> {
    static constexpr const char* kind = "array";
    static void read(const json& j, std::vector<V>& v, load_context& ctx) {
        if (!j.is_array()) throw data_error("expected an array");
        v.assign(j.size(), V{});
        for (size_t i = 0; i < j.size(); ++i) field_traits<V>::read(j[i], v[i], ctx);
    }
    static json write(const std::vector<V>& v) {
        json a = json::array();
        for (const auto& e : v) a.push_back(field_traits<V>::write(e));
        return a;
    }
};

struct field_desc {
    std::string name;
    std::string kind;
    std::function<void(component&, const json&, load_context&)> read;  // throws data_error
    std::function<json(const component&)> write;
};

struct component_type {
    std::string name;
    int order = 0;  // execution order: lower is created and updated first
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<component>()> create;
    std::vector<field_desc> fields;
    // Whether the type has its own update(), fixed_update() and late_update(): the frame's walks
    // pass over components whose callback is the empty default.
    bool has_update = true;
    bool has_fixed_update = true;
    bool has_late_update = true;
    const field_desc* find_field(std::string_view n) const;
};

// Builder handed to a component's field description.
template <class T>
class fields {
public:
    explicit fields(component_type& t) : m_type(t) {}
    // `member` may belong to T or to one of its bases.
    template <class V, class B>
    fields& field(const char* name, V B::*member) {
        static_assert(std::is_base_of_v<B, T>, "field: the member must belong to the component or its base");
        field_desc d;
        d.name = name;
        d.kind = field_traits<V>::kind;
        d.read = [member](component& c, const json& j, load_context& ctx) {
            field_traits<V>::read(j, static_cast<T&>(c).*member, ctx);
        };
        d.write = [member](const component& c) {
            return field_traits<V>::write(static_cast<const T&>(c).*member);
        };
        m_type.fields.push_back(std::move(d));
        return *this;
    }
    // An enumeration, read and written by the names of its values, listed in value order:
    //   f.field("kind", &light::m_kind, c_light_kinds);   // "kind": "spot"
    template <class E, class B, size_t N>
        requires std::is_enum_v<E>
    fields& field(const char* name, E B::*member, const char* const (&names)[N]) {
        static_assert(std::is_base_of_v<B, T>, "field: the member must belong to the component or its base");
        field_desc d;
        d.name = name;
        d.kind = "enum";
        const char* const* list = names;
        d.read = [member, list](component& c, const json& j, load_context&) {
            static_cast<T&>(c).*member = static_cast<E>(read_enum_name(j, list, N));
        };
        d.write = [member, list](const component& c) {
            return write_enum_name(static_cast<int>(static_cast<const T&>(c).*member), list, N);
        };
        m_type.fields.push_back(std::move(d));
        return *this;
    }
    // A field read and written through functions (for values kept in another form).
    fields& property(const char* name, const char* kind,
                     std::function<void(T&, const json&, load_context&)> read,
                     std::function<json(const T&)> write) {
        field_desc d;
        d.name = name;
        d.kind = kind;
        d.read = [read](component& c, const json& j, load_context& ctx) { read(static_cast<T&>(c), j, ctx); };
        d.write = [write](const component& c) { return write(static_cast<const T&>(c)); };
        m_type.fields.push_back(std::move(d));
        return *this;
    }

private:
    component_type& m_type;
};

namespace registry {
void add(std::unique_ptr<component_type> t);
const component_type* find(std::string_view name);
const component_type* find(std::type_index type);
std::vector<const component_type*> all();
}  // namespace registry

template <class T>
const component_type& component_type_of() {
    const component_type* t = registry::find(std::type_index(typeid(T)));
    if (!t) throw std::logic_error(std::string("component type not registered: ") + typeid(T).name() +
                                   " (forgot a component_registrar?)");
    return *t;
}

// Registers component type T at static-initialisation time.
template <class T>
struct component_registrar {
    component_registrar(const char* name, int order, void (*describe)(fields<T>&) = nullptr) {
        auto t = std::make_unique<component_type>();
        t->name = name;
        t->order = order;
        t->type = std::type_index(typeid(T));
        t->create = [] { return std::unique_ptr<component>(new T()); };
        // `&T::f` names component's own member unless T or a base between declares f.
        t->has_update = !std::is_same_v<decltype(&T::update), void (component::*)()>;
        t->has_fixed_update = !std::is_same_v<decltype(&T::fixed_update), void (component::*)()>;
        t->has_late_update = !std::is_same_v<decltype(&T::late_update), void (component::*)()>;
        if (describe) {
            fields<T> f(*t);
            describe(f);
        }
        registry::add(std::move(t));
    }
};

template <class C>
void field_traits<C*, std::enable_if_t<std::is_base_of_v<component, C>>>::read(const json& j, C*& v,
                                                                                load_context& ctx) {
    v = nullptr;
    read_object_ref(j, [&v, p = j.dump()](game_object* o) {
        if (!o) return;
        v = nullptr;
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<C*>(c.get())) { v = t; break; }
        if (!v) throw data_error("object " + p + " has no component of the referenced type");
    }, ctx);
}

}  // namespace engine
