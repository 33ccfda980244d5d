/*
 * Turns scene JSON into trees of detached game objects and writes live objects back out in the
 * same format. The entry points find or parse a document and hand it to a builder, which walks it
 * recursively, layers templates under overrides and queues references it cannot resolve yet. Those
 * queued fix-ups run once the roots are built, so a reference may point forward to an object
 * described later. Errors inside the builder travel as exceptions and become a false or null
 * result plus a message at the entry points. A prefetch pass can walk the same JSON earlier to
 * start resources, and may leave a parsed document behind for the load that follows.
 */
#include "engine/scene_loader.h"

#include <map>
#include <set>

#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/run_scoped.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/runtime_impl.h"

namespace engine::scene_loader {

namespace {

// Root of the copy being written on this thread, set through copy_scope. While it is null,
// reference_path gives absolute paths.
thread_local const game_object* g_copy_root = nullptr;

// Keys that apply() accepts; any other key fails the load unless it starts with "//". "comment"
// and "world" are listed but not read, and "world" has to stay so that dumps load back. A new key
// handled in apply(), or written by write_object, must be added here too.
const std::set<std::string, std::less<>> c_object_keys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
    "template", "comment", "world"};

// Throws without saying which object is at fault; the catch in apply() adds the label and object
// path.
float read_float(const json& j, const char* what) {
    if (const std::optional<float> v = json_map::number_as<float>(j)) return *v;
    throw data_error(std::string("\"") + what + "\" must hold numbers a float can hold, got " + json_map::describe(j));
}

vec3 read_vec3(const json& j, const char* what) {
    if (!j.is_array() || j.size() != 3)
        throw data_error(std::string("\"") + what + "\" must be [x, y, z], got " + json_map::describe(j));
    return {read_float(j[0], what), read_float(j[1], what), read_float(j[2], what)};
}

// Four numbers are a quaternion stored as x, y, z, w, while quat takes w first, so [0, 0, 0, 1]
// becomes quat(1, 0, 0, 0). Anything else must be three Euler angles, or read_vec3 throws. Both
// forms are normalised, so hand-written values need not have unit length.
quat read_rotation(const json& j) {
    if (j.is_array() && j.size() == 4) {
        return math::unit(quat(read_float(j[3], "rotation"), read_float(j[0], "rotation"),
                               read_float(j[1], "rotation"), read_float(j[2], "rotation")));
    }
    return math::unit(math::euler(read_vec3(j, "rotation")));
}

// Walks a description, building detached objects; collects reference fix-ups.
class builder final : public load_context {
public:
    explicit builder(std::string label) : m_label(std::move(label)) {}

    // Valid while fields are being read. build() has put it back to null by the time the fix-ups
    // run, so a reader that needs the root must take it before deferring and capture it.
    game_object* context_root() const override { return m_root; }
    // Keeps the current object path with the callback, because by the time it runs the builder has
    // moved on and an error must still name the object that holds the reference.
    void defer(std::function<void(load_context&)> fixup) override {
        m_fixups.push_back({std::move(fixup), m_object_path});
    }
    // The reverse of reference_path: "." is the root itself, a leading "/" starts at a scene root,
    // and other paths descend from the given root. With no root, as for plain scene objects, the
    // first segment must name a scene root. Returns null when nothing matches.
    game_object* resolve_from(game_object* root, std::string_view path) override {
        if (path == ".") return root;
        if (!path.empty() && path.front() == '/') return resolve_absolute(path.substr(1));
        if (root) {
            transform* t = root->get_transform().find(path);
            return t ? &t->object() : nullptr;
        }
        return resolve_absolute(path);
    }

    std::unique_ptr<game_object> build(const json& desc, game_object* parent, int depth) {
        if (!desc.is_object()) fail("an object description must be a JSON object");
        // Depth grows by one for a child level as well as for a template step, so ordinary nesting
        // counts against the same limit. The outermost object is at 0, and 33 is refused. This is
        // what ends a template that instances itself.
        if (depth > 32) fail("templates nest too deeply (a template instancing itself?)");
        const std::string saved_path = m_object_path;
        const std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
        std::unique_ptr<game_object> obj;
        game_object* saved_root = m_root;
        if (desc.contains("template")) {
            const json& t = desc["template"];
            if (!t.is_string()) fail("\"template\" must be a resource path");
            auto pf = prefab::load(t.get<std::string>());
            if (!pf) {
                m_object_path = saved_path + "/" + (name.empty() ? t.get<std::string>() : name);
                fail("unknown template \"" + t.get<std::string>() + "\"");
            }
            m_object_path = saved_path + "/" + (name.empty() ? pf->name() : name);
            obj = game_object::create_detached(pf->name());
            // References inside the template, and in the overrides applied to it, start at this
            // instance, so two instances of one template do not point into each other. The
            // enclosing root comes back before returning.
            m_root = obj.get();
            // The template is applied first and the instance's own keys second. A key the instance
            // leaves out keeps the template's value, and a key it gives wins.
            fill(*obj, pf->description(), depth + 1);
            apply(*obj, desc, depth, true);
        } else {
            m_object_path = saved_path + "/" + (name.empty() ? std::string("(unnamed)") : name);
            obj = game_object::create_detached(name);
            // Only the outermost object of a standalone build becomes the context root; its plain
            // children find m_root already set and share it. At scene level it stays null, so
            // relative paths are looked up among the roots.
            if (!m_root && !m_scene_level) m_root = obj.get();
            apply(*obj, desc, depth, false);
        }
        m_root = saved_root;
        m_object_path = saved_path;
        return obj;
    }

    // Builds with `root_is_context`: relative references start at the built object.
    std::unique_ptr<game_object> build_root(const json& desc, bool root_is_context) {
        m_root = nullptr;
        if (!root_is_context) {
            // Scene level: relative paths resolve among the scene's roots.
            m_scene_level = true;
        }
        auto o = build(desc, nullptr, 0);
        return o;
    }

    // Call after the roots are in m_batch_roots, or references to them are not found there. A
    // fix-up must not call defer(): that would grow the vector this loop is walking.
    void run_fixups() {
        for (auto& f : m_fixups) {
            m_object_path = f.object_path;
            try {
                f.fn(*this);
            } catch (const std::exception& e) {
                fail(e.what());
            }
        }
        m_fixups.clear();
    }

    // Borrowed pointers; the caller's unique_ptrs own the objects and must outlive run_fixups().
    // Growth of the caller's vector does not move the objects themselves.
    std::vector<game_object*> m_batch_roots;  // roots of the scene being built
    bool m_scene_level = false;

    // The message must begin with m_label, since apply() uses that prefix to recognise errors that
    // are already complete.
    [[noreturn]] void fail(const std::string& what) const {
        throw data_error(m_label + ": object \"" + (m_object_path.empty() ? std::string("/") : m_object_path) +
                         "\": " + what);
    }

private:
    struct fixup {
        std::function<void(load_context&)> fn;
        std::string object_path;
    };

    // Splits off the root name: "arm/jaw/tip" gives first "arm" and rest "jaw/tip". If several
    // roots share the name, the first one under which the whole path resolves wins.
    game_object* resolve_absolute(std::string_view path) {
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        auto from = [&](game_object* r) -> game_object* {
            if (!r || r->name() != first) return nullptr;
            if (rest.empty()) return r;
            transform* t = r->get_transform().find(rest);
            return t ? &t->object() : nullptr;
        };
        // The roots being built come before the loaded scenes, so a new scene's references reach
        // its own objects even when a loaded scene has a root of the same name.
        for (game_object* r : m_batch_roots)
            if (game_object* o = from(r)) return o;
        if (runtime* rt = runtime::current())
            for (int i = 0; i < rt->scene_count(); ++i)
                for (const auto& r : rt->get_scene_at(i).roots())
                    if (game_object* o = from(r.get())) return o;
        return nullptr;
    }

    // Applies a template's base chain from the deepest base outwards onto the same object, so the
    // most derived template has the last word.
    void fill(game_object& obj, const json& desc, int depth) {
        if (!desc.is_object()) fail("a template must hold one object description");
        const bool derived = desc.contains("template");
        if (derived) {
            // A template deriving from another template.
            auto pf = prefab::load(desc["template"].is_string() ? desc["template"].get<std::string>() : "");
            if (!pf) fail("unknown template " + desc["template"].dump());
            if (depth > 32) fail("templates nest too deeply");
            fill(obj, pf->description(), depth + 1);
        }
        // A derived template's components merge into its base's, as a scene instance's do.
        apply(obj, desc, depth, derived);
    }

    // Touches only what the description names, which is what lets templates, derived templates and
    // instances be layered on one object by repeated calls. Scalars are replaced, components are
    // merged when is_override is set, and children are added to those already there.
    void apply(game_object& obj, const json& desc, int depth, bool is_override) {
        for (const auto& [k, v] : desc.items())
            if (!c_object_keys.count(k) && k.rfind("//", 0) != 0) fail("unknown key \"" + k + "\"");
        try {
            if (desc.contains("name")) {
                if (!desc["name"].is_string()) fail("\"name\" must be a string");
                obj.set_name(desc["name"].get<std::string>());
            }
            if (desc.contains("tag")) {
                if (!desc["tag"].is_string()) fail("\"tag\" must be a string");
                obj.set_tag(desc["tag"].get<std::string>());
            }
            if (desc.contains("layer")) {
                const json& l = desc["layer"];
                const std::optional<int> layer = json_map::number_as<int>(l);
                if (!layer || *layer < 0 || *layer > 31) fail("\"layer\" must be 0..31");
                obj.set_layer(*layer);
            }
            if (desc.contains("active")) {
                if (!desc["active"].is_boolean()) fail("\"active\" must be true or false");
                obj.set_active(desc["active"].get<bool>());
            }
            transform& t = obj.get_transform();
            if (desc.contains("position")) t.set_local_position(read_vec3(desc["position"], "position"));
            if (desc.contains("rotation")) t.set_local_rotation(read_rotation(desc["rotation"]));
            if (desc.contains("scale")) t.set_local_scale(read_vec3(desc["scale"], "scale"));
        } catch (const std::exception& e) {
            // Errors from fail() already carry the label and path and pass through unchanged.
            // Others, such as those from read_vec3, get them here; without the test the prefix
            // would appear twice.
            if (std::string(e.what()).find(m_label) == 0) throw;
            fail(e.what());
        }
        if (desc.contains("components")) {
            const json& list = desc["components"];
            if (!list.is_array()) fail("\"components\" must be a list");
            for (const auto& cd : list) read_component(obj, cd, is_override);
        }
        if (desc.contains("children")) {
            const json& list = desc["children"];
            if (!list.is_array()) fail("\"children\" must be a list");
            for (const auto& ch : list) obj.adopt_detached(build(ch, &obj, depth + 1));
        }
    }

    // With merge, an entry goes to the first component of exactly the same type, and one is added
    // only if there is none. Two entries of one type in an override therefore both write to that
    // first component. Without merge, each entry adds its own, so duplicates in a plain object are
    // kept.
    void read_component(game_object& obj, const json& cd, bool merge) {
        if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string())
            fail("each component needs a \"type\"");
        const std::string type_name = cd["type"].get<std::string>();
        const component_type* type = registry::find(type_name);
        if (!type) fail("unknown component \"" + type_name + "\"");
        component* c = nullptr;
        if (merge)
            for (const auto& existing : obj.components())
                if (&existing->type() == type) { c = existing.get(); break; }
        if (!c) c = obj.add_component_of(*type);
        for (const auto& [k, v] : cd.items()) {
            if (k == "type" || k.rfind("//", 0) == 0) continue;
            if (k == "enabled") {
                if (!v.is_boolean()) fail("component \"" + type_name + "\": \"enabled\" must be true or false");
                c->set_enabled(v.get<bool>());
                continue;
            }
            const field_desc* f = type->find_field(k);
            if (!f) fail("component \"" + type_name + "\": unknown field \"" + k + "\"");
            try {
                // The builder is passed as the load context, so a field that refers to another
                // object can defer its lookup until the whole hierarchy exists.
                f->read(*c, v, *this);
            } catch (const std::exception& e) {
                fail("component \"" + type_name + "\", field \"" + k + "\": " + e.what());
            }
        }
    }

    std::string m_label;
    std::string m_object_path;
    game_object* m_root = nullptr;
    std::vector<fixup> m_fixups;
};

// Starts every code-made resource a description names, in the order the builder will reach
// them: any text that is the path of one (a clip, a mesh) and, through "template", what the
// templates name. Nothing here fails; the build reports what is wrong.
void prefetch_named(const json& j, std::set<std::string, std::less<>>& templates) {
    if (j.is_string()) {
        resources::prefetch_generated(j.get_ref<const std::string&>());
    } else if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            if (k == "template" && v.is_string()) {
                const std::string& t = v.get_ref<const std::string&>();
                // A template already seen is not walked again. Besides saving work, this ends the
                // recursion when templates name each other in a circle.
                if (!templates.insert(t).second) continue;
                if (auto pf = prefab::peek(t)) prefetch_named(pf->description(), templates);
            } else {
                prefetch_named(v, templates);
            }
        }
    } else if (j.is_array()) {
        for (const auto& v : j) prefetch_named(v, templates);
    }
}

// File scenes read for a load asked for this frame, kept for that load so it reads them once.
std::map<std::string, json, std::less<>> g_requested;
const run_scoped s_requested_reset{[] { g_requested.clear(); }};

bool parse_scene(std::string_view text, std::string_view label, json& doc, std::string& error) {
    try {
        doc = json_map::parse(text);
    } catch (const std::exception& e) {
        error = std::string(label) + ": invalid JSON: " + e.what();
        return false;
    }
    return true;
}

}  // namespace

void prefetch_objects(const json& doc) {
    std::set<std::string, std::less<>> templates;
    prefetch_named(doc, templates);
}

// Gives up quietly on an unsafe path, a missing file or bad JSON and stores nothing, so
// build_scene tries again and reports the error. Only file scenes are stored in g_requested; a
// generated one is looked up again at build time.
void prefetch_scene(std::string_view name) {
    const std::string path = "scenes/" + std::string(name);
    if (!resources::is_safe_path(path)) return;
    if (auto src = resources::load<scene_source>(path)) return prefetch_objects(src->doc);
    auto text = resources::load_text(path);
    json doc;
    std::string error;
    if (!text || !parse_scene(*text, path, doc, error)) return;
    prefetch_objects(doc);
    g_requested[std::string(name)] = std::move(doc);
}

bool build_scene(std::string_view name, std::vector<std::unique_ptr<game_object>>& roots, std::string& error) {
    const std::string path = "scenes/" + std::string(name);
    const auto missing = [&] {
        error = "scene \"" + std::string(name) + "\" is not in the resources";
        return false;
    };
    if (!resources::is_safe_path(path)) return missing();
    const std::string label = "resources/" + path + ".json";
    // The stored document serves one load: it is moved out before the entry is erased, and a later
    // load reads the source again. No prefetch is needed here, as prefetch_scene did it before
    // storing.
    if (auto r = g_requested.find(name); r != g_requested.end()) {
        // Read when the load was asked for (this frame), and not made by code then.
        const json doc = std::move(r->second);
        g_requested.erase(r);
        return build_scene_objects(doc, label, roots, error);
    }
    if (auto src = resources::load<scene_source>(path)) {
        prefetch_objects(src->doc);
        return build_scene_objects(src->doc, path + " (generated)", roots, error);
    }
    auto text = resources::load_text(path);
    if (!text) return missing();
    json doc;
    if (!parse_scene(*text, label, doc, error)) return false;
    prefetch_objects(doc);
    return build_scene_objects(doc, label, roots, error);
}

bool build_scene_text(std::string_view text, std::string_view label, std::vector<std::unique_ptr<game_object>>& roots,
                      std::string& error) {
    json doc;
    if (!parse_scene(text, label, doc, error)) return false;
    return build_scene_objects(doc, label, roots, error);
}

// Pass an empty vector: an error during building clears all of `roots`, not just what was added
// here. A document of the wrong shape is refused before the vector is touched.
bool build_scene_objects(const json& doc, std::string_view label, std::vector<std::unique_ptr<game_object>>& roots,
                         std::string& error) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = std::string(label) + ": a scene must be an object with an \"objects\" list";
        return false;
    }
    builder b{std::string(label)};
    b.m_scene_level = true;
    try {
        for (const auto& od : doc["objects"]) {
            roots.push_back(b.build_root(od, false));
            // Registered as they are built, so that by the time run_fixups() is called the first
            // root can refer to the last.
            b.m_batch_roots.push_back(roots.back().get());
        }
        b.run_fixups();
    } catch (const std::exception& e) {
        error = e.what();
        roots.clear();
        return false;
    }
    return true;
}

// Returns null and sets `error` on failure. The built object is registered as a batch root too, so
// an absolute path beginning with its own name finds it before any loaded object of that name.
std::unique_ptr<game_object> build_object(const json& desc, std::string_view label, std::string& error) {
    builder b{std::string(label)};
    try {
        auto o = b.build_root(desc, true);
        b.m_batch_roots.push_back(o.get());
        b.run_fixups();
        return o;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

// Under a copy root, targets inside it are written relative to it, so the copy refers to its own
// parts: with root "arm", its descendant tip under jaw becomes "jaw/tip", and the root itself ".".
// Targets outside keep their absolute path, so the copy refers to the same object as the original.
std::string reference_path(const game_object& o) {
    if (g_copy_root) {
        const transform& root = g_copy_root->get_transform();
        if (o.get_transform().is_child_of(root)) {
            if (&o == g_copy_root) return ".";
            std::string p;
            for (const game_object* x = &o; x && x != g_copy_root; x = x->parent())
                p = p.empty() ? x->name() : x->name() + "/" + p;
            return p;
        }
    }
    return o.path();
}

// Saves the earlier root so that scopes can nest. They must end in reverse order and on the thread
// that opened them, because the root is thread-local.
copy_scope::copy_scope(const game_object* root) : previous(g_copy_root) { g_copy_root = root; }
copy_scope::~copy_scope() { g_copy_root = previous; }

// Does not check whether `o` itself is unsaved or being destroyed; callers decide that, as
// write_scene does for roots. The checks below cover its components and children.
json write_object(const game_object& o, bool with_world) {
    json d = json::object();
    d["name"] = o.name();
    d["tag"] = o.tag();
    d["layer"] = o.layer();
    d["active"] = o.active_self();
    const transform& t = o.get_transform();
    d["position"] = field_traits<vec3>::write(t.local_position());
    d["rotation"] = field_traits<quat>::write(t.local_rotation());
    d["scale"] = field_traits<vec3>::write(t.local_scale());
    // World values are for readers of the dump. The local pose above is what loads back, so
    // editing this block changes nothing.
    if (with_world) {
        json w = json::object();
        w["path"] = o.path();
        w["position"] = field_traits<vec3>::write(t.position());
        w["rotation"] = field_traits<quat>::write(t.rotation());
        w["scale"] = field_traits<vec3>::write(t.lossy_scale());
        w["active_in_hierarchy"] = o.active_in_hierarchy();
        d["world"] = w;
    }
    json comps = json::array();
    for (const auto& c : o.components()) {
        if (c->destroy_pending()) continue;
        json cd = json::object();
        cd["type"] = c->type_name();
        cd["enabled"] = c->enabled();
        for (const auto& fd : c->type().fields) cd[fd.name] = fd.write(*c);
        comps.push_back(cd);
    }
    d["components"] = comps;
    json children = json::array();
    for (const auto& ch : o.children())
        if (!ch->destroy_pending() && ch->saved()) children.push_back(write_object(*ch, with_world));
    d["children"] = children;
    return d;
}

json write_scene(const scene& s) {
    json sd = json::object();
    sd["name"] = s.name();
    sd["build_index"] = s.build_index();
    json objects = json::array();
    for (const auto& r : s.roots())
        if (!r->destroy_pending() && r->saved()) objects.push_back(write_object(*r, true));
    sd["objects"] = objects;
    return sd;
}

}  // namespace engine::scene_loader

namespace engine {

// Wraps the scenes in a list beside the frame number. An entry of "scenes" has the shape
// build_scene_objects accepts; the outer object has no "objects" list and would be refused.
json runtime::dump_scenes() const {
    json out = json::object();
    json scenes = json::array();
    for (const auto& s : m_scenes) scenes.push_back(scene_loader::write_scene(*s));
    out["frame"] = m_impl->frame_count;
    out["scenes"] = scenes;
    return out;
}

}  // namespace engine
