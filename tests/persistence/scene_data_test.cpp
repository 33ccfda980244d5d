// The persistence components carried by scene data: they are found by their registered names,
// do their work when the scene is built, and show their fields in scene dumps.
#include <gtest/gtest.h>

#include <fstream>

#include "core/core_test_support.h"
#include "core/gamepad_connection_checker.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_level.h"
#include "persistence/persistent_data.h"

namespace {

class scene_data : public core_test::runtime_fixture {};

// The type strings are the registered names, so loading this scene fails to build the components
// if a registration is lost or renamed. The object names are free and do not have to match the
// types.
const char* const c_start_up_scene = R"({ "objects": [
  { "name": "start_up", "components": [ { "type": "game_options_loader" } ] },
  { "name": "progress", "components": [ { "type": "persistent_data" } ] },
  { "name": "gamepad", "components": [ { "type": "gamepad_connection_checker" } ] } ] })";

}  // namespace

TEST_F(scene_data, StartUpSceneReadsOptionsAndProgressWhenBuilt) {
    {
        std::ofstream out(m_folder / "options.json");
        out << "not json at all";
    }
    {
        std::ofstream out(m_folder / "pdata.colon");
        // The empty scanned array has the wrong length, so it is replaced by zeros while the rest
        // of the record is kept. The step of 12 checked below shows that the file was not rejected
        // as a whole.
        out << R"({"seq": 12, "prog0": [1, 2], "prog1": [0, 0], "prog2": [3, 3], "prog3": [0, 0],
                   "prog4": [0, 0], "wh": [1, 1, 0, 0, 0], "sa": []})";
    }
    // Nothing steps the scene afterwards, so all that is checked below must have happened while it
    // was being built.
    ASSERT_NE(load_json("start_up_scene", c_start_up_scene), nullptr);

    // The broken options file was replaced by the defaults.
    EXPECT_EQ(game::game_options::s_look_sensitivity, 10);
    std::ifstream options(m_folder / "options.json");
    const auto doc = nlohmann::ordered_json::parse(options);
    EXPECT_EQ(doc.size(), 11u);
    EXPECT_EQ(doc.begin().key(), "look_sensitivity");

    // Finds the instance made by the scene; the test never creates one itself.
    game::persistent_data* progress = game::help_lib::get_persistent_data();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->m_seq, 12);
    EXPECT_EQ(game::help_lib::get_level_sequence()[1], "level_3_1_scene");
    ASSERT_NE(game::gamepad_connection_checker::get(), nullptr);
}

TEST_F(scene_data, DumpsShowTheProgressFields) {
    ASSERT_NE(load_json("start_up_scene", c_start_up_scene), nullptr);
    // Searched as text with the quotes included, so a name has to match as a whole and not as part
    // of a longer one.
    const std::string dump = m_rt->dump_scenes().dump();
    for (const char* text : {"\"persistent_data\"", "\"m_seq\"", "\"m_prog\"", "\"m_wh\"", "\"m_sa\"",
                             "\"game_options_loader\"", "\"m_disconnected_alert\""})
        EXPECT_NE(dump.find(text), std::string::npos) << text;
}
