// The intro's camera moves: both loaders (JSON and the line form) on small fixtures and on the
// shipped resources, what they refuse, and the cinematic camera's glide on a headless clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/resources.h"
#include "flow/cinematic_camera.h"
#include "flow/cinematic_data.h"
#include "flow/help_lib_cinematic.h"
#include "test_support.h"

namespace {

using engine::quat;
using engine::vec3;
using game::camera_move_data;
using game::cinematic_data;

// A 90 degree turn about the vertical axis, (x, y, z, w).
const float c_half_sqrt2 = std::sqrt(0.5f);

// One move in both forms: the glide of the edge case (no turn to a 90 degree turn over 2 s).
const char* c_glide_json = R"({"array": [
  {"dialogue_index": 4, "position_a": [0, 1, 2], "rotation_a": [0, 0, 0, 1], "fov_a": 40,
   "position_b": [2, 3, 6], "rotation_b": [0, 0.70710678, 0, 0.70710678], "fov_b": 60,
   "duration": 2, "doctor_anim": 3, "patient_anim": 1},
  {"dialogue_index": 9, "position_a": [-1.5, 0.25, 0.125], "rotation_a": [0.1, 0.2, 0.3, 0.9], "fov_a": 47.5,
   "position_b": [1, 2, 3], "rotation_b": [0, 0, 0, 1], "fov_b": 30.25, "duration": 0.5,
   "doctor_anim": 0, "patient_anim": 2}]})";
const char* c_glide_text =
    "shot one\n"
    "dialogue_index: 4\n"
    "position_a: 0, 1, 2\n"
    "rotation_a: 0, 0, 0, 1\n"
    "fov_a: 40\n"
    "position_b: 2, 3, 6\n"
    "rotation_b: 0, 0.70710678, 0, 0.70710678\n"
    "fov_b: 60\n"
    "duration: 2\n"
    "doctor_anim: 3\n"
    "patient_anim: 1\n"
    "shot two: the heading is ignored\n"
    "dialogue_index:9\n"
    "position_a: -1.5, 0.25, 0.125\n"
    "rotation_a: 0.1, 0.2, 0.3, 0.9\n"
    "fov_a: 47.5\n"
    "position_b: 1,2,3\n"
    "rotation_b: 0, 0, 0, 1\n"
    "fov_b: 30.25 : anything after a second colon is not the value\n"
    "duration: 0.5\n"
    "doctor_anim: 0\n"
    "patient_anim: 2";

// Compares two moves field by field, with float comparisons that forgive the last bits, since the
// two loaders reach a number by different routes. The checks are EXPECT, so one call reports each
// field that differs, under the trace `_what`. A field added to camera_move_data has to be added
// here too, or a difference between the loaders in it goes unnoticed.
void expect_same(const camera_move_data& _a, const camera_move_data& _b, const std::string& _what) {
    SCOPED_TRACE(_what);
    EXPECT_EQ(_a.dialogue_index, _b.dialogue_index);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(_a.position_a[i], _b.position_a[i]);
        EXPECT_FLOAT_EQ(_a.position_b[i], _b.position_b[i]);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(_a.rotation_a[i], _b.rotation_a[i]);
        EXPECT_FLOAT_EQ(_a.rotation_b[i], _b.rotation_b[i]);
    }
    EXPECT_FLOAT_EQ(_a.fov_a, _b.fov_a);
    EXPECT_FLOAT_EQ(_a.fov_b, _b.fov_b);
    EXPECT_FLOAT_EQ(_a.duration, _b.duration);
    EXPECT_EQ(_a.doctor_anim, _b.doctor_anim);
    EXPECT_EQ(_a.patient_anim, _b.patient_anim);
}

// A resources folder of the test's own, holding fixture files.
class cinematic : public test_support::headless_test {
protected:
    // Both subfolders are made before a test writes into them, one for each form. The root is then
    // pointed at the temporary folder, so a loader given a bare name finds the test's own file
    // instead of a shipped one.
    void SetUp() override {
        headless_test::SetUp();
        std::filesystem::create_directories(m_res.path / "cinematic_data_json");
        std::filesystem::create_directories(m_res.path / "cinematic_data");
        engine::resources::set_root(m_res.path);
    }
    // `_name` is bare, as the loaders take it: json_file("glide", ...) writes
    // cinematic_data_json/glide.json, which load_json("glide") reads.
    void json_file(const std::string& _name, const std::string& _text) {
        test_support::write_file(m_res.path / "cinematic_data_json" / (_name + ".json"), _text);
    }
    void text_file(const std::string& _name, const std::string& _text) {
        test_support::write_file(m_res.path / "cinematic_data" / (_name + ".txt"), _text);
    }
    // A camera object with the cinematic camera on it.
    game::cinematic_camera* make_camera() {
        // The engine camera goes on first, so it is already on the object when the cinematic
        // camera is added. The tests read the field of view through the cinematic camera's m_cam.
        engine::game_object* o = make("3d_camera");
        o->add_component<engine::camera>();
        return o->add_component<game::cinematic_camera>();
    }
    // gtest builds a new fixture object for each test, so a file written by one test is not left
    // in the folder of the next.
    test_support::temp_folder m_res;
};

TEST_F(cinematic, JsonFormConvertsArraysToPointsAndRotationsInFileOrder) {
    json_file("glide", c_glide_json);
    const std::vector<camera_move_data> moves = cinematic_data::load_json("glide");
    // ASSERT ends the test here on a wrong count, before moves[0] and moves[1] are indexed.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].dialogue_index, 4);
    EXPECT_EQ(moves[0].position_b, vec3(2, 3, 6));
    // The arrays hold x, y, z, w; the rotation keeps that meaning.
    EXPECT_FLOAT_EQ(moves[0].rotation_b.y, 0.70710678f);
    // Handing the array in order to a constructor that takes w first, as glm's does, would give w
    // = 0 and x = 0.7071. Checking y and w together catches that mix-up.
    EXPECT_FLOAT_EQ(moves[0].rotation_b.w, 0.70710678f);
    // The four numbers of this rotation all differ (0.1, 0.2, 0.3, 0.9), so an exchange of x and w
    // shows here.
    EXPECT_FLOAT_EQ(moves[1].rotation_a.x, 0.1f);
    EXPECT_FLOAT_EQ(moves[1].rotation_a.w, 0.9f);
    EXPECT_EQ(moves[1].doctor_anim, 0);
    EXPECT_EQ(moves[1].patient_anim, 2);
}

TEST_F(cinematic, BothLoadersGiveTheSameMovesForTheSameData) {
    json_file("glide", c_glide_json);
    text_file("glide", c_glide_text);
    const auto from_json = cinematic_data::load_json("glide");
    const auto from_text = cinematic_data::load("glide");
    ASSERT_EQ(from_json.size(), 2u);
    ASSERT_EQ(from_text.size(), 2u);
    // The index goes into the trace, so a failure tells which of the two moves differs.
    for (size_t i = 0; i < 2; ++i) expect_same(from_json[i], from_text[i], "move " + std::to_string(i));
    // The current number format here uses a point: 47.5 is read as 47.5.
    EXPECT_FLOAT_EQ(from_text[1].fov_a, 47.5f);
    EXPECT_FLOAT_EQ(from_text[1].fov_b, 30.25f);
}

TEST_F(cinematic, TheShippedConsultationsLoadTheSameInBothForms) {
    // Replaces the temporary root chosen in SetUp, since this test reads the real data.
    engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    // Created before the first load, so that an error logged by any of the ten loads is caught and
    // checked at the end.
    test_support::log_capture log;
    for (int level = 1; level <= 5; ++level) {
        const std::string name = "level_" + std::to_string(level) + "_cinematic_data";
        const auto from_json = cinematic_data::load_json(name);
        const auto from_text = cinematic_data::load(name);
        // Two empty results would have equal sizes and leave the loop below nothing to compare, so
        // the test would pass without checking anything. front() further down also needs at least
        // one move.
        ASSERT_FALSE(from_json.empty()) << name;
        ASSERT_EQ(from_json.size(), from_text.size()) << name;
        for (size_t i = 0; i < from_json.size(); ++i) expect_same(from_json[i], from_text[i], name + " move " + std::to_string(i));
        // The first shot opens the consultation.
        EXPECT_EQ(from_json.front().dialogue_index, 0) << name;
    }
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.err.empty()) << log.err.front();
}

TEST_F(cinematic, TheTextFormReadsOnlyWholeGroupsOfElevenLines) {
    // Two whole groups; then 22 lines without a final line feed; then a 23rd line that begins
    // no complete group; then one line short of the second group.
    const std::string group = "heading\ndialogue_index: 1\nposition_a: 0, 0, 0\nrotation_a: 0, 0, 0, 1\nfov_a: 50\n"
                              "position_b: 1, 1, 1\nrotation_b: 0, 0, 0, 1\nfov_b: 40\nduration: 1\n"
                              "doctor_anim: 0\npatient_anim: 0";
    struct row {
        std::string text;
        size_t moves;
    };
    // The count is the number of lines divided by 11, rounded down: 22 and 23 lines give 2, 21
    // give 1 and 2 give 0. The fourth row cuts its text at the last line feed, which drops the
    // second group's patient_anim line.
    const std::vector<row> rows = {
        {group + "\n" + group, 2},                 // 22 lines
        {group + "\n" + group + "\n", 2},          // 23 lines, the last one empty
        {group + "\n" + group + "\nheading", 2},   // 23 lines
        {group + "\n" + group.substr(0, group.rfind('\n')), 1},  // 21 lines
        {"heading\ndialogue_index: 1", 0},
    };
    for (const row& r : rows) {
        std::string error;
        // The parser is called on the text directly, with no file or resource name involved, and
        // reports through the error string.
        const auto moves = game::help_lib::cinematic_file_data_to_camera_move_data(r.text, &error);
        EXPECT_EQ(moves.size(), r.moves) << r.text;
        // Left-over lines are no error: the message stays empty even for the row that yields no
        // moves.
        EXPECT_EQ(error, "");
    }
}

TEST_F(cinematic, BadDataGivesNoMovesAndAMessageNamingTheResource) {
    struct row {
        const char* what;
        bool json;
        std::string text;   // null-like "" with no file for a missing resource
        const char* reason;
    };
    const std::string good_text(c_glide_text);
    // Changes the first match only, so the damage falls in the first move and the second stays
    // well formed. `_from` must occur in `_s`: otherwise find gives npos and std::string::replace
    // throws.
    auto replace = [](std::string _s, const std::string& _from, const std::string& _to) {
        _s.replace(_s.find(_from), _from.size(), _to);
        return _s;
    };
    const std::vector<row> rows = {
        {"missing", true, "", "no such resource"},
        {"not_json", true, "{\"array\": [", "parse"},
        {"short_position", true, replace(c_glide_json, "\"position_a\": [0, 1, 2]", "\"position_a\": [0, 1]"),
         "position_a has 2 numbers, needs 3"},
        {"short_rotation", true, replace(c_glide_json, "[0, 0.70710678, 0, 0.70710678]", "[0, 0.7, 0]"),
         "rotation_b has 3 numbers, needs 4"},
        {"wrong_type", true, replace(c_glide_json, "\"fov_a\": 40", "\"fov_a\": \"wide\""), "type"},
        {"overflow", true, replace(c_glide_json, "\"fov_b\": 60", "\"fov_b\": 1e999"), "overflow"},
        {"zero_fov", true, replace(c_glide_json, "\"fov_a\": 40", "\"fov_a\": 0"), "fov_a is 0"},
        {"missing_text", false, "", "no such resource"},
        {"nan_text", false, replace(good_text, "position_a: 0, 1, 2", "position_a: 0, nan, 2"), "position_a"},
        {"no_colon", false, replace(good_text, "fov_a: 40", "fov_a 40"), "line 5"},
        {"not_a_number", false, replace(good_text, "doctor_anim: 3", "doctor_anim: three"), "line 10"},
        {"few_components", false, replace(good_text, "position_b: 2, 3, 6", "position_b: 2, 3"), "line 6"},
        {"zero_rotation", false, replace(good_text, "rotation_a: 0, 0, 0, 1", "rotation_a: 0, 0, 0, 0"), "rotation_a"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // An empty text writes no file at all, which is how the two "missing" rows make the
        // resource absent.
        if (!r.text.empty()) (r.json ? json_file(r.what, r.text) : text_file(r.what, r.text));
        // A new capture for each row, so the count below covers this row's messages alone.
        test_support::log_capture log;
        const auto moves = r.json ? cinematic_data::load_json(r.what) : cinematic_data::load(r.what);
        // One bad move discards the whole list: in the rows that spoil a single value the second
        // move is still good, yet nothing is returned.
        EXPECT_TRUE(moves.empty());
        // Exactly one message is expected for each bad resource. ASSERT also protects the
        // log.err[0] below, and a failure here ends the remaining rows.
        ASSERT_EQ(log.err.size(), 1u);
        const std::string resource = std::string(r.json ? "cinematic_data_json/" : "cinematic_data/") + r.what;
        // The quotes make the match cover the complete resource name, folder included and
        // extension left out, such as "cinematic_data/no_colon".
        EXPECT_NE(log.err[0].find("\"" + resource + "\""), std::string::npos) << log.err[0];
        EXPECT_NE(log.err[0].find(r.reason), std::string::npos) << log.err[0];
    }
}

TEST_F(cinematic, TheGlideGoesFromPoseAToPoseBWithTheFieldOfViewBetween) {
    json_file("glide", c_glide_json);
    const auto moves = cinematic_data::load_json("glide");
    ASSERT_FALSE(moves.empty());
    game::cinematic_camera* cam = make_camera();
    frames(1);
    // Until a move is set the duration is 1 second, not the 2 seconds of the fixture.
    EXPECT_FLOAT_EQ(cam->m_duration, 1.0f);

    cam->set_next_camera_move(moves[0]);
    // Setting a move does not move the camera.
    EXPECT_EQ(cam->get_transform().position(), vec3(0.0f));
    // Starting applies pose a at once, before any update: position and field of view are already
    // those of the move's beginning.
    cam->start_camera_move();
    EXPECT_EQ(cam->get_transform().position(), vec3(0, 1, 2));
    EXPECT_FLOAT_EQ(cam->m_cam->m_field_of_view, 40.0f);

    // One second of two, stepped in frames of 1/60 s.
    for (int i = 0; i < 60; ++i) {
        // The clock advances first, so that on_update places the camera for the new time.
        rt().step_frame(1.0f / 60.0f);
        cam->on_update();
    }
    // Half of the 2 seconds has passed, so each value is midway: x = 0 + 0.5 * 2 = 1, y = 1 + 0.5
    // * 2 = 2, z = 2 + 0.5 * 4 = 4, and the field of view 40 + 0.5 * 20 = 50. The tolerances allow
    // for rounding in the summed frame times.
    const vec3 p = cam->get_transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, 4.0f, 1e-3f);
    EXPECT_NEAR(cam->m_cam->m_field_of_view, 50.0f, 1e-2f);
    // Half way by normalised lerp is a 45 degree turn: (0, sin 22.5, 0, cos 22.5).
    const quat q = cam->get_transform().rotation();
    // A quaternion and its negative are the same rotation, so only the sizes of y and w are
    // compared. pi / 8 is 22.5 degrees, half of the 45 degree turn.
    EXPECT_NEAR(std::fabs(q.y), std::sin(engine::math::pi / 8.0f), 1e-4f);
    EXPECT_NEAR(std::fabs(q.w), std::cos(engine::math::pi / 8.0f), 1e-4f);
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);

    // Past the end the camera holds pose b.
    for (int i = 0; i < 90; ++i) {
        // With the first 60 frames this makes 150, or 2.5 seconds. A glide that ran on would be at
        // 1.25 of the way, with x = 2.5 and a field of view of 65.
        rt().step_frame(1.0f / 60.0f);
        cam->on_update();
    }
    EXPECT_EQ(cam->get_transform().position(), vec3(2, 3, 6));
    EXPECT_FLOAT_EQ(cam->m_cam->m_field_of_view, 60.0f);
    EXPECT_NEAR(std::fabs(cam->get_transform().rotation().y), c_half_sqrt2, 1e-5f);
}

TEST_F(cinematic, ResettingTheStartTimeBeginsTheGlideAtThatMoment) {
    json_file("glide", c_glide_json);
    const auto moves = cinematic_data::load_json("glide");
    ASSERT_FALSE(moves.empty());
    game::cinematic_camera* cam = make_camera();
    cam->set_next_camera_move(moves[0]);
    cam->start_camera_move();
    // Three seconds pass before the glide should begin (the title card, in the intro).
    frames(180);
    // The 3 seconds waited exceed the move's 2, so without this call the next update would leave
    // the camera at pose b. With it no time has elapsed and the camera stands at pose a.
    cam->reset_start_time();
    cam->on_update();
    EXPECT_EQ(cam->get_transform().position(), vec3(0, 1, 2));
    frames(60);
    cam->on_update();
    // 60 frames after the reset is half of the duration, hence x = 1.
    EXPECT_NEAR(cam->get_transform().position().x, 1.0f, 1e-3f);
}

// Neither duration allows a fraction of the way to be worked out: zero cannot be divided by and -1
// would count backwards. Both must give pose b as soon as the move starts.
TEST_F(cinematic, AMoveOfNoDurationCutsToPoseB) {
    for (float duration : {0.0f, -1.0f}) {
        camera_move_data m;
        m.position_a = {1, 1, 1};
        m.position_b = {5, 5, 5};
        m.fov_a = 30.0f;
        m.fov_b = 70.0f;
        m.duration = duration;
        game::cinematic_camera* cam = make_camera();
        cam->set_next_camera_move(m);
        cam->start_camera_move();
        EXPECT_EQ(cam->get_transform().position(), vec3(5, 5, 5)) << duration;
        EXPECT_FLOAT_EQ(cam->m_cam->m_field_of_view, 70.0f);
        // A later update has to leave the camera at pose b as well.
        frames(1);
        cam->on_update();
        EXPECT_EQ(cam->get_transform().position(), vec3(5, 5, 5)) << duration;
    }
}

}  // namespace
