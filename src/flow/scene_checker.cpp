/*
 * Loads scenes and templates one at a time, runs each for some frames and gathers the errors.
 * check_all calls check_scene and check_template, which set up a scratch data folder, then a log
 * capture, then a runtime in an inner block. That nesting matters: the runtime goes first, while
 * its errors are still captured and the scratch folder still exists. Singletons missing beside a
 * component are looked up before the runtime ends. The command line tool at the end feeds in the
 * build list and turns the report into text and a return value.
 */
#include "flow/scene_checker.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/help_lib.h"
#include "engine/app.h"
#include "engine/files.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "flow/level_controller.h"
#include "audio/music_player.h"
#include "menus/controls_ui.h"
#include "menus/fade_from_black_graphic.h"
#include "menus/fade_to_black_graphic.h"
#include "menus/options_ui.h"
#include "menus/pause_ui.h"
#include "persistence/help_lib_level.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"
#include "probe/gameplay_camera.h"

namespace game::scene_checker {

namespace fs = std::filesystem;

namespace {

// Frames each scene or template runs: enough for the base scene to bring in its stage.
constexpr int c_frames = 30;

// The managers and objects a component relies on being in its scene (or in the scenes it
// loads beside itself).
struct need {
    // The name used in the report, followed by the test that tells whether the thing is there.
    const char* m_what;
    std::function<bool()> m_present;
};
struct needs_of {
    const char* m_component;
    // Gates the whole row: the needs are tested only when this returns true.
    std::function<bool()> m_in_scene;
    std::vector<need> m_needs;
};

// To cover another component, add a row with its own gate. The level controller's camera and image
// tests dereference level_controller::get() without a null test, which holds only because
// check_needs runs the gate first.
const std::vector<needs_of>& needs_table() {
    static const std::vector<needs_of> table = {
        {"level_controller",
         [] { return level_controller::get() != nullptr; },
         {{"persistent_data", [] { return persistent_data::get() != nullptr; }},
          {"language_strings", [] { return language_strings::get() != nullptr; }},
          {"gameplay_camera", [] { return gameplay_camera::get() != nullptr; }},
          {"pause_ui", [] { return pause_ui::get() != nullptr; }},
          {"options_ui", [] { return options_ui::get() != nullptr; }},
          {"controls_ui", [] { return controls_ui::get() != nullptr; }},
          {"fade_from_black_graphic", [] { return fade_from_black_graphic::get() != nullptr; }},
          {"fade_to_black_graphic", [] { return fade_to_black_graphic::get() != nullptr; }},
          {"music_player", [] { return music_player::get() != nullptr; }},
          {"the camera of \"/3d_camera\"", [] { return level_controller::get()->m_cam_3d != nullptr; }},
          {"the camera of \"/2d_camera\"", [] { return level_controller::get()->m_cam_2d != nullptr; }},
          {"the raw image \"/render_canvas/3d_raw_image\"", [] { return level_controller::get()->m_raw_image_3d != nullptr; }},
          {"the raw image \"/render_canvas/2d_raw_image\"", [] { return level_controller::get()->m_raw_image_2d != nullptr; }}}},
    };
    return table;
}

// A throw-away data folder, removed again.
struct scratch_folder {
    fs::path m_path;
    fs::path m_previous;
    scratch_folder() {
        // Remembered before the switch so the destructor can put it back.
        m_previous = engine::files::data_folder();
        std::string tmpl = (fs::temp_directory_path() / "peristalsis_check_XXXXXX").string();
        // mkdtemp writes the unique name over the X characters in place, so it needs the writable
        // buffer of a string. On failure m_path stays empty.
        if (char* made = mkdtemp(tmpl.data())) m_path = made;
        engine::files::set_data_folder(m_path);
        // Reloaded after the folder is switched, so that values from the former folder do not
        // reach the check.
        engine::prefs::reload();
    }
    ~scratch_folder() {
        std::error_code ec;
        // Removal reports through the error code, as an exception leaving a destructor would end
        // the program.
        if (!m_path.empty()) fs::remove_all(m_path, ec);
        // The folder is put back before the reload, the same order as in the constructor.
        engine::files::set_data_folder(m_previous);
        engine::prefs::reload();
    }
};

// Error lines logged while alive; plain lines are dropped.
struct error_capture {
    std::vector<std::string> m_lines;
    error_capture() {
        engine::set_log_sink([this](bool _is_error, std::string_view _line) {
            // The line is copied into a string because a string_view does not own its characters.
            if (_is_error) m_lines.emplace_back(_line);
        });
    }
    // The sink holds a pointer to this object, so it must be cleared before the object is gone.
    ~error_capture() { engine::set_log_sink({}); }
};

// A scene counts as present when it is generated in code or when its text can be loaded.
bool scene_exists(const std::string& _name) {
    const std::string path = "scenes/" + _name;
    return engine::resources::load<engine::scene_source>(path) != nullptr || engine::resources::load_text(path).has_value();
}

// The first step of the sequence whose stage scene exists, so the base scene is checked with
// a real stage beside it; -1 when no stage has been made yet.
int first_playable_step() {
    for (size_t i = 0; i < help_lib::s_level_sequence.size(); ++i) {
        const auto& row = help_lib::s_level_sequence[i];
        // A row needs at least three entries before its second one is taken as the stage's scene
        // name.
        if (row.size() >= 3 && row[0] == "level_base_scene" && scene_exists(row[1])) return int(i);
    }
    return -1;
}

// Writes a save file that stands at the given step with all else at zero. It must be written
// before the runtime starts, so that the scene finds it when it loads. The array lengths come from
// the same counts the game uses and so follow a change in levels, tools or kinds.
void write_progress(int _step) {
    nlohmann::ordered_json j;
    j["seq"] = _step;
    for (int i = 0; i < persistent_data::c_level_count; ++i) j["prog" + std::to_string(i)] = {0, 0};
    j["wh"] = std::vector<int>(size_t(persistent_data::c_tool_count), 0);
    j["sa"] = std::vector<int>(size_t(help_lib::get_thing_type_num()), 0);
    engine::files::write_text(engine::files::data_folder() / std::string(persistent_data::c_file_name), j.dump(2));
}

// Asks for a generated scene first and otherwise names the JSON file, so the reader of a report
// knows where to look.
std::string scene_label(const std::string& _name) {
    if (engine::resources::load<engine::scene_source>("scenes/" + _name)) return "scenes/" + _name + " (generated)";
    return "resources/scenes/" + _name + ".json";
}

void add_errors(report& _out, const std::string& _label, const std::vector<std::string>& _lines) {
    // An error repeated on every frame would otherwise fill the report up to 30 times; the first
    // occurrence keeps its place in the order.
    std::set<std::string> seen;
    for (const std::string& l : _lines)
        if (seen.insert(l).second) _out.m_errors.push_back(_label + ": " + l);
}

// Reads the singletons as they stand now, so it must be called while the scene's runtime is alive
// and after its frames have run.
void check_needs(report& _out, const std::string& _label) {
    for (const needs_of& n : needs_table()) {
        if (!n.m_in_scene()) continue;
        for (const need& d : n.m_needs)
            if (!d.m_present())
                _out.m_errors.push_back(_label + ": " + n.m_component + " needs " + d.m_what + ", which the scene lacks");
    }
}

}  // namespace

void check_scene(const std::string& _name, const std::vector<std::string>& _build_list, report& _out) {
    ++_out.m_scenes;
    const std::string label = scene_label(_name);
    scratch_folder data;
    const int step = first_playable_step();
    // Every scene gets a save file, with step 2 when no row has a stage yet.
    write_progress(step >= 0 ? step : 2);
    error_capture errors;
    {
        engine::runtime rt(engine::runtime_config{});
        // The full list is handed over before loading, since a scene may load others beside
        // itself.
        rt.set_build_scenes(_build_list);
        // With no stage made yet, the base scene is checked beside an empty one, which keeps its
        // controller from asking for a stage that is not there.
        if (_name == "level_base_scene" && step < 0) rt.create_scene("(no stage yet)");
        // Additive only when the empty scene was created above, which a single load would replace.
        engine::scene* s = rt.load_scene_now(_name, rt.scene_count() > 0 ? engine::load_mode::additive : engine::load_mode::single);
        // A scene that did not load is neither run nor checked for needs; what was logged on the
        // way is still reported.
        if (s) {
            rt.step_frames(c_frames);
            check_needs(_out, label);
        }
    }
    // Read after the runtime has been destroyed, so errors logged during its teardown are
    // included.
    add_errors(_out, label, errors.m_lines);
}

void check_template(const std::string& _path, report& _out) {
    ++_out.m_templates;
    const std::string label = "template " + _path;
    scratch_folder data;
    error_capture errors;
    {
        engine::runtime rt(engine::runtime_config{});
        rt.create_scene("(template check)");
        // A template needs a scene to be placed in, hence the empty one above. If it fails to load
        // or to instantiate, no frames are run.
        if (std::shared_ptr<engine::prefab> p = engine::prefab::load(_path)) {
            if (engine::instantiate(*p)) rt.step_frames(c_frames);
        }
    }
    add_errors(_out, label, errors.m_lines);
}

std::vector<std::string> template_paths() {
    // A set, so a path that is both generated and a file is checked once, and the order is the
    // same on each run.
    std::set<std::string> out;
    for (const std::string& p : engine::resources::list<engine::prefab>()) out.insert(p);
    const fs::path root = engine::resources::root();
    std::error_code ec;
    // Stepped by hand with an error code, so a missing or unreadable folder ends the walk without
    // an exception; the generated paths collected above are kept.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), root, ec);
        // The first folder below the resource root decides, so a file in scenes/ is skipped at any
        // depth.
        const std::string first = rel.begin()->string();
        if (first == "scenes") continue;
        // The engine tests' fixtures are built from components only those tests register.
        if (rel.filename().string().rfind("engine_test_", 0) == 0) continue;
        auto text = engine::files::read_text(it->path());
        if (!text) continue;
        engine::json_map::json j;
        if (!engine::json_map::parse(*text, j)) continue;
        // Other JSON data lives in the resources too, so the shape decides: a "name" is required
        // and an "objects" list rules the file out.
        if (!j.is_object() || !j.contains("name") || j.contains("objects")) continue;
        // A name alone is not enough: {"name": "a", "children": []} is taken, {"name": "a"} is
        // not.
        if (!j.contains("components") && !j.contains("children") && !j.contains("template")) continue;
        // Turns things/polyp.json into things/polyp, the form in which a template is loaded.
        rel.replace_extension();
        out.insert(rel.generic_string());
    }
    return {out.begin(), out.end()};
}

report check_all(const std::vector<std::string>& _scenes) {
    report r;
    // Each scene is checked with the whole list as build scenes, not just itself.
    for (const std::string& s : _scenes) check_scene(s, _scenes, r);
    for (const std::string& t : template_paths()) check_template(t, r);
    return r;
}

namespace {

// Returns an empty list when the file is missing, does not parse or has no "scenes" array; entries
// that are not strings are passed over.
std::vector<std::string> build_list() {
    std::vector<std::string> out;
    auto text = engine::resources::load_text("scenes/scene_list");
    if (!text) return out;
    engine::json_map::json j;
    if (!engine::json_map::parse(*text, j)) return out;
    if (j.is_object() && j.contains("scenes") && j["scenes"].is_array())
        for (const auto& s : j["scenes"])
            if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

const engine::resources::registrar s_check_scenes_tool{[] {
    engine::register_app_tool(
        "--check-scenes", 0, "--check-scenes           load every scene and template headless and report errors",
        [](const std::vector<std::string>&) {
            const std::vector<std::string> scenes = build_list();
            // An empty list counts as a failure, or a run that checked no scene could pass.
            if (scenes.empty()) {
                std::cerr << "check-scenes: resources/scenes/scene_list.json is missing or lists no scene\n";
                return 2;
            }
            const report r = check_all(scenes);
            for (const std::string& e : r.m_errors) std::cerr << "check-scenes: " << e << "\n";
            std::cout << "check-scenes: " << r.m_scenes << " scenes, " << r.m_templates << " templates, "
                      << r.m_errors.size() << (r.m_errors.size() == 1 ? " error" : " errors") << "\n";
            // Returns 0 only for a report without errors, so a script can rely on the value alone.
            return r.m_errors.empty() ? 0 : 2;
        });
}};

}  // namespace

}  // namespace game::scene_checker
