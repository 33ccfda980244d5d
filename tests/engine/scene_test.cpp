/*
 * Covers scenes and templates from their JSON text to live objects and back: loading, lookups,
 * hierarchy and poses, scene replacement, refused data, template merging, copies and dumps. The
 * tests share the headless fixture's runtime, which starts with one scene named "test_scene";
 * load_json() adds to it, while a plain load_scene() replaces it at the end of a frame. The
 * recorder component serves as a sample with text, number and object reference fields, so that
 * wrong values and references pointing at the wrong copy can be seen.
 */
#include "engine/prefab.h"
#include "engine/scene_loader.h"
#include "recorder.h"
#include "test_support.h"

using namespace engine;
using test_support::recorder;

namespace {

class Scenes : public test_support::headless_test {};

// Holds one reference with a leading slash and one without, and an inactive object with an active
// child. The camera's target is declared after the component that names it, so the reference can
// be resolved only once the child exists.
const char* c_scene = R"({ "objects": [
  { "name": "3d_camera", "layer": 8, "tag": "MainCamera", "position": [1, 2, 3],
    "components": [ { "type": "test_recorder", "m_label": "cam", "m_target": "/3d_camera/hit_target" } ],
    "children": [
      { "name": "hit_target", "position": [0, 0, 3] },
      { "name": "off", "active": false, "children": [ { "name": "deep" } ] } ] },
  { "name": "other", "rotation": [0, 90, 0],
    "components": [ { "type": "test_recorder", "m_label": "other", "m_counter": 7, "m_speed": 2.5,
                      "m_target": "3d_camera/off/deep" } ] } ] })";

TEST_F(Scenes, LoadedFromJsonWithFieldsAndReferences) {
    scene* s = load_json("level", c_scene);
    ASSERT_NE(s, nullptr);
    game_object* cam = find_object("/3d_camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->layer(), 8);
    EXPECT_EQ(cam->tag(), "MainCamera");
    auto* rec = cam->get_component<recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_label, "cam");
    EXPECT_EQ(rec->m_target, find_object("/3d_camera/hit_target"));
    // The local z of 3 is added to the camera's 3, which has no rotation or scale to change it.
    EXPECT_NEAR(rec->m_target->get_transform().position().z, 6.0f, 1e-5f);
    // References reach inactive objects; lookups by name do not.
    auto* other = find_object("other")->get_component<recorder>();
    ASSERT_NE(other->m_target, nullptr);
    EXPECT_EQ(other->m_target->name(), "deep");
    EXPECT_EQ(other->m_counter, 7);
    EXPECT_FLOAT_EQ(other->m_speed, 2.5f);
    EXPECT_EQ(find_object("deep"), nullptr);
    // The object "deep" has no inactive flag of its own; it is hidden by its parent "off", and a
    // full path does not get round that.
    EXPECT_EQ(find_object("/3d_camera/off/deep"), nullptr);
}

TEST_F(Scenes, LookupsByNameAndPath) {
    load_json("level", c_scene);
    struct c { const char* query; const char* expected_path; };
    // A bare name matches at any depth and a path may omit its leading slash. With the slash the
    // search starts at the roots, so "/hit_target" finds nothing although the object exists. The
    // empty query gives null too.
    for (auto [q, expected] : {c{"hit_target", "/3d_camera/hit_target"}, c{"/3d_camera/hit_target", "/3d_camera/hit_target"},
                                c{"3d_camera/hit_target", "/3d_camera/hit_target"}, c{"/hit_target", nullptr},
                                c{"/3d_camera/missing", nullptr}, c{"nothing", nullptr}, c{"", nullptr}}) {
        game_object* o = find_object(q);
        if (!expected) EXPECT_EQ(o, nullptr) << q;
        else {
            // Ends the test on a missing object, before path() would go through a null pointer.
            ASSERT_NE(o, nullptr) << q;
            EXPECT_EQ(o->path(), expected) << q;
        }
    }
}

TEST_F(Scenes, ComponentLookupsInChildrenAndParents) {
    game_object* root = make("root");
    game_object* a = game_object::create_child("a", *root);
    game_object* b = game_object::create_child("b", *a);
    game_object* c = game_object::create_child("c", *root);
    auto* rb = b->add_component<recorder>();
    auto* rc = c->add_component<recorder>();
    auto* rroot = root->add_component<recorder>();
    EXPECT_EQ(root->get_component_in_children<recorder>(), rroot);  // self first
    EXPECT_EQ(a->get_component_in_children<recorder>(), rb);
    // The order is depth first with the object itself in front: root, then b under a, then c.
    EXPECT_EQ(root->get_components_in_children<recorder>(), (std::vector<recorder*>{rroot, rb, rc}));
    EXPECT_EQ(b->get_component_in_parent<recorder>(), rb);
    // The upward search also starts at the object itself and goes on to the ancestors when nothing
    // is found there.
    EXPECT_EQ(a->get_component_in_parent<recorder>(), rroot);
    c->set_active(false);
    // The inactive child drops out both here and in the search over the loaded scenes.
    EXPECT_EQ(root->get_components_in_children<recorder>().size(), 2u);
    EXPECT_EQ(find_objects_of_type<recorder>().size(), 2u);
}

TEST_F(Scenes, ReparentingKeepsWorldPoseOrLocalPose) {
    game_object* p = make("p");
    p->get_transform().set_position({10, 0, 0});
    p->get_transform().set_rotation(math::euler(0, 90, 0));
    game_object* o = make("o");
    o->get_transform().set_position({1, 2, 3});
    // With true the world pose is kept and the local one recomputed: under a parent at x 10 turned
    // by 90 degrees, the world position (1, 2, 3) becomes the local (-3, 2, -9). This rounding is
    // why the check below allows 1e-4.
    o->get_transform().set_parent(&p->get_transform(), true);
    EXPECT_NEAR(glm::length(o->get_transform().position() - vec3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_EQ(o->path(), "/p/o");
    o->get_transform().set_parent(nullptr, false);
    EXPECT_EQ(o->path(), "/o");
    // Detached, the object counts as a root again, beside its former parent.
    EXPECT_EQ(m_scene->roots().size(), 2u);
}

TEST_F(Scenes, LoadsTakeEffectAtTheEndOfTheFrameAndReplaceOrAdd) {
    // The position in this list is the build index, so 0 is engine_test_a and 1 is engine_test_b.
    rt().set_build_scenes({"engine_test_a", "engine_test_b"});
    EXPECT_EQ(rt().scene_count(), 1);
    rt().load_scene("engine_test_a");
    EXPECT_EQ(rt().scene_count(), 1);  // not yet
    EXPECT_EQ(rt().find_scene("engine_test_a"), nullptr);
    frames(1);
    // The count is 1 before and after the replacement, so the lookups by name below are what show
    // the change.
    EXPECT_EQ(rt().scene_count(), 1);
    EXPECT_NE(rt().find_scene("engine_test_a"), nullptr);
    EXPECT_EQ(rt().find_scene("test_scene"), nullptr);  // replaced
    EXPECT_EQ(rt().get_scene_at(0).build_index(), 0);
    // Loaded by build index and added, so the objects of both scenes must be found afterwards.
    rt().load_scene(1, load_mode::additive);
    frames(1);
    EXPECT_EQ(rt().scene_count(), 2);
    EXPECT_NE(find_object("b_root"), nullptr);
    EXPECT_NE(find_object("a_root"), nullptr);
}

class counter_component : public component {
public:
    // Static because the count has to be read after the components that raised it are gone.
    static inline int s_destroyed = 0;
    void on_destroy() override { ++s_destroyed; }
};
const component_registrar<counter_component> s_counter{"test_counter", 0};

TEST_F(Scenes, ReplacingLoadDestroysEverythingLoaded) {
    // The count also outlives a test, so it starts from zero here.
    counter_component::s_destroyed = 0;
    make("x")->add_component<counter_component>();
    make("y")->add_component<counter_component>();
    rt().load_scene("engine_test_a");
    frames(1);
    EXPECT_EQ(counter_component::s_destroyed, 2);
}

TEST_F(Scenes, FailedLoadKeepsTheLoadedScenes) {
    test_support::log_capture logs;
    // The request itself reports nothing to the caller; the failure shows in the log after the
    // frame, and the old scene must not have been dropped for it.
    rt().load_scene("no_such_scene");
    frames(1);
    EXPECT_EQ(rt().scene_count(), 1);
    EXPECT_NE(rt().find_scene("test_scene"), nullptr);
    EXPECT_TRUE(logs.has_err("no_such_scene"));
}

// One piece of refused scene text with a label for the test's output.
struct bad_case {
    const char* name;
    const char* text;
    const char* message;  // part of the error
};

TEST_F(Scenes, BadSceneDataFailsWithAMessageNamingFileAndObject) {
    test_support::log_capture logs;
    // The large numbers are picked to look harmless after a narrowing: 4294967297 is 2^32 + 1 and
    // would wrap to 1, a valid layer, while 1e39 is past the largest float, about 3.4e38. The
    // checks therefore have to come before the conversion.
    const bad_case cases[] = {
        {"unknown component", R"({"objects":[{"name":"a","children":[{"name":"b","components":[{"type":"no_such_thing"}]}]}]})",
         "bad.json: object \"/a/b\": unknown component \"no_such_thing\""},
        {"unknown field", R"({"objects":[{"name":"a","components":[{"type":"test_recorder","m_nope":1}]}]})",
         "object \"/a\": component \"test_recorder\": unknown field \"m_nope\""},
        {"wrong type", R"({"objects":[{"name":"a","components":[{"type":"test_recorder","m_counter":"x"}]}]})",
         "field \"m_counter\": expected an integer"},
        {"missing reference", R"({"objects":[{"name":"a","components":[{"type":"test_recorder","m_target":"/ghost"}]}]})",
         "object \"/a\": no object at path \"/ghost\""},
        {"unknown template", R"({"objects":[{"template":"things/no_such_template","name":"t"}]})",
         "object \"/t\": unknown template \"things/no_such_template\""},
        {"unknown key", R"({"objects":[{"name":"a","positon":[0,0,0]}]})", "unknown key \"positon\""},
        {"bad vector", R"({"objects":[{"name":"a","position":[0,0]}]})", "\"position\" must be [x, y, z]"},
        {"not a scene", R"([1,2])", "an \"objects\" list"},
        {"layer", R"({"objects":[{"name":"a","layer":40}]})", "\"layer\" must be 0..31"},
        // Numbers the field cannot hold are errors, never converted.
        {"layer past 32 bits", R"({"objects":[{"name":"a","layer":4294967297}]})", "\"layer\" must be 0..31"},
        {"integer past 32 bits", R"({"objects":[{"name":"a","components":[{"type":"test_recorder","m_counter":4294967297}]}]})",
         "field \"m_counter\": expected an integer"},
        {"fraction for an integer", R"({"objects":[{"name":"a","components":[{"type":"test_recorder","m_counter":-5.7}]}]})",
         "field \"m_counter\": expected an integer"},
        {"position past a float", R"({"objects":[{"name":"a","position":[1e39,0,0]}]})", "\"position\" must hold numbers"},
        {"mass past a float", R"({"objects":[{"name":"a","components":[{"type":"rigidbody","mass":-1e300}]}]})",
         "field \"mass\": expected a number"},
    };
    for (const auto& c : cases) {
        // This load works at once, without waiting for a frame, and tells of failure by a null
        // result and last_load_error().
        EXPECT_EQ(rt().load_scene_from_json("bad", c.text, "bad.json"), nullptr) << c.name;
        EXPECT_NE(rt().last_load_error().find(c.message), std::string::npos)
            << c.name << ": " << rt().last_load_error();
    }
    // None of the refused loads may leave a partly built scene behind or remove the one that was
    // there.
    EXPECT_EQ(rt().scene_count(), 1);
}

TEST_F(Scenes, TemplatesInstantiateFreshHierarchiesNamedClone) {
    auto p = prefab::load("templates/engine_test_thing");
    ASSERT_NE(p, nullptr);
    // Instantiated with and without a pose, as both forms exist.
    game_object* a = instantiate(*p, vec3(1, 0, 0), math::identity());
    game_object* b = instantiate(*p);
    ASSERT_NE(a, nullptr);
    // The name is the last part of the template's path with "(Clone)" added.
    EXPECT_EQ(a->name(), "engine_test_thing(Clone)");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->get_transform().position(), vec3(1, 0, 0));
    // The reference inside the template points into each copy, not the other one.
    auto* ra = a->get_component<recorder>();
    auto* rb = b->get_component<recorder>();
    ASSERT_NE(ra->m_target, nullptr);
    // Compares addresses, since both markers have the same name and a reference into the wrong
    // copy would otherwise look right.
    EXPECT_EQ(ra->m_target, &a->get_transform().find("marker")->object());
    EXPECT_EQ(rb->m_target, &b->get_transform().find("marker")->object());
    EXPECT_EQ(ra->m_counter, 3);
}

TEST_F(Scenes, SceneInstancesOverrideTemplateFields) {
    // The instance lists a component of a type the template already has, which must change that
    // component's field and not add a second one.
    load_json("t", R"({"objects":[{"template":"templates/engine_test_thing","name":"thing_07","position":[0,1,0],
        "components":[{"type":"test_recorder","m_counter":9}]}]})");
    game_object* t = find_object("thing_07");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->get_components<recorder>().size(), 1u);
    EXPECT_EQ(t->get_component<recorder>()->m_counter, 9);
    // Not named by the instance, so the template's value stays.
    EXPECT_EQ(t->get_component<recorder>()->m_label, "from template");
    EXPECT_NE(find_object("thing_07/marker"), nullptr);
}

TEST_F(Scenes, CopiesOfLiveObjectsKeepFieldsAndRemapInnerReferences) {
    load_json("t", R"({"objects":[{"template":"templates/engine_test_thing","name":"orig"}]})");
    game_object* orig = find_object("orig");
    // Copies the object as it stands in the scene, not the template it came from.
    game_object* copy = instantiate(*orig);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "orig(Clone)");
    // Had the pointer been copied as it is, it would still lead to the marker under "orig".
    EXPECT_EQ(copy->get_component<recorder>()->m_target, &copy->get_transform().find("marker")->object());
}

TEST_F(Scenes, DumpsAreTheLoadFormatWithAWorldBlockPerObject) {
    load_json("level", c_scene);
    json d = rt().dump_scenes();
    const json& scenes = d["scenes"];
    // The fixture's own scene comes first, so the loaded level is at index 1.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], "level");
    ASSERT_EQ(scenes[1]["objects"].size(), 2u);
    const json& cam = scenes[1]["objects"][0];
    EXPECT_EQ(cam["world"]["path"], "/3d_camera");
    EXPECT_EQ(cam["components"][0]["type"], "test_recorder");
    // A reference is written as a path from the root, whichever form the scene text used.
    EXPECT_EQ(cam["components"][0]["m_target"], "/3d_camera/hit_target");
    // "position" is local, as the loader reads it; the world pose stands beside it.
    const json& hit = cam["children"][0];
    EXPECT_EQ(hit["world"]["path"], "/3d_camera/hit_target");
    EXPECT_EQ(hit["position"], json::array({0.0, 0.0, 3.0}));
    // The camera's (1, 2, 3) plus the local (0, 0, 3).
    EXPECT_EQ(hit["world"]["position"], json::array({1.0, 2.0, 6.0}));
    const json& off = cam["children"][1];
    EXPECT_EQ(off["active"], false);
    EXPECT_EQ(off["children"][0]["active"], true);
    // The dump keeps the object's own flag, true, apart from its effective state, false because of
    // the parent. Writing the effective state as "active" would leave the object off after a
    // reload even if its parent were activated.
    EXPECT_EQ(off["children"][0]["world"]["active_in_hierarchy"], false);

    // Loaded back, the dump gives the same objects (the world blocks are read-only and ignored).
    scene* again = load_json("level_again", scenes[1].dump());
    ASSERT_NE(again, nullptr);
    // Just the object lists are compared, because the two scenes have different names.
    EXPECT_EQ(scene_loader::write_scene(*again)["objects"], scenes[1]["objects"]);
}

}  // namespace

namespace {
// Follows a pose down three levels. Readers can keep a change count and compare it later, so a
// move of any ancestor has to raise the count of c, even though c itself is not touched.
TEST_F(Scenes, WorldPosesFollowAncestorsAndCountTheirChanges) {
    game_object* a = make("a");
    game_object* b = game_object::create_child("b", *a);
    game_object* c = game_object::create_child("c", *b);
    c->get_transform().set_local_position({0, 0, 1});
    // The pose is read before the count is taken, so the later increase is due to the moves and
    // not to this first look.
    EXPECT_EQ(c->get_transform().position(), vec3(0, 0, 1));
    const uint64_t seen = c->get_transform().change_count();
    // Two moves of the root before anyone looks again, then a move of the middle.
    a->get_transform().set_position({1, 0, 0});
    a->get_transform().set_position({2, 0, 0});
    // Asks for an increase, not an exact number: two moves without a read in between may count as
    // one or two.
    EXPECT_GT(c->get_transform().change_count(), seen);
    // The x comes from the root's second move, the z from the local offset of c.
    EXPECT_EQ(c->get_transform().position(), vec3(2, 0, 1));
    const uint64_t seen2 = c->get_transform().change_count();
    // The middle moves first and the root second, with no read between them; the result (5, 3, 1)
    // must contain both.
    b->get_transform().set_local_position({0, 3, 0});
    a->get_transform().set_position({5, 0, 0});
    EXPECT_GT(c->get_transform().change_count(), seen2);
    EXPECT_EQ(c->get_transform().position(), vec3(5, 3, 1));
}
}  // namespace

namespace {
TEST_F(Scenes, DerivedTemplatesMergeIntoTheirBase) {
    // Instantiated directly, and instanced by a scene: the scene's instance is a third layer
    // (scene over derived over base), where the derived template's own components must still
    // merge into the base's rather than add a second recorder.
    auto p = prefab::load("templates/engine_test_derived");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(load_json("level", R"({"objects":[{"template":"templates/engine_test_derived","name":"in_scene"}]})"),
              nullptr);
    // One loop holds both ways of making the object to the same result.
    for (game_object* o : {instantiate(*p), find_object("/in_scene")}) {
        ASSERT_NE(o, nullptr);
        SCOPED_TRACE(o->name());
        // Checked first, because with two recorders the field checks below would depend on which
        // one is found.
        ASSERT_EQ(o->get_components<recorder>().size(), 1u);
        // The single recorder must carry this number together with the inherited label, which
        // shows a merge field by field and not a replacement of the whole component.
        EXPECT_EQ(o->get_component<recorder>()->m_counter, 11);
        EXPECT_EQ(o->get_component<recorder>()->m_label, "from template");
        EXPECT_NE(o->get_transform().find("marker"), nullptr);
        EXPECT_NE(o->get_transform().find("extra"), nullptr);
    }
    // A copy is named after the derived template that was asked for, not after its base.
    EXPECT_EQ(instantiate(*p)->name(), "engine_test_derived(Clone)");
}
}  // namespace
