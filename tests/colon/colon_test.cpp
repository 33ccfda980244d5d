// The colon body: painting, drying, breathing and the grab weights.
#include <cmath>

#include "colon/colon.h"
#include "colon/wall_displacement.h"
#include "colon_fixture.h"
#include "core/help_lib.h"
#include "engine/clock.h"
#include "things/markers.h"

using namespace engine;
using game::colon;

namespace {

class Colon : public colon_test::colon_fixture {};

TEST_F(Colon, PaintingIsAllOrNothingAndTheRadiusIsStrict) {
    // Vertices at 0, 0.5, 0.999 and exactly 1 radius from the origin, and beyond.
    colon* c = make_colon({{0, 0, 0}, {1, 0, 0}, {0, 1.998f, 0}, {0, 0, 2}, {3, 0, 0}, {0, 2.5f, 0}});
    c->set_vertex_blood(vec3(0.0f), 2.0f);
    const bool painted[] = {true, true, true, false, false, false};
    for (size_t i = 0; i < 6; ++i) {
        const color& col = c->m_output_colours[i];
        if (painted[i]) EXPECT_EQ(col, color(1, 0, 0, 0)) << "vertex " << i;
        else EXPECT_EQ(col, color(0.7f, 0.3f, 0.3f, 0.0f)) << "vertex " << i;
    }
    // What the mesh draws follows the paint.
    EXPECT_EQ(c->m_mesh_copy->colors[0], color(1, 0, 0, 0));
}

TEST_F(Colon, PaintDistancesUseTheRestPositionsNotTheBreathingOnes) {
    colon* c = make_colon({{0.99f, 0, 0}});
    // Breathe for a while: the displaced vertex moves, but painting measures its rest point.
    frames(40);
    c->displace_vertices();
    ASSERT_NE(c->m_ouput_vertices[0], c->m_input_vertices[0]);
    c->set_vertex_burn(vec3(0.0f), 1.0f);
    EXPECT_EQ(c->m_output_colours[0], color(0.3f, 0.05f, 0.3f, 0.0f));
}

TEST_F(Colon, BloodLeavesWetnessAloneAndWaterLeavesColourAlone) {
    colon* c = make_colon({{0, 0, 0}});
    c->set_vertex_water(vec3(0.0f), 1.0f);
    c->set_vertex_blood(vec3(0.0f), 1.0f);
    EXPECT_EQ(c->m_output_colours[0], color(1, 0, 0, 0.5f));
    c->set_vertex_burn(vec3(0.0f), 1.0f);
    c->set_vertex_alpha(vec3(0.0f), 1.0f, 0.25f);
    EXPECT_EQ(c->m_output_colours[0], color(0.3f, 0.05f, 0.3f, 0.25f));
    // The last paint wins: blood over a burn replaces it.
    c->set_vertex_blood(vec3(0.0f), 1.0f);
    EXPECT_EQ(c->m_output_colours[0], color(1, 0, 0, 0.25f));
}

TEST_F(Colon, WetnessDriesInEighthsOnceASecondAndRewettingResetsIt) {
    colon* c = make_colon({{0, 0, 0}, {5, 0, 0}});
    c->set_vertex_water(vec3(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(c->m_alpha_max, 0.5f);
    // Each call is a little over a second: one drying step each.
    auto dry_step = [&] { c->step_wall(0.0f, 1.01f); };
    dry_step();
    EXPECT_FLOAT_EQ(c->m_output_colours[0].a, 0.4375f);
    EXPECT_FLOAT_EQ(c->m_mesh_copy->colors[0].a, 0.4375f);
    EXPECT_FLOAT_EQ(c->m_output_colours[1].a, 0.0f);
    dry_step();
    dry_step();
    c->set_vertex_water(vec3(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(c->m_output_colours[0].a, 0.5f);
    EXPECT_FLOAT_EQ(c->m_alpha_max, 0.5f);
    for (int i = 0; i < 8; ++i) dry_step();
    EXPECT_FLOAT_EQ(c->m_output_colours[0].a, 0.0f);
    EXPECT_FLOAT_EQ(c->m_alpha_max, 0.0f);
    // Dry: a drying step writes nothing any more.
    const uint64_t version = c->m_mesh_copy->version;
    c->m_alpha_timer = -1.0f;
    const std::vector<color> before = c->m_mesh_copy->colors;
    dry_step();
    EXPECT_EQ(c->m_mesh_copy->colors, before);
    EXPECT_FLOAT_EQ(c->m_alpha_timer, 1.0f);
    // (The version moves with the vertex write of the step, not with the colours.)
    EXPECT_GT(c->m_mesh_copy->version, version);
}

TEST_F(Colon, DryingWaitsAFullSecondOfPhysicsSteps) {
    colon* c = make_colon({{0, 0, 0}});
    c->set_vertex_water(vec3(0.0f), 1.0f);
    // 50 steps of 0.02 s bring the timer to about 0, not below it.
    for (int i = 0; i < 49; ++i) c->step_wall(0.0f, 0.02f);
    EXPECT_FLOAT_EQ(c->m_output_colours[0].a, 0.5f);
    c->step_wall(0.0f, 0.02f);
    c->step_wall(0.0f, 0.02f);
    EXPECT_FLOAT_EQ(c->m_output_colours[0].a, 0.4375f);
}

TEST_F(Colon, TheWallBreathesWithoutAPullAndRestsAtTheOriginAtTimeZero) {
    colon* c = make_colon({{0, 0, 0}, {0.3f, -1.2f, 4.0f}});
    c->step_wall(0.0f, 0.02f);
    c->displace_vertices();
    EXPECT_EQ(c->m_ouput_vertices[0], vec3(0.0f));
    const float t = 2.0f;
    c->step_wall(t, 0.02f);
    // Stepped, the mesh waits to be drawn: the renderer (or whoever reads it) writes it then.
    EXPECT_TRUE(c->m_mesh_copy->stale);
    c->m_mesh_copy->bring_up_to_date();
    EXPECT_FALSE(c->m_mesh_copy->stale);
    const float T = t * game::help_lib::c_colon_pulsate_speed, A = game::help_lib::c_colon_pulsate_mult;
    const vec3 v = c->m_input_vertices[1];
    const vec3 expected(v.x + A * 0.035f * std::sin(1.5f * T + v.x), v.y + A * 0.025f * std::sin(1.75f * T + v.z),
                        v.z + A * 0.025f * std::sin(1.25f * T + v.y));
    EXPECT_NEAR(glm::length(c->m_ouput_vertices[1] - expected), 0.0f, 1e-6f);
    EXPECT_EQ(c->m_mesh_copy->positions[1], c->m_ouput_vertices[1]);
    // The bounds follow the moving vertices.
    EXPECT_EQ(c->m_mesh_copy->local_bounds.max.z, std::max(c->m_ouput_vertices[0].z, c->m_ouput_vertices[1].z));
}

TEST_F(Colon, GrabWeightsFallSmoothlyToZeroAtThreeUnits) {
    colon* c = make_colon({{0, 0, 0}, {1.5f, 0, 0}, {0, 3, 0}, {0, 0, -4}});
    c->compute_grab_weights(vec3(0.0f));
    EXPECT_FLOAT_EQ(c->m_vertice_grab_weights[0], 1.0f);
    EXPECT_FLOAT_EQ(c->m_vertice_grab_weights[1], 0.5f);
    EXPECT_FLOAT_EQ(c->m_vertice_grab_weights[2], 0.0f);
    EXPECT_FLOAT_EQ(c->m_vertice_grab_weights[3], 0.0f);
}

TEST_F(Colon, APullMovesNothingBeforeTheFirstGrabAndTheHeldWallAfterIt) {
    colon* c = make_colon({{0, 0, 0}, {1.5f, 0, 0}, {5, 0, 0}});
    for (float w : c->m_vertice_grab_weights) EXPECT_EQ(w, 0.0f);
    c->m_grab_vector = vec3(0, 0, 1);
    c->m_grab_elastic = 0.0f;
    c->step_wall(0.0f, 0.02f);
    // A grab between a step and its drawing: that step's vertices keep the weights they had.
    c->compute_grab_weights(vec3(0.0f));
    const std::vector<vec3> unpulled = c->m_ouput_vertices;
    EXPECT_EQ(unpulled[0], vec3(0.0f));
    c->step_wall(0.0f, 0.02f);
    c->displace_vertices();
    EXPECT_NEAR(c->m_ouput_vertices[0].z - unpulled[0].z, 1.0f, 1e-6f);
    EXPECT_NEAR(c->m_ouput_vertices[1].z - unpulled[1].z, 0.5f, 1e-6f);
    EXPECT_NEAR(c->m_ouput_vertices[2].z - unpulled[2].z, 0.0f, 1e-6f);
    // Released, the wall springs back along the elastic curve (here linear down to 0).
    c->m_grab_elastic = 0.5f;
    c->step_wall(0.0f, 0.02f);
    c->displace_vertices();
    EXPECT_NEAR(c->m_ouput_vertices[0].z - unpulled[0].z, 0.5f, 1e-6f);
    c->m_grab_elastic = 1.0f;
    c->step_wall(0.0f, 0.02f);
    c->displace_vertices();
    EXPECT_NEAR(c->m_ouput_vertices[0].z - unpulled[0].z, 0.0f, 1e-6f);
}

TEST_F(Colon, TheSceneStartsDryAndPaintsEveryStartingBloodMarker) {
    engine::game_object* marker = make("starting_blood");
    marker->get_transform().set_position(vec3(0, 0, 4));
    marker->add_component<game::starting_blood>()->m_radius = 1.5f;
    colon* c = make_colon({{0, 0, 4.2f}, {0, 0, 0}}, color(0.7f, 0.3f, 0.3f, 0.8f));
    EXPECT_EQ(c->m_output_colours[0], color(1, 0, 0, 0));
    EXPECT_EQ(c->m_output_colours[1], color(0.7f, 0.3f, 0.3f, 0.0f));
    EXPECT_FLOAT_EQ(c->m_alpha_max, 0.0f);
    EXPECT_FLOAT_EQ(c->m_hp, 1.5f);
    EXPECT_EQ(colon::s_instance, c);
    ASSERT_NE(find_object("colon_stretch_audio"), nullptr);
    ASSERT_NE(find_object("colon_slap_audio"), nullptr);
    // The colon draws its own copy of the mesh; the authored one is left as it was.
    EXPECT_NE(c->m_mesh_copy, m_source_mesh);
    EXPECT_EQ(m_source_mesh->colors[0], color(0.7f, 0.3f, 0.3f, 0.8f));
}

TEST_F(Colon, TheWaterTextureScrollsWithGameTime) {
    colon* c = make_colon({{0, 0, 0}});
    c->step_wall(2.0f, 0.02f);
    ASSERT_NE(c->m_material_copy, nullptr);
    EXPECT_FLOAT_EQ(c->m_material_copy->get_texture_offset(c->m_water_prop_name).y, 0.6f);
}

}  // namespace
