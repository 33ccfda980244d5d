// Every shipped scene and template, loaded, dumped, the dump loaded back and dumped again: the
// two dumps must be equal. The cases are found through the resource system, so a new scene,
// template or component field is covered without touching this file.
#include <set>

#include "engine/prefab.h"
#include "engine/scene_loader.h"
#include "test_support.h"

using namespace engine;

namespace {

// Scene fixtures that are broken on purpose (other tests check that they are refused).
const std::set<std::string> c_broken_on_purpose = {"scenes/engine_test_bad_component"};

struct round_trip_case {
    std::string path;  // "scenes/NAME", or a template's resource path
    bool is_scene = false;
};

std::vector<round_trip_case> shipped_cases() {
    std::set<std::string> scenes, templates;
    for (const auto& p : resources::list_files("scenes")) {
        // Files in the folder that are not scenes (the build's scene list) have no object list.
        const auto text = resources::load_text(p);
        const auto doc = json::parse(text.value_or("null"), nullptr, false);
        if (doc.is_object() && doc.contains("objects")) scenes.insert(p);
    }
    for (const auto& p : resources::list<scene_source>("scenes/")) scenes.insert(p);
    for (const char* folder : {"templates", "things", "gameobjects"})
        for (const auto& p : resources::list_files(folder)) templates.insert(p);
    for (const auto& p : resources::list<prefab>()) templates.insert(p);
    std::vector<round_trip_case> out;
    for (const auto& s : scenes) out.push_back({s, true});
    for (const auto& t : templates) out.push_back({t, false});
    return out;
}

class SceneRoundTrip : public test_support::headless_test {
protected:
    // Loads in a fresh runtime and returns the scene's dump; null (and the error) when refused.
    json dump_after(const std::function<scene*(runtime&)>& load, std::string& error) {
        m_scene = nullptr;
        m_rt.reset();
        m_rt = std::make_unique<runtime>(runtime_config{});
        scene* s = load(*m_rt);
        if (!s) {
            error = m_rt->last_load_error();
            return nullptr;
        }
        return scene_loader::write_scene(*s);
    }
};

TEST_F(SceneRoundTrip, EveryShippedSceneAndTemplateLoadsBackFromItsDumpToTheSameDump) {
    const auto cases = shipped_cases();
    RecordProperty("cases", int(cases.size()));
    // The enumeration itself must find the content, or this test would pass on nothing.
    auto has = [&](std::string_view prefix) {
        for (const auto& c : cases)
            if (c.path.rfind(prefix, 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(has("scenes/sandbox_scene"));
    ASSERT_TRUE(has("things/"));
    ASSERT_TRUE(has("gameobjects/"));
    ASSERT_TRUE(has("templates/engine_test_derived"));

    test_support::log_capture logs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        const std::string name = c.path.substr(c.path.rfind('/') + 1);
        json first = dump_after([&](runtime& rt) {
            if (c.is_scene) return rt.load_scene_now(name);
            const json doc = {{"objects", json::array({json{{"template", c.path}}})}};
            return rt.load_scene_from_json(name, doc.dump(), c.path + " (instanced)");
        }, error);
        if (c_broken_on_purpose.count(c.path)) {
            EXPECT_TRUE(first.is_null()) << "a fixture meant to be refused loaded";
            continue;
        }
        if (first.is_null()) {
            ADD_FAILURE() << "does not load: " << error;
            continue;
        }
        EXPECT_FALSE(first["objects"].empty());

        const std::string text = first.dump(2);
        json second = dump_after([&](runtime& rt) { return rt.load_scene_from_json(name, text, c.path + " (dump)"); },
                                 error);
        if (second.is_null()) {
            ADD_FAILURE() << "the dump does not load: " << error;
            continue;
        }
        EXPECT_TRUE(second["objects"] == first["objects"])
            << "dump and reloaded dump differ: " << json::diff(first["objects"], second["objects"]).dump().substr(0, 3000);
    }
}

}  // namespace
