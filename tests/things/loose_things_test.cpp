// Loose things from their templates dropped in the tube: a coin, the thinnest of them, lands on
// the wall's small triangles and stays inside, however it turns as it falls.
#include <cmath>

#include "things/blood_fountain.h"
#include "things/thing.h"
#include "things_fixture.h"

using namespace engine;

namespace {

class LooseThings : public things_test::things_fixture {};

TEST_F(LooseThings, ACoinDroppedOnTheWallStaysInsideTheTube) {
    struct drop_case {
        float height;  // of its centre above the floor of the tube
        vec3 tilt;     // euler angles, degrees
    };
    const drop_case cases[] = {{0.35f, {40, 25, 10}}, {0.35f, {0, 0, 0}},  {0.35f, {70, 10, 30}},
                               {1.5f, {40, 25, 10}},  {1.5f, {90, 0, 0}},  {3.0f, {15, 60, 5}}};
    std::string objects;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const vec3 e = cases[i].tilt;
        const quat q = math::euler(e);
        char json[400];
        std::snprintf(json, sizeof json,
                      "%s{ \"template\": \"things/coin\", \"name\": \"coin_%zu\", \"position\": [0, %f, %f], "
                      "\"rotation\": [%f, %f, %f, %f] }",
                      i ? "," : "", i, -things_test::c_tube_radius + cases[i].height, -7.5f + 3.0f * float(i), q.x, q.y,
                      q.z, q.w);
        objects += json;
    }
    load_stage(objects);
    frames(100);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const vec3 p = find_object("coin_" + std::to_string(i))->get_transform().position();
        SCOPED_TRACE(::testing::Message() << "dropped from " << cases[i].height << " tilted " << cases[i].tilt.x
                                          << "," << cases[i].tilt.y << "," << cases[i].tilt.z);
        // On the floor, on the inner side of the wall: never out through it.
        const float from_axis = std::hypot(p.x, p.y);
        EXPECT_LT(from_axis, things_test::c_tube_radius);
        EXPECT_GT(from_axis, things_test::c_tube_radius - 0.15f);
    }
}

}  // namespace

namespace {

// Whatever comes loose from the wall lands inside the tube: a nail whose pull has stretched the
// wall past the wall's collider (the stretch is only drawn), and the gibs of an eye sunk into the
// wall, whose middle is behind the wall's surface.
TEST_F(LooseThings, WhatComesLooseFromTheWallLandsInsideTheTube) {
    struct pull_case {
        const char* name;
        vec3 pull;  // the grabber's pull on the wall where the nail sits
    };
    const pull_case pulls[] = {{"nail_out", {0.0f, -0.6f, 0.0f}}, {"nail_along", {0.0f, -0.4f, 1.2f}}};
    const float floor = -things_test::c_tube_radius;
    char json[400];
    std::snprintf(json, sizeof json,
                  "{ \"template\": \"things/steel_nail\", \"name\": \"nail_out\", \"position\": [0, %f, -6] },"
                  "{ \"template\": \"things/steel_nail\", \"name\": \"nail_along\", \"position\": [0, %f, -1] },"
                  "{ \"template\": \"things/eye\", \"name\": \"eye\", \"position\": [0, %f, 6] }",
                  floor, floor, floor - 0.05f);
    load_stage(json);
    game::colon* wall = game::colon::s_instance;
    ASSERT_NE(wall, nullptr);
    std::vector<engine::game_object*> loose;
    for (const pull_case& c : pulls) {
        SCOPED_TRACE(c.name);
        game::thing* t = find_object(c.name)->get_component<game::thing>();
        ASSERT_NE(t, nullptr);
        wall->compute_grab_weights(t->m_rigidbody->position());
        wall->m_grab_vector = c.pull;
        wall->m_grab_elastic = 0.0f;
        frames(3);
        const vec3 held = t->m_rigidbody->position();
        // The stretched wall has taken the nail past the wall's collider.
        ASSERT_GT(std::hypot(held.x, held.y), things_test::c_tube_radius);
        t->start_pluck(c.pull, 0.2f, 4.0f);
        wall->m_grab_vector = vec3(0.0f);
        loose.push_back(&t->object());
    }
    game::thing* eye = find_object("eye")->get_component<game::thing>();
    ASSERT_NE(eye, nullptr);
    ASSERT_FALSE(eye->m_gibs.empty());
    for (game::thing* g : eye->m_gibs) loose.push_back(&g->object());
    eye->gib_and_explode(eye->get_transform().position());
    frames(90);
    for (engine::game_object* o : loose) {
        const vec3 p = o->get_transform().position();
        EXPECT_LT(std::hypot(p.x, p.y), things_test::c_tube_radius) << o->name() << " at " << p.x << "," << p.y << "," << p.z;
    }
}

}  // namespace

namespace {

// A thing torn out of the wall with no pull behind it drops where it was, and the fountain that
// wakes under it spouts without shoving it (or anything) away, while the tools' rays still find
// the fountain for the laser.
TEST_F(LooseThings, TheFountainOfATornOutThingLeavesItWhereItFellAndStillTakesTheLaser) {
    const char* const kinds[] = {"steel_nail", "toof", "fish_bone", "razor"};
    const float floor = -things_test::c_tube_radius;
    std::string objects;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        char json[300];
        std::snprintf(json, sizeof json, "%s{ \"template\": \"things/%s\", \"name\": \"%s\", \"position\": [0, %f, %f] }",
                      i ? "," : "", kinds[i], kinds[i], floor, -7.5f + 5.0f * float(i));
        objects += json;
    }
    load_stage(objects);
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        game::thing* t = find_object(kind)->get_component<game::thing>();
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->m_blood_fountain, nullptr);
        const vec3 torn_at = t->m_rigidbody->position();
        t->start_pluck(vec3(0.0f), 0.0f, 0.0f);
        frames(60);
        ASSERT_TRUE(t->m_blood_fountain->object().active_self());
        const vec3 p = t->m_rigidbody->position();
        // It only settles on the floor (a solid fountain had pushed them 0.08 to 0.41 aside).
        EXPECT_LT(std::hypot(p.x - torn_at.x, p.z - torn_at.z), 0.1f)
            << "pushed from " << torn_at.x << "," << torn_at.z << " to " << p.x << "," << p.z;

        // The laser's ray from the middle of the tube down onto the fountain meets it.
        const vec3 spout = t->m_blood_fountain->get_transform().position();
        const vec3 from(spout.x, 0.0f, spout.z);
        bool seen = false;
        for (const raycast_hit& h : physics::raycast_all({from, spout - from}, 3.0f, game::help_lib::c_scan_mask))
            seen |= h.hit_collider->object().get_component_in_parent<game::thing>() == static_cast<game::thing*>(t->m_blood_fountain);
        EXPECT_TRUE(seen);
    }
}

}  // namespace
