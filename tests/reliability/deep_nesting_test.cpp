// Files nested far deeper than any of the game's formats: every reader refuses them as malformed
// (copying or printing such a value would overflow the stack), while the same files without the
// deep part read as before.
#include <gtest/gtest.h>

#include <functional>

#include "core/core_test_support.h"
#include "engine/animation.h"
#include "engine/json_map.h"
#include "engine/physics.h"
#include "engine/prefab.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/scene_loader.h"
#include "flow/cinematic_data.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_language.h"
#include "persistence/persistent_data.h"

namespace {

using engine::json_map::json;
using test_support::read_file;
using test_support::write_file;

std::string nested_arrays(int _depth) {
    return std::string(size_t(_depth), '[') + std::string(size_t(_depth), ']');
}

// `_object` (JSON text of an object) with one more member, a comment key every reader skips,
// holding `_value` as raw text.
std::string with_comment(const std::string& _object, const std::string& _value) {
    std::string text = json::parse(_object).dump();
    text.pop_back();
    return text + (text.size() > 1 ? "," : "") + "\"//\":" + _value + "}";
}

class deep_nesting : public core_test::runtime_fixture {
public:
    using runtime_fixture::make;
    // A resources folder of our own for the readers that load resources by path.
    void put_resource(const std::string& _path, const std::string& _text) {
        std::filesystem::create_directories((m_resources.path / _path).parent_path());
        write_file(m_resources.path / (_path + ".json"), _text);
    }
    void use_own_resources() { engine::resources::set_root(m_resources.path); }
    std::string shipped(const std::string& _path) {
        return read_file(std::filesystem::path(PERISTALSIS_SOURCE_RESOURCES) / (_path + ".json"));
    }

    test_support::temp_folder m_resources;
};

// One reader: feeds it a file and says whether the file was taken (not refused as malformed).
struct reader_case {
    const char* m_reader;
    // A file of the reader's format that it reads.
    std::function<std::string(deep_nesting&)> m_good_file;
    std::function<bool(deep_nesting&, const std::string&)> m_reads;
};

int s_unique = 0;
std::string unique_name(const char* _base) { return std::string(_base) + "_" + std::to_string(++s_unique); }

const reader_case c_readers[] = {
    {"options",
     [](deep_nesting&) { return std::string(R"({"look_sensitivity": 5, "language": 1})"); },
     [](deep_nesting& t, const std::string& _text) {
         write_file(t.m_folder / "options.json", _text);
         game::game_options::read_options_file();
         return game::game_options::s_look_sensitivity == 5;
     }},
    {"progress",
     [](deep_nesting&) {
         json doc = {{"seq", 7}, {"prog0", {1, 2}}, {"prog1", {0, 0}}, {"prog2", {0, 0}}, {"prog3", {0, 0}},
                     {"prog4", {0, 0}}, {"wh", {1, 1, 0, 0, 0}}, {"sa", std::vector<int>(45, 0)}};
         return doc.dump();
     },
     [](deep_nesting& t, const std::string& _text) {
         write_file(t.m_folder / "pdata.colon", _text);
         return t.make("p")->add_component<game::persistent_data>()->m_seq == 7;
     }},
    {"preferences",
     [](deep_nesting&) { return std::string(R"({"UseNumber": 3})"); },
     [](deep_nesting& t, const std::string& _text) {
         write_file(t.m_folder / "prefs.json", _text);
         engine::prefs::reload();
         return engine::prefs::get_int("UseNumber", -1) == 3;
     }},
    {"language file",
     [](deep_nesting& t) { return t.shipped("language/days_language_data"); },
     [](deep_nesting&, const std::string& _text) {
         std::string error;
         game::help_lib::language_json_to_arrays(_text, &error);
         return error.empty();
     }},
    {"scene",
     [](deep_nesting& t) { return t.shipped("scenes/engine_test_a"); },
     [](deep_nesting&, const std::string& _text) {
         std::vector<std::unique_ptr<engine::game_object>> roots;
         std::string error;
         return engine::scene_loader::build_scene_text(_text, "deep.json", roots, error);
     }},
    {"template",
     // The most deeply nested shipped file: an animated hierarchy.
     [](deep_nesting& t) { return t.shipped("things/worm_anim"); },
     [](deep_nesting& t, const std::string& _text) {
         const std::string path = unique_name("templates/deep");
         t.put_resource(path, _text);
         t.use_own_resources();
         return engine::prefab::load(path) != nullptr;
     }},
    {"material",
     [](deep_nesting& t) { return t.shipped("materials/flesh_lit"); },
     [](deep_nesting&, const std::string& _text) {
         return engine::material::from_json("materials/deep", _text) != nullptr;
     }},
    {"physics material",
     [](deep_nesting&) { return std::string(R"({"friction": 0.25, "bounciness": 0.5})"); },
     [](deep_nesting& t, const std::string& _text) {
         const std::string path = unique_name("physics_materials/deep");
         t.put_resource(path, _text);
         t.use_own_resources();
         auto m = engine::resources::load<engine::physics_material>(path);
         return m && m->friction == 0.25f;
     }},
    {"animation clip",
     [](deep_nesting&) {
         return std::string(R"({"name": "sway", "length": 1, "wrap": "loop",
                                "tracks": [{"path": ".", "position": [[0, 0, 0, 0], [1, 0, 1, 0]]}]})");
     },
     [](deep_nesting& t, const std::string& _text) {
         const std::string path = unique_name("animations/deep");
         t.put_resource(path, _text);
         t.use_own_resources();
         return engine::resources::load<engine::animation_clip>(path) != nullptr;
     }},
    {"camera data",
     [](deep_nesting& t) { return t.shipped("cinematic_data_json/level_1_cinematic_data"); },
     [](deep_nesting& t, const std::string& _text) {
         const std::string name = unique_name("deep");
         t.put_resource("cinematic_data_json/" + name, _text);
         t.use_own_resources();
         return !game::cinematic_data::load_json(name).empty();
     }},
};

}  // namespace

TEST(json_parse, NestingUpToTheLimitReadsAndOneLevelMoreIsRefused) {
    const int limit = engine::json_map::c_max_depth;
    json doc;
    std::string error;
    EXPECT_TRUE(engine::json_map::parse(nested_arrays(limit), doc, &error)) << error;
    EXPECT_TRUE(engine::json_map::parse("{\"a\":" + nested_arrays(limit - 1) + "}", doc, &error)) << error;
    EXPECT_FALSE(engine::json_map::parse(nested_arrays(limit + 1), doc, &error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    EXPECT_FALSE(engine::json_map::parse("{\"a\":" + nested_arrays(limit) + "}", doc, &error));
    EXPECT_THROW(engine::json_map::parse("[{\"a\":" + nested_arrays(100000) + "}]"), std::exception);
}

TEST_F(deep_nesting, EveryReaderRefusesAFileNestedDeeperThanTheLimitAndReadsItWithoutTheDeepPart) {
    // 100,000 levels: far past the limit, and deep enough to overflow the stack in a copy.
    const std::string deep = nested_arrays(100000);
    for (const reader_case& c : c_readers) {
        SCOPED_TRACE(c.m_reader);
        const std::string good = c.m_good_file(*this);
        ASSERT_FALSE(good.empty());
        EXPECT_TRUE(c.m_reads(*this, with_comment(good, "[1, {\"a\": [2]}]"))) << "a shallow comment reads";
        EXPECT_FALSE(c.m_reads(*this, with_comment(good, deep))) << "the deep file is refused";
        engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    }
}

class scene_fields : public core_test::runtime_fixture {};

// A field reader that lets the JSON library's own error out (a text where a number belongs) fails
// the scene with a message, like any other bad field.
TEST_F(scene_fields, AFieldReadersLibraryErrorFailsTheSceneWithAMessage) {
    const std::string text =
        R"({"objects":[{"name":"fade","components":[{"type":"fade_in_graphic","m_time":"soon"}]}]})";
    EXPECT_EQ(rt().load_scene_from_json("bad", text, "bad.json"), nullptr);
    EXPECT_NE(rt().last_load_error().find("bad.json: object \"/fade\": component \"fade_in_graphic\", field \"m_time\""),
              std::string::npos)
        << rt().last_load_error();
}
