// The thing base, blood fountains and splats: what a thing prepares when the scene starts, what
// its destruction fires, how it rides the wall and how a loose thing settles.
#include <cmath>

#include "colon/colon.h"
#include "core/help_lib.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/render.h"
#include "persistence/game_options.h"
#include "things/blood_fountain.h"
#include "things/cuttable.h"
#include "things/grabbable.h"
#include "things/polyp.h"
#include "things/splat.h"
#include "things/thing.h"
#include "things_fixture.h"
#include "engine/scene_loader.h"
#include "flow/level_controller.h"


using namespace engine;
namespace help_lib = game::help_lib;
using game::thing;
using game::thing_type;

namespace {

class Things : public things_test::things_fixture {};

struct kind_case {
    const char* name;
    const char* component;
    size_t gibs;  // the length of the kind's gib list
};

const kind_case c_kinds[] = {
    {"polyp", "polyp", 3},   {"fatberg", "grabbable", 3}, {"tick", "grabbable", 3},      {"egg_sack", "grabbable", 6},
    {"louse", "grabbable", 6}, {"ear", "cuttable", 6},    {"eye", "cuttable", 3},        {"tubby", "grabbable", 10},
    {"steel_nail", "grabbable", 0}, {"coin", "grabbable", 0},
};

TEST_F(Things, EachKindPreparesTheGibsFountainExplosionAndSplatsItsRulesCallFor) {
    std::string objects;
    float z = -9.0f;
    for (const kind_case& k : c_kinds) {
        if (!objects.empty()) objects += ",";
        objects += things_test::thing_json(k.name, k.component, vec3(0, -1.7f, z));
        z += 2.0f;
    }
    load_stage(objects);
    for (const kind_case& k : c_kinds) {
        SCOPED_TRACE(k.name);
        thing* t = component_of<thing>(k.name);
        ASSERT_NE(t, nullptr);
        const thing_type type = t->m_thing_type;
        EXPECT_EQ(help_lib::get_thing_type_from_string(k.name), type);
        EXPECT_EQ(t->m_gibs.size(), help_lib::can_gib(type) ? k.gibs : 0u);
        for (thing* g : t->m_gibs) {
            ASSERT_NE(g, nullptr);
            EXPECT_FALSE(g->object().active_self());
            EXPECT_NE(dynamic_cast<game::grabbable*>(g), nullptr);
        }
        EXPECT_EQ(t->m_blood_fountain != nullptr, help_lib::can_make_blood_fountain(type));
        if (t->m_blood_fountain) {
            EXPECT_FALSE(t->m_blood_fountain->object().active_self());
            EXPECT_EQ(t->m_blood_fountain->m_thing_type, thing_type::blood_fountain);
            // Anchored on the blood_direction marker (which breathes with the wall a little),
            // spouting along its up direction.
            EXPECT_NEAR(glm::length(t->m_blood_fountain->m_start_position - (t->m_awake_position + vec3(0, 0.02f, 0))), 0.0f, 0.1f);
            EXPECT_NEAR(glm::dot(t->m_blood_fountain->get_transform().forward(), vec3(0, 1, 0)), 1.0f, 1e-4f);
        }
        EXPECT_EQ(t->m_death_explosion != nullptr, help_lib::can_make_death_explosion(type));
        if (t->m_death_explosion) { EXPECT_FALSE(t->m_death_explosion->active_self()); }
        EXPECT_EQ(!t->m_splats.empty(), help_lib::can_splat(type));
        for (game_object* s : t->m_splats) EXPECT_FALSE(s->active_self());
        EXPECT_NEAR(glm::length(t->m_pluck_vector - vec3(0, 1, 0)), 0.0f, 1e-5f);
    }
}

TEST_F(Things, SplatsAreScatteredOntoTheWallAroundTheirOrigin) {
    load_stage(things_test::thing_json("polyp", "polyp", vec3(0, -1.7f, 0)));
    thing* t = component_of<thing>("polyp");
    ASSERT_FALSE(t->m_splats.empty());
    EXPECT_LE(t->m_splats.size(), size_t(thing::c_splat_rays));
    const vec3 origin = t->get_transform().position() + vec3(0, 0.3f, 0);
    for (game_object* s : t->m_splats) {
        const vec3 p = s->get_transform().position();
        // On the wall (radius 2, its flat facets a hair inside), lifted 0.045 along the normal.
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        EXPECT_NEAR(r, things_test::c_tube_radius - 0.045f, 0.015f);
        // Facing into the tube, within the scatter range of the origin.
        EXPECT_LT(glm::dot(s->get_transform().forward(), vec3(p.x, p.y, 0) / r), -0.95f);
        auto* sp = s->get_component<game::splat>();
        ASSERT_NE(sp, nullptr);
        EXPECT_NEAR(sp->m_distance_weight, glm::length(p - origin) / 6.5f, 0.02f);
        const float scale = s->get_transform().local_scale().x;
        EXPECT_GE(scale, 1.0f);
        EXPECT_LE(scale, 1.75f);
    }
}

TEST_F(Things, AThingWithoutTheTablesPreparesNothingAndStillRuns) {
    load_stage(things_test::thing_json("polyp", "polyp", vec3(0, -1.7f, 0)), false);
    thing* t = component_of<thing>("polyp");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->m_gibs.empty());
    EXPECT_EQ(t->m_blood_fountain, nullptr);
    EXPECT_EQ(t->m_death_explosion, nullptr);
    EXPECT_TRUE(t->m_splats.empty());
    t->gib_and_explode(t->get_transform().position());
    EXPECT_FALSE(t->object().active_self());
}

struct burst_case {
    const char* name;
    const char* component;
    float gib_speed;
};

TEST_F(Things, BurstingFiresWhatWasPreparedAndTakesTheThingOutOfPlay) {
    const burst_case cases[] = {{"polyp", "polyp", 4.0f}, {"louse", "grabbable", 6.0f}, {"eye", "cuttable", 5.0f},
                                {"egg_sack", "grabbable", 4.0f}};
    std::string objects;
    float z = -6.0f;
    for (const burst_case& c : cases) {
        if (!objects.empty()) objects += ",";
        objects += things_test::thing_json(c.name, c.component, vec3(0, -1.7f, z));
        z += 4.0f;
    }
    game::game_options::s_sound_volume = 4;
    load_stage(objects);
    thing* p = component_of<thing>("polyp");
    for (const burst_case& c : cases) {
        SCOPED_TRACE(c.name);
        thing* t = component_of<thing>(c.name);
        ASSERT_NE(t, nullptr);
        const vec3 at = t->get_transform().position();
        t->gib_and_explode(at);
        EXPECT_FALSE(t->object().active_self());
        for (thing* g : t->m_gibs) {
            EXPECT_TRUE(g->object().active_self());
            EXPECT_TRUE(g->m_is_plucked);
            ASSERT_NE(g->m_rigidbody, nullptr);
            EXPECT_FALSE(g->m_rigidbody->is_kinematic());
            EXPECT_NEAR(g->m_rigidbody->speed(), c.gib_speed, 1e-3f);
        }
        if (t->m_death_explosion) {
            EXPECT_TRUE(t->m_death_explosion->active_self());
            EXPECT_EQ(t->m_death_explosion->get_transform().position(), at);
            auto* ps = t->m_death_explosion->get_component<particle_system>();
            ASSERT_NE(ps, nullptr);
            EXPECT_GE(ps->particle_count(), 60);
            EXPECT_LT(ps->particle_count(), 90);
            auto* audio = t->m_death_explosion->get_component<audio_source>();
            ASSERT_NE(audio, nullptr);
            EXPECT_FLOAT_EQ(audio->volume(), 0.3f * 0.4f);
            EXPECT_TRUE(audio->is_playing());
        }
        for (game_object* s : t->m_splats) EXPECT_TRUE(s->active_self());
        if (t->m_blood_fountain) { EXPECT_TRUE(t->m_blood_fountain->object().active_self()); }
    }
    frames(2);
    // The fountain starts on its first active frame, at a fixed volume.
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->m_blood_fountain, nullptr);
    ASSERT_NE(p->m_blood_fountain->m_audio, nullptr);
    EXPECT_FLOAT_EQ(p->m_blood_fountain->m_audio->volume(), 0.5f);
    game::game_options::s_sound_volume = 10;
}

TEST_F(Things, AFixedThingAndTheVertexUnderItMoveTogetherAlsoUnderAPull) {
    // Vertex 640 of the tube is (2, 0, 0): ring 20 (z = 0), segment 0.
    load_stage("{ \"name\": \"ear\", \"position\": [2, 0, 0], \"components\": [ { \"type\": \"rigidbody\" }, "
               "{ \"type\": \"box_collider\", \"size\": [0.2, 0.2, 0.2] }, "
               "{ \"type\": \"mesh_renderer\", \"mesh\": \"models/polyp\" }, { \"type\": \"cuttable\" } ] }");
    game::colon* c = game::colon::s_instance;
    ASSERT_NE(c, nullptr);
    thing* ear = component_of<thing>("ear");
    ASSERT_NE(ear, nullptr);
    ASSERT_TRUE(ear->m_rigidbody->is_kinematic());
    constexpr size_t v = 640;
    ASSERT_EQ(c->m_input_vertices[v], vec3(2, 0, 0));
    auto together = [&] {
        c->displace_vertices();  // what the wall draws
        EXPECT_NEAR(glm::length(ear->m_rigidbody->position() - c->m_mesh_copy->positions[v]), 0.0f, 1e-5f);
    };
    frames(30);
    together();
    EXPECT_GT(glm::length(c->m_mesh_copy->positions[v] - vec3(2, 0, 0)), 1e-4f);
    // A pull anchored 1 unit away, held.
    c->compute_grab_weights(vec3(2, 0, 1));
    c->m_grab_vector = vec3(-0.8f, 0.2f, 0.3f);
    c->m_grab_elastic = 0.0f;
    frames(5);
    together();
    // Springing back half way.
    c->m_grab_elastic = 0.5f;
    frames(3);
    together();
}

struct fall_case {
    const char* name;
    bool start_plucked;  // loose from the start (a coin) rather than torn free (a nail)
    bool put_back;
};

TEST_F(Things, ALooseThingThatRestsFarFromItsReleaseReturnsToItsCreationPose) {
    // Outside the tube nothing stops them: each falls about 20 units in two seconds.
    const fall_case cases[] = {{"coin", true, true}, {"steel_nail", false, false}};
    load_stage(things_test::thing_json("coin", "grabbable", vec3(10, 0, 0)) + "," +
               things_test::thing_json("steel_nail", "grabbable", vec3(-10, 0, 0)));
    thing* nail = component_of<thing>("steel_nail");
    ASSERT_TRUE(nail->m_rigidbody->is_kinematic());
    nail->start_pluck(vec3(0.0f), 0.0f, 0.0f);
    const float released = engine::clock::time();
    // After 1.5 s both are still falling fast: still dynamic.
    while (engine::clock::time() < released + 1.5f) frames(1);
    for (const fall_case& c : cases) EXPECT_FALSE(component_of<thing>(c.name)->m_rigidbody->is_kinematic()) << c.name;
    while (engine::clock::time() < released + 2.1f) frames(1);
    for (const fall_case& c : cases) {
        SCOPED_TRACE(c.name);
        thing* t = component_of<thing>(c.name);
        const vec3 p = t->m_rigidbody->position();
        if (c.put_back) {
            // Back at its creation pose and falling again from there.
            EXPECT_FALSE(t->m_rigidbody->is_kinematic());
            EXPECT_NEAR(p.x, t->m_awake_position.x, 1e-3f);
            EXPECT_GT(p.y, t->m_awake_position.y - 0.5f);
            EXPECT_EQ(t->m_release_position, t->m_awake_position);
        } else {
            // Frozen where it lies, and riding the wall from there.
            EXPECT_TRUE(t->m_rigidbody->is_kinematic());
            EXPECT_LT(p.y, -15.0f);
            EXPECT_NEAR(glm::length(t->m_start_position - p), 0.0f, 0.1f);
        }
    }
}

// A splat on its own: shown after its distance delay, faded in 20 steps, then gone for good.
TEST_F(Things, ASplatShowsNearOnesFirstThenFadesOutInTwentySteps) {
    load_stage("", false);
    struct splat_case {
        float weight;
        float rgb;  // the shown colour's share of the template colour
    };
    for (const splat_case sc : {splat_case{0.0f, 1.0f}, splat_case{0.5f, 0.5f}, splat_case{1.0f, 0.0f}}) {
        SCOPED_TRACE(sc.weight);
        game_object* go = make("blood_splat_0");
        go->get_transform().set_position(vec3(0, -1.95f, 0));
        auto* mr = go->add_component<mesh_renderer>();
        mr->m_material = std::make_shared<material>("splat");
        auto* s = go->add_component<game::splat>();
        s->m_start_col = color(0.6f, 0.1f, 0.1f, 1.0f);
        s->m_distance_weight = sc.weight;
        frames(1);
        EXPECT_FALSE(go->active_self());
        ASSERT_NE(s->m_material_copy, nullptr);
        EXPECT_EQ(s->m_material_copy->get_color(help_lib::s_shader_color_prop), color(0, 0, 0, 1));
        go->set_active(true);
        const float shown_at = engine::clock::time();
        while (s->m_state == 0) frames(1);
        EXPECT_NEAR(engine::clock::time() - shown_at, sc.weight * 0.5f, 0.05f);
        EXPECT_EQ(s->m_material_copy->get_color(help_lib::s_shader_color_prop),
                  color(0.6f * sc.rgb, 0.1f * sc.rgb, 0.1f * sc.rgb, 1.0f));
        const float visible_at = engine::clock::time();
        while (go->active_self() && engine::clock::time() < visible_at + 40.0f) frames(10);
        EXPECT_FALSE(go->active_self());
        const float gone_after = engine::clock::time() - visible_at;
        EXPECT_GE(gone_after, 22.0f - 0.2f);
        EXPECT_LE(gone_after, 28.0f + 0.2f);
        EXPECT_NEAR(s->m_t, 0.0f, 1e-5f);
    }
}

}  // namespace

namespace {

// Counts the objects of a dumped scene, children included.
size_t count_objects(const engine::json& _list) {
    size_t n = 0;
    for (const auto& o : _list) n += 1 + count_objects(o["children"]);
    return n;
}

TEST_F(Things, ADumpOfAStartedStageLeavesOutWhatItsComponentsMakeAndLoadsBack) {
    load_stage(things_test::thing_json("polyp", "polyp", vec3(0, -1.7f, 0)));
    engine::scene* s = rt().find_scene("stage");
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(component_of<thing>("polyp")->m_splats.empty());
    const engine::json first = engine::scene_loader::write_scene(*s);
    // The tables, the tube and the polyp with its two markers: no clones, no sound objects.
    EXPECT_EQ(count_objects(first["objects"]), 5u);
    // The colon's own mesh and material copies are written as what they were copied from.
    const std::string text = first.dump();
    EXPECT_EQ(text.find("(generated)"), std::string::npos);
    engine::scene* again = rt().load_scene_from_json("stage_again", text, "stage dump");
    ASSERT_NE(again, nullptr) << rt().last_load_error();
    EXPECT_EQ(count_objects(engine::scene_loader::write_scene(*again)["objects"]), 5u);
}

}  // namespace

namespace {

TEST_F(Things, ABurstThingLeavesPlayAndCountsAsARemovedAilment) {
    // The stage's controller, kept still: only its ailment list matters here.
    load_stage("{ \"name\": \"level_controller\", \"components\": [ { \"type\": \"level_controller\", \"enabled\": false } ] }," +
               things_test::thing_json("polyp", "polyp", vec3(0, -1.7f, 0)) + "," +
               things_test::thing_json("chewing_gum", "grabbable", vec3(0, -1.7f, 3)));
    game::level_controller* lc = game::level_controller::get();
    ASSERT_NE(lc, nullptr);
    thing* p = component_of<thing>("polyp");
    ASSERT_NE(p, nullptr);
    // The polyp counts; the colon and the chewing gum never do; prepared clones not yet.
    ASSERT_EQ(lc->m_ailments.size(), 1u);
    EXPECT_EQ(lc->m_ailments[0], &p->object());
    EXPECT_EQ(lc->count_removed_ailments(), 0);
    p->gib_and_explode(p->get_transform().position());
    frames(1);
    // Gone from play, it counts as removed; its gibs and its fountain start and count too.
    EXPECT_EQ(lc->count_removed_ailments(), 1);
    EXPECT_EQ(lc->count_total_ailments(), int32_t(1 + p->m_gibs.size() + 1));
}

}  // namespace
