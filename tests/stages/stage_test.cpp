// Stages as data: the expansion of a stage file into an ordinary scene, the closed colon mesh it
// builds, and the messages bad stage data gives.
#include <map>
#include <utility>

#include "colon/colon.h"
#include "content/stages/stage_layout.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "probe/rotation_waypoint_manager.h"
#include "test_support.h"
#include "things/thing.h"

using namespace engine;
using content::stages::json;

namespace {

class Stages : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        physics::reset_settings();
    }
    void TearDown() override {
        headless_test::TearDown();
        physics::reset_settings();
    }
};

// A small stage with one of everything, for the cases below.
json small_stage() {
    return json::parse(R"({ "stage": {
        "route": [[0, 0, 0], [0, 0, 6], [3, 1, 12]], "radius": [[0, 2], [12, 1.6]],
        "folds": [{ "at": 4 }], "bulges": [{ "at": 8, "angle": 90, "size": 0.4 }],
        "pockets": [{ "at": 10, "angle": 270 }], "segments": 24, "ring_spacing": 0.5,
        "things": [ { "template": "things/polyp", "name": "polyp_a", "at": 5, "angle": 0 },
                    { "template": "things/coin", "name": "coin_a", "at": 7, "loose": true } ],
        "markers": [ { "name": "blood_a", "at": 5, "angle": 0, "components": [ { "type": "starting_blood", "m_radius": 1 } ] },
                     { "name": "gate", "at": 11, "layer": 10, "trigger": [3, 3, 0.5] } ] },
      "objects": [ { "name": "plain_object" } ] })");
}

TEST_F(Stages, TheShippedFirstStageExpandsIntoAPlayableScene) {
    scene* s = rt().load_scene_now("level_1_1_scene", load_mode::additive);
    ASSERT_NE(s, nullptr) << rt().last_load_error();
    frames(2);
    game_object* colon_go = find_object("colon");
    ASSERT_NE(colon_go, nullptr);
    EXPECT_EQ(colon_go->layer(), 3);
    EXPECT_NE(colon_go->get_component<mesh_collider>(), nullptr);
    ASSERT_NE(game::colon::s_instance, nullptr);
    // Polyps, coins, chewing gum and a fountain, each a thing of its kind.
    std::map<game::thing_type, int> kinds;
    for (game::thing* t : find_objects_of_type<game::thing>()) ++kinds[t->m_thing_type];
    EXPECT_GE(kinds[game::thing_type::polyp], 8);
    EXPECT_GE(kinds[game::thing_type::coin], 2);
    EXPECT_GE(kinds[game::thing_type::chewing_gum], 1);
    EXPECT_EQ(kinds[game::thing_type::blood_fountain], 1);
    // The waypoints run down the route, each pointing at the next.
    auto& wps = game::help_lib::get_rotation_waypoints();
    ASSERT_GE(wps.size(), 20u);
    for (size_t i = 0; i + 1 < wps.size(); ++i) {
        const vec3 d = wps[i + 1]->position() - wps[i]->position();
        EXPECT_GT(glm::dot(glm::normalize(d), wps[i]->forward()), 0.95f) << i;
    }
    // The starting blood is painted where its marker stands.
    const vec3 marker = find_object("starting_blood_02")->get_transform().position();
    const game::colon* c = game::colon::s_instance;
    int red = 0;
    for (size_t i = 0; i < c->m_input_vertices.size(); ++i)
        if (glm::length(c->m_input_vertices[i] - marker) < 1.0f) {
            EXPECT_EQ(c->m_output_colours[i].r, 1.0f);
            ++red;
        }
    EXPECT_GT(red, 3);
}

TEST_F(Stages, TheColonMeshIsClosedAndItsTextureHasNoSeam) {
    std::string error;
    auto shape = content::stages::read_stage_shape(small_stage()["stage"], error);
    ASSERT_TRUE(shape) << error;
    auto m = content::stages::stage_colon(*shape).build_mesh();
    ASSERT_FALSE(m->indices.empty());
    // Every edge belongs to exactly two triangles: no crack, no open end, no doubled vertices.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t < m->indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            uint32_t a = m->indices[t + size_t(e)], b = m->indices[t + size_t((e + 1) % 3)];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    for (const auto& [edge, n] : edges) ASSERT_EQ(n, 2) << edge.first << "-" << edge.second;
    // The water texture runs on round the ring: no triangle of the wall jumps across the
    // texture (the two end caps, fans round a centre vertex, are the last two vertices).
    const float step = 2.0f * 2.0f / 24.0f;
    const uint32_t first_cap_vertex = uint32_t(m->positions.size() - 2);
    for (size_t t = 0; t < m->indices.size(); t += 3) {
        if (std::max({m->indices[t], m->indices[t + 1], m->indices[t + 2]}) >= first_cap_vertex) continue;
        for (int e = 0; e < 3; ++e) {
            const float du = std::abs(m->uvs[m->indices[t + size_t(e)]].x - m->uvs[m->indices[t + size_t((e + 1) % 3)]].x);
            ASSERT_LE(du, step + 1e-4f);
        }
    }
    // Lit from inside: the normals face the centre line.
    const content::stages::stage_colon colon(*shape);
    const auto f = colon.route().frame_at(3.0f);
    int inward = 0, total = 0;
    for (size_t i = 0; i < m->positions.size(); ++i)
        if (std::abs(glm::dot(m->positions[i] - f.m_position, f.m_forward)) < 0.2f) {
            ++total;
            inward += glm::dot(m->normals[i], f.m_position - m->positions[i]) > 0.0f;
        }
    EXPECT_GT(total, 0);
    EXPECT_EQ(inward, total);
}

TEST_F(Stages, ThingsAndMarkersArePlacedOnTheWallAndAlongTheRoute) {
    std::string error;
    const json scene = content::stages::expand_stage(small_stage(), "small_stage", error);
    ASSERT_FALSE(scene.is_null()) << error;
    auto shape = content::stages::read_stage_shape(small_stage()["stage"], error);
    const content::stages::stage_colon colon(*shape);
    std::map<std::string, json> by_name;
    for (const json& o : scene["objects"]) by_name[o.value("name", "")] = o;
    ASSERT_TRUE(by_name.count("colon"));
    ASSERT_TRUE(by_name.count("rotation_waypoint_manager"));
    ASSERT_TRUE(by_name.count("plain_object"));
    auto position = [](const json& o) { return vec3(o["position"][0], o["position"][1], o["position"][2]); };
    // The polyp sits on the floor of the wall at 5 units, standing up into the tube.
    const vec3 polyp = position(by_name["polyp_a"]);
    EXPECT_NEAR(glm::length(polyp - colon.wall_point(5, 0)), 0.0f, 1e-3f);
    EXPECT_LT(polyp.y, -1.5f);
    // The coin lies loose just above the floor.
    const auto f7 = colon.route().frame_at(7);
    const vec3 coin = position(by_name["coin_a"]);
    EXPECT_NEAR(glm::length(coin - f7.m_position), colon.radius_at(7, 0) - 0.35f, 1e-3f);
    // The trigger marker is a box trigger on its layer, across the route at 11 units.
    const json& gate = by_name["gate"];
    EXPECT_EQ(gate["layer"], 10);
    EXPECT_EQ(gate["components"][0]["type"], "box_collider");
    EXPECT_EQ(gate["components"][0]["is_trigger"], true);
    EXPECT_NEAR(glm::length(position(gate) - colon.route().frame_at(11).m_position), 0.0f, 1e-3f);

    // Loaded as a scene, the polyp rests where its wall is: a ray from the centre line towards
    // it finds the colon's collider right under it.
    EXPECT_EQ(by_name["colon"]["components"][0]["mesh"], "stages/small_stage");
    ASSERT_NE(rt().load_scene_from_json("small_stage", scene.dump(), "small_stage"), nullptr) << rt().last_load_error();
    const vec3 centre = colon.route().frame_at(5).m_position;
    raycast_hit hit;
    ASSERT_TRUE(physics::raycast(centre, polyp - centre, hit, 5.0f, 1u << 3));
    EXPECT_NEAR(glm::length(hit.point - polyp), 0.0f, 0.05f);
}

TEST_F(Stages, BadStageDataIsRefusedWithAMessageThatSaysWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({ "stage": { "route": [[0, 0, 0]] } })", "\"route\" must list at least two points"},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0]] } })", "a route point must be [x, y, z]"},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "radius": [[0, 0.1]] } })", "a radius must be above 0.2"},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "radius": [[4, 2], [1, 2]] } })", "in order"},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "bends": [] } })", "stage: unknown key \"bends\""},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "things": [ { "at": 2 } ] } })", "a thing needs a \"template\""},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "things": [ { "template": "things/coin", "facing": "up" } ] } })", "\"facing\""},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "markers": [ { "at": 2 } ] } })", "a marker needs a \"name\""},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "folds": [ { "at": "near" } ] } })", "\"at\" must be a number"},
        // Values of the wrong kind where a colour, a switch or a name is read, and numbers past
        // a float, are refused like the rest, never thrown.
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "flesh": [0.8, "red", 0.3] } })", "\"flesh\" must be [r, g, b]"},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "things": [ { "template": "things/coin", "loose": "yes" } ] } })",
         "\"loose\" must be true or false"},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "things": [ { "template": "things/coin", "facing": 3 } ] } })", "\"facing\""},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "radius": [[0, 1e39]] } })", "\"radius\" must be a number"},
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 5]], "segments": 1e39 } })", "\"segments\" must be a number"},
        // A route far longer than any stage would build a wall of millions of rings.
        {R"({ "stage": { "route": [[0, 0, 0], [0, 0, 20000]] } })", "the route runs 20000 units; a stage runs at most 2000"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        json scene;
        EXPECT_NO_THROW(scene = content::stages::expand_stage(json::parse(text), "bad", error)) << text;
        EXPECT_TRUE(scene.is_null()) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
}

}  // namespace
