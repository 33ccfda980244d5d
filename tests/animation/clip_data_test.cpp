// Clips from data: the keyed JSON form, its errors, generated clips, and that a keyed clip and
// a generated one with the same keys give the same pose.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "animation_fixture.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "test_support.h"

using namespace animation_test;
using engine::vec3;
using engine::wrap_mode;
using json = nlohmann::ordered_json;

namespace {

// Checks that animation clips built from data come out as the data says: keyed JSON read by
// from_json, clips made by a registered generator, and clip files loaded as resources. The first
// tests sample a clip's tracks directly; the ones on the rig fixture hand clips to a player and
// look at its objects and states. The generator test_bob and the clip test_bob_clip are registered
// through one static registrar, and later tests look both up by name. The clip file test moves the
// resource root, which is shared state, so it puts the root back and clears the cache at its end.
TEST(ClipJson, KeyedFormReadsPositionsRotationsAndScales) {
    auto clip = engine::animation_clip::from_json(json::parse(R"({
        "name": "wave", "length": 2, "wrap": "ping_pong",
        "tracks": [
          {"path": "arm", "position": [[0, 0, 0, 0], [2, 0, 4, 0]]},
          {"path": ".", "rotation": [[0, 0, 0, 0, 1], [1, 0, 90, 0]], "scale": [[0, 2, 2, 2]]}
        ]})"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "wave");
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    EXPECT_EQ(clip->wrap, wrap_mode::ping_pong);
    ASSERT_EQ(clip->tracks.size(), 2u);
    EXPECT_EQ(clip->tracks[1].path, "");  // "." is the player's own object
    // The keys run from y = 0 at 0 s to y = 4 at 2 s, so 0.5 s is a quarter of the way and y is 1.
    EXPECT_NEAR(engine::animation_clip::sample(clip->tracks[0].position, 0.5f, vec3(0)).y, 1.0f, 1e-6f);
    // [t, x, y, z] rotation keys are Euler degrees, [t, x, y, z, w] quaternions.
    engine::quat q = engine::animation_clip::sample(clip->tracks[1].rotation, 1.0f, engine::quat(1, 0, 0, 0));
    // 90 degrees about y has a half angle of 45 degrees, so y and w are both sqrt(0.5). The signs
    // are dropped because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(q.y), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-5f);
    // Outside the keys the first and last keys hold.
    EXPECT_FLOAT_EQ(engine::animation_clip::sample(clip->tracks[0].position, 5.0f, vec3(0)).y, 4.0f);
    EXPECT_FLOAT_EQ(engine::animation_clip::sample(clip->tracks[0].position, -1.0f, vec3(0)).y, 0.0f);
}

TEST(ClipJson, BadClipsAreRefusedWithAReason) {
    struct bad_case {
        const char* text;
        // A piece of text the error message must contain, so a clip refused for some other reason
        // still fails the test.
        const char* mentions;
    };
    // Up to the last entry, each text breaks one rule in an otherwise valid clip, so the message
    // can be tied to that rule. Times 1 then 0 are fine one by one and wrong only in their order;
    // the all-zero quaternion has the right count of numbers but cannot be normalised.
    const bad_case cases[] = {
        {R"({"name": "x"})", "length"},
        {R"({"name": "x", "length": 0})", "positive"},
        {R"({"name": "x", "length": 1, "wrap": "sometimes"})", "wrap"},
        {R"({"name": "x", "length": 1, "tracks": [{"position": [[0, 1, 2, 3]]}]})", "path"},
        {R"({"name": "x", "length": 1, "tracks": [{"path": "a", "position": [[1, 0, 0, 0], [0, 1, 1, 1]]}]})", "ascend"},
        {R"({"name": "x", "length": 1, "tracks": [{"path": "a", "position": [[0, 1, 2]]}]})", "[t, x, y, z]"},
        {R"({"name": "x", "length": 1, "tracks": [{"path": "a", "rotation": [[0, 0, 0, 0, 0]]}]})", "not a rotation"},
        {R"({"name": "x", "length": 1, "tracks": [{"path": "a", "colour": []}]})", "colour"},
        {R"({"name": "x", "length": 1, "tracks": [{"path": "a", "scale": [[0, "big", 1, 1]]}]})", "numbers"},
        {R"([1, 2])", "object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The texts are all well-formed JSON, so json::parse gets through and the refusal has
            // to come from from_json.
            engine::animation_clip::from_json(json::parse(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const engine::data_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(ClipJson, WritingAndReadingBackGivesTheSameClip) {
    auto clip = line_clip("line", "arm/hand", 1.5f, wrap_mode::clamp_forever, vec3(1, 2, 3), vec3(4, 5, 6));
    // The first call for a path adds its track and the next one returns it, so both keys go into
    // one track. The clip ends with two: arm/hand at index 0 and arm at index 1.
    clip->track("arm").rotation.add(0.0f, engine::math::angle_axis(30.0f, vec3(1, 0, 0)));
    clip->track("arm").rotation.add(1.5f, engine::math::angle_axis(-60.0f, vec3(0, 0, 1)));
    // Goes through text instead of handing the JSON object over, so the printed form of the
    // numbers is tested too.
    auto back = engine::animation_clip::from_json(json::parse(clip->to_json().dump()));
    EXPECT_EQ(back->name, "line");
    EXPECT_EQ(back->wrap, wrap_mode::clamp_forever);
    EXPECT_FLOAT_EQ(back->length, 1.5f);
    ASSERT_EQ(back->tracks.size(), 2u);
    // Both key times and two times between them, so the interpolation is compared as well as the
    // keys.
    for (float t : {0.0f, 0.3f, 0.75f, 1.5f}) {
        vec3 a = engine::animation_clip::sample(clip->tracks[0].position, t, vec3(0));
        vec3 b = engine::animation_clip::sample(back->tracks[0].position, t, vec3(0));
        EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-6f);
        engine::quat qa = engine::animation_clip::sample(clip->tracks[1].rotation, t, engine::quat(1, 0, 0, 0));
        engine::quat qb = engine::animation_clip::sample(back->tracks[1].rotation, t, engine::quat(1, 0, 0, 0));
        EXPECT_NEAR(std::fabs(glm::dot(qa, qb)), 1.0f, 1e-6f);
    }
}

TEST(ClipJson, WrapModeNamesReadBack) {
    for (auto w : {wrap_mode::once, wrap_mode::loop, wrap_mode::ping_pong, wrap_mode::clamp_forever}) {
        // Starts as loop, so the other three modes match only if parse_wrap_mode really writes its
        // out parameter.
        wrap_mode back = wrap_mode::loop;
        ASSERT_TRUE(engine::parse_wrap_mode(engine::wrap_mode_name(w), back));
        EXPECT_EQ(back, w);
    }
}

// A generator that bobs `path` up and down: y = amplitude * sin(2 pi t / length).
std::shared_ptr<engine::animation_clip> make_bob(const json& p) {
    auto clip = std::make_shared<engine::animation_clip>();
    clip->name = "bob";
    clip->length = p.value("length", 1.0f);
    const float amp = p.value("amplitude", 1.0f);
    const float len = clip->length;
    // The lambda refers to the locals amp and len, so key_function has to make its calls before
    // make_bob returns and must not keep the lambda.
    clip->key_function(p.value("path", std::string("arm")), p.value("rate", 10.0f),
                       [&](float t, engine::animation_track& tr) {
                           tr.position.add(t, vec3(0, amp * std::sin(2.0f * engine::math::pi * t / len), 0));
                       });
    return clip;
}
engine::resources::registrar s_bob_reg{[] {
    engine::register_animation_generator("test_bob", make_bob);
    engine::register_generated_clip("test_bob_clip", "test_bob", json{{"length", 2.0}, {"amplitude", 3.0}});
}};

TEST(ClipGenerators, KeysAFunctionEvenlyWithTheLastKeyOnTheLength) {
    auto clip = engine::generate_animation("test_bob", json{{"length", 1.0}, {"rate", 4.0}});
    ASSERT_TRUE(clip);
    const auto& keys = clip->tracks.at(0).position;
    // Four keys a second over 1 s make four steps and therefore five keys, at 0, 0.25, 0.5, 0.75
    // and 1 s.
    ASSERT_EQ(keys.times.size(), 5u);
    EXPECT_FLOAT_EQ(keys.times.back(), 1.0f);
    // Key 1 is at 0.25 s, where sin(pi / 2) = 1 is multiplied by the default amplitude of 1.
    EXPECT_NEAR(keys.values[1].y, 1.0f, 1e-6f);
    EXPECT_NEAR(keys.values.back().y, keys.values.front().y, 1e-5f);  // the loop closes
}

TEST(ClipGenerators, UnknownGeneratorGivesNoClip) {
    // An unknown generator gives a null clip here; read_clips turns the same mistake into a
    // data_error.
    EXPECT_EQ(engine::generate_animation("no_such_generator", json::object()), nullptr);
}

TEST(ClipGenerators, GeneratedClipsAreResources) {
    engine::runtime rt;
    auto clip = engine::resources::load<engine::animation_clip>("animations/test_bob_clip");
    ASSERT_TRUE(clip);
    // make_bob names its clip "bob"; as a resource the clip carries the name it was registered
    // under.
    EXPECT_EQ(clip->name, "test_bob_clip");
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    // Compares pointers: a second load of the path has to return the same object, not an equal
    // copy.
    EXPECT_EQ(engine::resources::load<engine::animation_clip>("animations/test_bob_clip"), clip);
}

TEST(ClipFiles, ClipFilesUnderAnimationsLoadAsResources) {
    test_support::temp_folder root;
    std::filesystem::create_directories(root.path / "animations");
    auto write = [&](const char* name, const char* text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(root.path / "animations" / name) << text;
    };
    write("nod.json", R"({"length": 0.5, "wrap": "once", "tracks": [{"path": "head", "rotation": [[0, 0, 0, 0], [0.5, 30, 0, 0]]}]})");
    // The two bad files fail at different stages: this one is valid JSON with a length of the
    // wrong type, the next one does not parse at all. Both must end in a null clip and a logged
    // error, not in an exception that reaches the caller of load.
    write("broken.json", R"({"length": "long"})");
    write("garbled.json", R"({"length": )");
    engine::resources::set_root(root.path);
    // Cleared after the root changes, so that nothing cached from the former root can answer for a
    // path under the new one.
    engine::resources::clear_cache();
    {
        engine::runtime rt;
        test_support::log_capture logs;
        auto nod = engine::resources::load<engine::animation_clip>("animations/nod");
        ASSERT_TRUE(nod);
        EXPECT_EQ(nod->name, "nod");  // named after its file
        EXPECT_EQ(nod->wrap, wrap_mode::once);
        EXPECT_EQ(engine::resources::load<engine::animation_clip>("animations/broken"), nullptr);
        EXPECT_EQ(engine::resources::load<engine::animation_clip>("animations/garbled"), nullptr);
        EXPECT_TRUE(logs.has_err("animations/broken"));
        EXPECT_TRUE(logs.has_err("animations/garbled"));
    }
    // The root and the cache outlive this test, and the temporary folder does not, so later tests
    // need the usual root back.
    engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    engine::resources::clear_cache();
}

class data_defined : public rig_test {};
using DataDefinedClips = data_defined;

TEST_F(DataDefinedClips, KeyedAndGeneratedClipsGiveTheSamePose) {
    // Eight keys a second over 1 s put the keys at k / 8, the same times as the keys written by
    // hand below.
    auto generated = engine::generate_animation("test_bob", json{{"length", 1.0}, {"amplitude", 2.0}, {"rate", 8.0}});
    ASSERT_TRUE(generated);
    // The same keys written out by hand: 2 sin(2 pi k / 8) for k = 0..8.
    json keys = json::array();
    for (int k = 0; k <= 8; ++k)
        keys.push_back(json::array({k / 8.0, 0.0, 2.0 * std::sin(2.0 * std::numbers::pi * k / 8.0), 0.0}));
    json keyed = {{"name", "bob_keyed"}, {"length", 1.0}, {"wrap", "loop"},
                  {"tracks", json::array({json{{"path", "arm"}, {"position", keys}}})}};

    engine::game_object* twin = engine::game_object::create("twin", m_scene);
    engine::game_object* twin_arm = engine::game_object::create_child("arm", *twin);
    auto* twin_anim = twin->add_component<engine::animation>();
    m_anim->add_clip(generated, "bob");
    // Added under the name "bob" although the clip calls itself "bob_keyed", so one name plays
    // both.
    twin_anim->add_clip(engine::animation_clip::from_json(keyed), "bob");
    m_anim->play("bob");
    twin_anim->play("bob");
    // 40 frames of 1/60 s reach about 0.667 s: past the top at 0.25 s, through zero at 0.5 s and
    // down to about -1.6, between the keys at 0.625 s and 0.75 s. The loop point at 1 s is not
    // reached.
    for (int i = 0; i < 40; ++i) {
        m_rt.step_frame(1.0f / 60.0f);
        vec3 a = m_arm->get_transform().local_position();
        vec3 b = twin_arm->get_transform().local_position();
        ASSERT_NEAR(glm::length(a - b), 0.0f, 1e-5f) << "frame " << i;
    }
    // And it does move: a quarter period in, the arm is near its top.
    EXPECT_GT(std::fabs(m_arm->get_transform().local_position().y), 0.1f);
}

TEST_F(DataDefinedClips, ClipsFieldReadsEveryEntryForm) {
    json entries = json::parse(R"([
        "animations/test_bob_clip",
        {"name": "renamed", "resource": "animations/test_bob_clip"},
        {"name": "made", "generator": "test_bob", "params": {"length": 0.5}, "wrap": "once"},
        {"name": "keyed", "length": 1, "tracks": [{"path": "arm/hand", "position": [[0, 1, 1, 1]]}]}
    ])");
    m_anim->read_clips(entries);
    ASSERT_EQ(m_anim->state_count(), 4u);
    // A bare path brings no name of its own, so the state is named after the clip.
    EXPECT_EQ(m_anim->state_at(0).name(), "test_bob_clip");
    EXPECT_FLOAT_EQ(m_anim->clip_length("renamed"), 2.0f);
    EXPECT_FLOAT_EQ(m_anim->clip_length("made"), 0.5f);
    // The wrap mode stands beside the generator in the entry, not in its params, and reaches the
    // state from there.
    EXPECT_EQ(m_anim->find_state("made")->wrap(), wrap_mode::once);
    m_anim->play("keyed");
    m_rt.step_frame(0.1f);
    // A single key holds over the whole clip, so x is 1 whatever the time.
    EXPECT_FLOAT_EQ(hand_x(), 1.0f);
    // The field writes back what it read.
    EXPECT_EQ(m_anim->write_clips(), entries);
}

TEST_F(DataDefinedClips, BadClipsFieldLeavesThePlayerAsItWas) {
    m_anim->add_clip(line_clip("a", "arm", 1.0f, wrap_mode::loop, vec3(0), vec3(1)));
    for (const char* text : {R"(["animations/no_such_clip"])", R"([{"name": "g", "generator": "nope"}])",
                             R"([{"length": 1}])", R"({"a": 1})", R"([3])"}) {
        SCOPED_TRACE(text);
        // A refused list must neither add a state nor clear the ones already there. One player
        // takes all five texts in turn, so whatever one of them left behind would show in the
        // counts that follow.
        EXPECT_THROW(m_anim->read_clips(json::parse(text)), engine::data_error);
        ASSERT_EQ(m_anim->state_count(), 1u);
        EXPECT_TRUE(m_anim->has_clip("a"));
    }
}

TEST_F(DataDefinedClips, TemplateCopiesShareOneClip) {
    json entries = json::parse(R"([{"name": "made", "generator": "test_bob", "params": {"length": 0.75}}])");
    m_anim->read_clips(entries);
    engine::game_object* other = engine::game_object::create("other", m_scene);
    auto* other_anim = other->add_component<engine::animation>();
    other_anim->read_clips(entries);
    // Compares addresses: two players that read the same generator entry share one clip object,
    // while each has its own state for it.
    EXPECT_EQ(&m_anim->find_state("made")->clip(), &other_anim->find_state("made")->clip());
}

}  // namespace
