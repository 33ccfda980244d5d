// The physics facility as the game relies on it: ray casts, layers, triggers, kinematic riding,
// forces, and transforms and bodies kept in step. Headless, simulated clock, one physics step
// per frame where the count matters.
#include <cmath>

#include "content/colon_test_tube.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "test_support.h"

using namespace engine;

namespace {

// Records the trigger events its object receives.
class trigger_spy : public component {
public:
    std::vector<std::string> m_events;
    void on_trigger_enter(collider& other) override { m_events.push_back("enter:" + other.object().name()); }
    void on_trigger_exit(collider& other) override { m_events.push_back("exit:" + other.object().name()); }
};
component_registrar<trigger_spy> s_spy_reg{"test_trigger_spy", 0};

constexpr float c_step = 0.02f;

class Physics : public test_support::headless_test {
protected:
    // One physics step per frame.
    void steps(int n) {
        for (int i = 0; i < n; ++i) rt().step_frame(c_step);
    }
    game_object* box(const std::string& name, vec3 pos, vec3 size, int layer = 0) {
        game_object* o = make(name);
        o->set_layer(layer);
        o->get_transform().set_position(pos);
        o->add_component<box_collider>()->set_size(size);
        return o;
    }
    game_object* ball(const std::string& name, vec3 pos, float radius, bool gravity = true) {
        game_object* o = make(name);
        o->get_transform().set_position(pos);
        o->add_component<sphere_collider>()->set_radius(radius);
        rigidbody* rb = o->add_component<rigidbody>();
        rb->set_use_gravity(gravity);
        return o;
    }
    game_object* tube(int layer = 3) {
        game_object* o = make("colon");
        o->set_layer(layer);
        auto* mc = o->add_component<mesh_collider>();
        mc->set_mesh(content::make_colon_test_tube());
        return o;
    }
};

// ---- ray casts --------------------------------------------------------------------------------

TEST_F(Physics, RayFromInsideTheTubeHitsTheWallWithANormalPointingInwards) {
    tube();
    const content::colon_test_tube_params p;
    // Across the tube, in the path's own frame: (distance along, angle around in degrees).
    struct probe_case { float s; float angle; };
    const probe_case cases[] = {{4, 0}, {4, 180}, {10, 90}, {10, 270}, {20, 53}, {30, 200}, {40, 315}, {47, 10}};
    for (const auto& c : cases) {
        const auto at = content::colon_test_path(c.s);
        const vec3 origin = at.position;
        const vec3 right = glm::normalize(glm::cross(at.up, at.forward));
        const float a = c.angle * math::deg2rad;
        const vec3 dir = right * std::cos(a) + at.up * std::sin(a);
        raycast_hit hit;
        ASSERT_TRUE(physics::raycast(origin, dir, hit, 10.0f, 1u << 3)) << "s=" << c.s;
        EXPECT_EQ(&hit.hit_collider->object(), find_object("colon"));
        // The wall is roughly a radius away, and the normal faces back into the tube.
        EXPECT_GT(hit.distance, p.radius - 2.0f * p.bulge - 0.3f) << "s=" << c.s;
        EXPECT_LT(hit.distance, p.radius + 2.0f * p.bulge + 0.6f) << "s=" << c.s;
        EXPECT_LT(glm::dot(hit.normal, dir), -0.5f) << "s=" << c.s;
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(hit.point, origin), hit.distance, 1e-3f);
    }
}

TEST_F(Physics, TubeOnAKinematicBodyIsHitFromInsideAndHoldsTheProbe) {
    // The colon is a thing: its mesh collider may sit under a kinematic body.
    game_object* colon = tube();
    colon->add_component<rigidbody>()->set_kinematic(true);
    const auto at = content::colon_test_path(20.0f);
    raycast_hit hit;
    ASSERT_TRUE(physics::raycast(at.position, at.up, hit, 10.0f, 1u << 3));
    EXPECT_EQ(hit.hit_collider->object().name(), "colon");
    EXPECT_NE(hit.attached_rigidbody(), nullptr);
    EXPECT_LT(glm::dot(hit.normal, at.up), -0.5f);
    // A probe driven into the wall stops at it.
    game_object* probe = ball("3d_camera", at.position, 0.3f, false);
    auto* rb = probe->get_component<rigidbody>();
    for (int i = 0; i < 150; ++i) {
        rb->add_force(at.up * 2.25f - rb->velocity(), force_mode::velocity_change);
        steps(1);
    }
    const float out = glm::dot(probe->get_transform().position() - at.position, at.up);
    EXPECT_GT(out, 0.8f);
    EXPECT_LT(out + 0.3f, hit.distance + 0.05f);
}

TEST_F(Physics, SceneBuiltTubeCollidesWithItsMeshAsItIsWhenTheShapeIsMade) {
    // A big mesh's triangle tree is started while its scene is still being built; a mesh changed
    // after the scene read it (squeezed to 0.4 of its width here) must collide as it is now.
    content::colon_test_tube_params p;
    p.rings = 120;  // enough triangles to have its tree made ahead
    resources::register_generator<mesh>("models/physics_test_long_tube", [p] { return content::make_colon_test_tube(p); });
    const auto at = content::colon_test_path(20.0f, p);
    struct squeeze_case { float squeeze; int layer; };
    for (const auto [squeeze, layer] : {squeeze_case{1.0f, 3}, squeeze_case{0.4f, 4}}) {
        SCOPED_TRACE(squeeze);
        resources::clear_cache();
        load_json("tube_" + std::to_string(layer), R"({ "objects": [ { "name": "colon", "layer": )" +
                      std::to_string(layer) + R"(,
            "components": [ { "type": "mesh_collider", "mesh": "models/physics_test_long_tube" } ] } ] })");
        const auto m = resources::load<mesh>("models/physics_test_long_tube");
        ASSERT_NE(m, nullptr);
        for (vec3& v : m->positions) v = at.position + (v - at.position) * squeeze;
        raycast_hit hit;
        ASSERT_TRUE(physics::raycast(at.position, at.up, hit, 10.0f, 1u << layer));
        EXPECT_GT(hit.distance, (p.radius - 2.0f * p.bulge - 0.3f) * squeeze);
        EXPECT_LT(hit.distance, (p.radius + 2.0f * p.bulge + 0.6f) * squeeze);
    }
}

TEST_F(Physics, RayDownTheTubeStopsAtTheClosedEnd) {
    tube();
    const vec3 start = content::colon_test_path(46.0f).position;
    const vec3 end = content::colon_test_path(48.0f).position;
    raycast_hit hit;
    ASSERT_TRUE(physics::raycast(start, end - start, hit, 10.0f, 1u << 3));
    EXPECT_LT(hit.distance, 3.0f);
    // Not far enough: no hit, and the result is left alone.
    raycast_hit miss;
    miss.distance = -7.0f;
    EXPECT_FALSE(physics::raycast(start, end - start, miss, 0.5f, 1u << 3));
    EXPECT_EQ(miss.distance, -7.0f);
    EXPECT_EQ(miss.hit_collider, nullptr);
}

TEST_F(Physics, LayerMaskSkipsLayersAndTriggersAreNeverHit) {
    tube(3);
    const vec3 origin = content::colon_test_path(10.0f).position;
    const vec3 fwd = content::colon_test_path(10.0f).forward;
    game_object* obstacle = box("obstacle", origin + fwd * 0.8f, vec3(0.3f), 11);
    game_object* volume = box("volume", origin + fwd * 0.4f, vec3(0.2f), 0);
    volume->get_component<box_collider>()->set_trigger(true);
    const vec3 up = content::colon_test_path(10.0f).up;

    raycast_hit hit;
    // c_scan_mask (layers 0, 3 and 11): the obstacle, not the trigger in front of it.
    ASSERT_TRUE(physics::raycast(origin, fwd, hit, 5.0f, 2057u));
    EXPECT_EQ(&hit.hit_collider->object(), obstacle);
    EXPECT_NEAR(hit.distance, 0.65f, 0.03f);
    // Layer 3 alone passes the obstacle.
    ASSERT_TRUE(physics::raycast(origin, up, hit, 5.0f, 1u << 3));
    EXPECT_EQ(hit.hit_collider->object().name(), "colon");
    ASSERT_TRUE(physics::raycast(origin, fwd, hit, 50.0f, 1u << 3));
    EXPECT_EQ(hit.hit_collider->object().name(), "colon");
    EXPECT_GT(hit.distance, 1.0f);
    // A mask of neither layer hits nothing at all; nor does a ray with no direction.
    EXPECT_FALSE(physics::raycast(origin, fwd, hit, 50.0f, 1u << 5));
    EXPECT_FALSE(physics::raycast(origin, vec3(0), hit, 50.0f, 2057u));
    EXPECT_FALSE(physics::raycast(origin, fwd, hit, 0.0f, 2057u));
    // A ray that starts inside a collider does not hit that collider.
    ASSERT_TRUE(physics::raycast(obstacle->get_transform().position(), fwd, hit, 50.0f, 2057u));
    EXPECT_EQ(hit.hit_collider->object().name(), "colon");
    // Every hit, nearest first: obstacle then wall.
    auto all = physics::raycast_all(ray{origin, fwd}, 50.0f, 2057u);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(&all[0].hit_collider->object(), obstacle);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance);
}

TEST_F(Physics, ShapesTakeTheirObjectsScaleCentreAndAxis) {
    struct shape_case {
        const char* json;   // the collider
        vec3 scale;
        vec3 from;          // a ray along -x from here
        float expected_x;   // where it meets the surface
    };
    const shape_case cases[] = {
        {R"({ "type": "sphere_collider", "radius": 0.5 })", {2, 2, 2}, {5, 0, 0}, 1.0f},
        {R"({ "type": "sphere_collider", "radius": 0.5 })", {1, 3, 1}, {5, 0, 0}, 1.5f},  // largest axis
        {R"({ "type": "box_collider", "size": [1, 1, 1] })", {4, 1, 1}, {5, 0, 0}, 2.0f},
        {R"({ "type": "box_collider", "size": [1, 1, 1], "center": [1, 0, 0] })", {2, 1, 1}, {5, 0, 0}, 3.0f},
        {R"({ "type": "capsule_collider", "radius": 0.25, "height": 3, "direction": 0 })", {1, 1, 1}, {5, 0, 0}, 1.5f},
        {R"({ "type": "capsule_collider", "radius": 0.25, "height": 3, "direction": 1 })", {1, 1, 1}, {5, 1.4f, 0}, 0.2f},  // on the top cap
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = "shape_" + std::to_string(i++);
        load_json(name, R"({ "objects": [ { "name": ")" + name + R"(", "position": [0, 0, 0], "scale": [)" +
                            std::to_string(c.scale.x) + "," + std::to_string(c.scale.y) + "," + std::to_string(c.scale.z) +
                            R"(], "components": [ )" + c.json + R"( ] } ] })");
        raycast_hit hit;
        ASSERT_TRUE(physics::raycast(c.from, vec3(-1, 0, 0), hit, 10.0f)) << c.json;
        // Bullet's collision margin rounds box corners by a few hundredths at most.
        EXPECT_NEAR(hit.point.x, c.expected_x, 0.02f) << c.json;
        const bounds b = hit.hit_collider->world_bounds();
        EXPECT_GE(b.max.x, c.expected_x - 0.02f) << c.json;
        destroy(find_object(name));
        steps(1);
    }
}

TEST_F(Physics, LayerChangeReachesRayCastsAtOnce) {
    game_object* wall = box("wall", {0, 0, 3}, {4, 4, 0.2f}, 11);
    raycast_hit hit;
    ASSERT_TRUE(physics::raycast(vec3(0), vec3(0, 0, 1), hit, 10.0f, 1u << 11));
    wall->set_layer(2);
    EXPECT_FALSE(physics::raycast(vec3(0), vec3(0, 0, 1), hit, 10.0f, 1u << 11));
    EXPECT_TRUE(physics::raycast(vec3(0), vec3(0, 0, 1), hit, 10.0f, 1u << 2));
}

// ---- triggers ---------------------------------------------------------------------------------

TEST_F(Physics, TriggerEnterAndExitFireOnceToBothObjects) {
    game_object* volume = box("volume", {0, 0, 0}, {1, 1, 1});
    volume->get_component<box_collider>()->set_trigger(true);
    auto* volume_spy = volume->add_component<trigger_spy>();
    game_object* mover = make("mover");
    mover->get_transform().set_position({-3, 0, 0});
    mover->add_component<sphere_collider>()->set_radius(0.2f);
    auto* rb = mover->add_component<rigidbody>();
    rb->set_kinematic(true);
    auto* mover_spy = mover->add_component<trigger_spy>();

    // Through the volume and out the other side at 2 units per second: 3 s of steps.
    for (int i = 1; i <= 150; ++i) {
        rb->set_position({-3.0f + 0.04f * float(i), 0, 0});
        steps(1);
    }
    EXPECT_EQ(volume_spy->m_events, (std::vector<std::string>{"enter:mover", "exit:mover"}));
    EXPECT_EQ(mover_spy->m_events, (std::vector<std::string>{"enter:volume", "exit:volume"}));
}

// A collider that moves from one trigger volume into another within one step leaves the first
// before it enters the second, on both sides of each pair.
TEST_F(Physics, MovingFromOneTriggerIntoAnotherInOneStepExitsBeforeItEnters) {
    game_object* first = box("first", {0, 0, 0}, {1, 1, 1});
    first->get_component<box_collider>()->set_trigger(true);
    game_object* second = box("second", {3, 0, 0}, {1, 1, 1});
    second->get_component<box_collider>()->set_trigger(true);
    game_object* mover = make("mover");
    mover->add_component<sphere_collider>()->set_radius(0.2f);
    auto* rb = mover->add_component<rigidbody>();
    rb->set_kinematic(true);
    auto* spy = mover->add_component<trigger_spy>();
    steps(2);
    ASSERT_EQ(spy->m_events, (std::vector<std::string>{"enter:first"}));
    // Put straight into the second volume: one step sees both changes.
    rb->set_position({3, 0, 0});
    steps(1);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:first", "exit:first", "enter:second"}));
    // And back, with the volumes' own callbacks in the same order.
    auto* first_spy = first->add_component<trigger_spy>();
    auto* second_spy = second->add_component<trigger_spy>();
    spy->m_events.clear();
    rb->set_position({0, 0, 0});
    steps(1);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"exit:second", "enter:first"}));
    EXPECT_EQ(first_spy->m_events, (std::vector<std::string>{"enter:mover"}));
    EXPECT_EQ(second_spy->m_events, (std::vector<std::string>{"exit:mover"}));
}

TEST_F(Physics, TriggerReportsOnTheStepOfContactNotLater) {
    game_object* volume = box("volume", {0, 0, 0}, {1, 1, 1});
    volume->get_component<box_collider>()->set_trigger(true);
    auto* spy = volume->add_component<trigger_spy>();
    game_object* b = ball("b", {0, 2, 0}, 0.25f, false);
    auto* rb = b->get_component<rigidbody>();
    rb->set_velocity({0, -5, 0});
    // Edge of the sphere reaches the box top (y = 0.5) when the centre is at 0.75: after 0.25 s.
    int entered_at = -1;
    for (int i = 1; i <= 40 && entered_at < 0; ++i) {
        steps(1);
        if (!spy->m_events.empty()) entered_at = i;
    }
    EXPECT_GE(entered_at, 12);
    EXPECT_LE(entered_at, 14);
    EXPECT_LE(b->get_transform().position().y, 0.76f);
}

TEST_F(Physics, DeactivatingEndsTheOverlapWithoutAnExitAndReactivatingEntersAgain) {
    game_object* volume = box("volume", {0, 0, 0}, {2, 2, 2});
    volume->get_component<box_collider>()->set_trigger(true);
    auto* spy = volume->add_component<trigger_spy>();
    game_object* b = ball("b", {0, 0, 0}, 0.25f, false);
    steps(3);
    ASSERT_EQ(spy->m_events, (std::vector<std::string>{"enter:b"}));
    b->set_active(false);
    steps(3);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:b"}));
    EXPECT_EQ(physics::stats().overlaps, 0);
    b->set_active(true);
    steps(3);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:b", "enter:b"}));
    // Deactivating the trigger's own object works the same way.
    volume->set_active(false);
    steps(2);
    volume->set_active(true);
    steps(2);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:b", "enter:b", "enter:b"}));
}

TEST_F(Physics, StaticPairsAndIgnoredLayersNeverReport) {
    game_object* volume = box("volume", {0, 0, 0}, {2, 2, 2}, 10);
    volume->get_component<box_collider>()->set_trigger(true);
    auto* spy = volume->add_component<trigger_spy>();
    // A static wall piece through the volume: no rigid body on either side.
    box("wall", {0, 0, 0}, {0.5f, 3, 3}, 3);
    // A body on a layer the matrix keeps apart from the trigger's.
    physics::ignore_layer_collision(10, 8);
    game_object* probe = ball("probe", {0, 0, 0.5f}, 0.2f, false);
    probe->set_layer(8);
    steps(3);
    EXPECT_TRUE(spy->m_events.empty());
    // Switching the pair back on is data too, and takes effect on the next step.
    physics::ignore_layer_collision(10, 8, false);
    steps(1);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:probe"}));
}

// A static trigger inside the tube reports every body that enters it, dynamic or kinematic,
// and never the tube it sits in.
TEST_F(Physics, StaticTriggerInTheTubeSeesDynamicAndKinematicBodiesButNotTheWall) {
    tube();
    const vec3 at = content::colon_test_path(10.0f).position;
    game_object* volume = box("volume", at, {3, 3, 0.5f}, 10);
    volume->get_component<box_collider>()->set_trigger(true);
    auto* spy = volume->add_component<trigger_spy>();
    game_object* faller = ball("faller", at + vec3(0, 0.2f, -2.0f), 0.2f, false);
    game_object* rider = ball("rider", at + vec3(0.5f, 0, 2.0f), 0.2f, false);
    rider->get_component<rigidbody>()->set_kinematic(true);
    steps(2);
    EXPECT_TRUE(spy->m_events.empty());
    faller->get_component<rigidbody>()->set_velocity({0, 0, 3});
    for (int i = 1; i <= 60; ++i) {
        rider->get_component<rigidbody>()->set_position(at + vec3(0.5f, 0, 2.0f - float(i) / 30.0f));
        steps(1);
    }
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:faller", "exit:faller", "enter:rider"}));
}

// A trigger and a body that both stand still: what changes without a move still reports. A
// collider (the body's or the trigger's) grown into the other enters and shrunk back exits, a
// body put back where it touched before enters again, and the trigger moved onto a body that
// stands still enters.
TEST_F(Physics, StillTriggerSeesShapeChangesReturnsAndItsOwnMove) {
    game_object* volume = box("volume", {0, 0, 0}, {1, 1, 1});
    volume->get_component<box_collider>()->set_trigger(true);
    auto* spy = volume->add_component<trigger_spy>();
    game_object* post = box("post", {1, 0, 0}, {0.2f, 0.2f, 0.2f});
    auto* rb = post->add_component<rigidbody>();
    rb->set_kinematic(true);
    game_object* stone = box("stone", {0, 4, 0}, {0.2f, 0.2f, 0.2f});
    stone->add_component<rigidbody>()->set_kinematic(true);
    using events = std::vector<std::string>;
    steps(5);
    ASSERT_TRUE(spy->m_events.empty());
    post->get_component<box_collider>()->set_size({1.4f, 0.2f, 0.2f});
    steps(3);
    EXPECT_EQ(spy->m_events, (events{"enter:post"}));
    post->get_component<box_collider>()->set_size({0.2f, 0.2f, 0.2f});
    steps(3);
    EXPECT_EQ(spy->m_events, (events{"enter:post", "exit:post"}));
    // The trigger grown over the post, then shrunk to stop just short of it (near enough for
    // the broadphase to offer the pair).
    volume->get_component<box_collider>()->set_size({2.4f, 1, 1});
    steps(3);
    volume->get_component<box_collider>()->set_size({1.74f, 1, 1});
    steps(3);
    EXPECT_EQ(spy->m_events, (events{"enter:post", "exit:post", "enter:post", "exit:post"}));
    volume->get_component<box_collider>()->set_size({1, 1, 1});
    spy->m_events.clear();
    for (int round = 0; round < 2; ++round) {
        rb->set_position({0.5f, 0, 0});
        steps(3);
        rb->set_position({1, 0, 0});
        steps(3);
    }
    EXPECT_EQ(spy->m_events, (events{"enter:post", "exit:post", "enter:post", "exit:post"}));
    spy->m_events.clear();
    volume->get_transform().set_position({0, 4, 0});
    steps(3);
    EXPECT_EQ(spy->m_events, (events{"enter:stone"}));
}

// A kinematic body's velocity is its move over the step: at rest it has none, even after code
// gave it one, and moving again gives it the move's.
TEST_F(Physics, KinematicBodyAtRestTakesItsVelocityFromItsMoveNotFromCode) {
    game_object* post = box("post", {0, 0, 0}, {1, 1, 1});
    auto* rb = post->add_component<rigidbody>();
    rb->set_kinematic(true);
    steps(5);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-5f);
    rb->set_velocity({5, 0, 0});
    steps(1);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-5f);
    rb->set_position({0.03f, 0, 0});
    steps(1);
    EXPECT_NEAR(rb->velocity().x, 1.5f, 0.01f);
    steps(3);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-5f);
}

// Switching kind re-makes the body's broadphase pairs: a kinematic body turned dynamic lands on
// the floor below it rather than falling through, a dynamic one turned kinematic is found by a
// ray where it was just moved, and a trigger around it keeps one overlap throughout.
TEST_F(Physics, BodySwitchingKindKeepsItsCollisionsRaysAndTriggerOverlap) {
    box("floor", {0, 0, 0}, {4, 0.2f, 4});
    game_object* volume = box("volume", {0, 1, 0}, {2, 2, 2});
    volume->get_component<box_collider>()->set_trigger(true);
    auto* spy = volume->add_component<trigger_spy>();
    game_object* b = ball("b", {0, 1.5f, 0}, 0.2f);
    auto* rb = b->get_component<rigidbody>();
    rb->set_kinematic(true);
    steps(5);
    EXPECT_FLOAT_EQ(b->get_transform().position().y, 1.5f);
    rb->set_kinematic(false);
    steps(150);
    EXPECT_NEAR(b->get_transform().position().y, 0.3f, 0.03f);
    rb->set_kinematic(true);
    rb->set_position({0.5f, 0.6f, 0});
    raycast_hit hit;
    ASSERT_TRUE(physics::raycast(vec3(0.5f, 0.6f, -5), vec3(0, 0, 1), hit, 10.0f));
    EXPECT_EQ(&hit.hit_collider->object(), b);
    steps(2);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:b"}));
}

TEST_F(Physics, LayerChangesDoNotRestartAnOverlap) {
    // The sound trigger: on entry it moves its own object to layer 2 and stays active.
    struct relayering_trigger : trigger_spy {
        void on_trigger_enter(collider& other) override {
            trigger_spy::on_trigger_enter(other);
            object().set_layer(2);
        }
    };
    static component_registrar<relayering_trigger> reg{"test_relayering_trigger", 0};
    game_object* volume = box("volume", {0, 0, 0}, {2, 2, 2}, 10);
    volume->get_component<box_collider>()->set_trigger(true);
    auto* spy = volume->add_component<relayering_trigger>();
    game_object* b = ball("b", {0, 0, 0}, 0.25f, false);
    steps(5);
    // And the body inside changing layer too.
    b->set_layer(8);
    steps(5);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:b"}));
    EXPECT_EQ(volume->layer(), 2);
    b->get_component<rigidbody>()->set_velocity({0, 5, 0});
    steps(30);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:b", "exit:b"}));
}

TEST_F(Physics, TriggerCallbackThatDeactivatesItsOwnObjectFiresOnce) {
    // The music and door triggers: they switch themselves off on entry.
    struct once_trigger : trigger_spy {
        void on_trigger_enter(collider& other) override {
            trigger_spy::on_trigger_enter(other);
            object().set_active(false);
        }
    };
    static component_registrar<once_trigger> reg{"test_once_trigger", 0};
    game_object* volume = box("volume", {0, 0, 0}, {2, 2, 2});
    volume->get_component<box_collider>()->set_trigger(true);
    auto* spy = volume->add_component<once_trigger>();
    ball("a", {0.3f, 0, 0}, 0.2f, false);
    ball("b", {-0.3f, 0, 0}, 0.2f, false);
    steps(3);
    EXPECT_EQ(spy->m_events.size(), 1u);
}

TEST_F(Physics, KinematicTriggerBodyMadeATriggerAtRunTimeSeesTheProbe) {
    // The tutorial triggers: a kinematic body whose only collider becomes a trigger on creation.
    game_object* volume = box("tutorial_trigger_move", {0, 0, 4}, {3, 3, 1}, 10);
    auto* rb = volume->add_component<rigidbody>();
    rb->set_kinematic(true);
    volume->get_component<box_collider>()->set_trigger(true);
    auto* spy = volume->add_component<trigger_spy>();
    game_object* probe = ball("3d_camera", {0, 0, 0}, 0.3f, false);
    probe->set_layer(8);
    probe->get_component<rigidbody>()->set_velocity({0, 0, 2.25f});
    steps(150);
    EXPECT_EQ(spy->m_events, (std::vector<std::string>{"enter:3d_camera", "exit:3d_camera"}));
    // The probe flew straight through: a trigger does not push.
    EXPECT_NEAR(probe->get_transform().position().z, 2.25f * 3.0f, 0.01f);
    EXPECT_NEAR(probe->get_component<rigidbody>()->velocity().z, 2.25f, 1e-4f);
    // And the kinematic trigger body stayed where it was.
    EXPECT_EQ(volume->get_transform().position(), vec3(0, 0, 4));
}

TEST_F(Physics, TriggerOnAChildOfAMovingBodyTravelsWithIt) {
    game_object* carrier = ball("carrier", {0, 0, 0}, 0.2f, false);
    game_object* sensor = game_object::create_child("sensor", *carrier);
    sensor->get_transform().set_local_position({0, 0, 1});
    sensor->add_component<sphere_collider>()->set_radius(0.3f);
    sensor->get_component<sphere_collider>()->set_trigger(true);
    auto* sensor_spy = sensor->add_component<trigger_spy>();
    auto* carrier_spy = carrier->add_component<trigger_spy>();
    box("post", {3, 0, 1}, {0.2f, 2, 0.2f});
    carrier->get_component<rigidbody>()->set_velocity({2, 0, 0});
    steps(90);  // to x = 3.6: past the post at 3
    // The sensor met the post; the body's own collider (at z = 0) never did. The body's object
    // hears about its child trigger too.
    EXPECT_EQ(sensor_spy->m_events, (std::vector<std::string>{"enter:post", "exit:post"}));
    EXPECT_EQ(carrier_spy->m_events, (std::vector<std::string>{"enter:post", "exit:post"}));
    EXPECT_NEAR(carrier->get_transform().position().x, 3.6f, 0.01f);
}

// ---- bodies -----------------------------------------------------------------------------------

// A mark on the floor that tools aim at: a kinematic body that is not solid. A ball falls
// through it onto the floor, a ball lying inside it stays where it is, and rays and a trigger
// still find it; made solid again, it stops the next ball.
TEST_F(Physics, ABodyThatIsNotSolidTouchesNothingWhileRaysAndTriggersStillFindIt) {
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    game_object* mark = ball("mark", {0, 0.5f, 0}, 0.5f, false);
    auto* mark_rb = mark->get_component<rigidbody>();
    mark_rb->set_kinematic(true);
    mark_rb->set_solid(false);
    EXPECT_FALSE(mark_rb->solid());
    game_object* sensor = box("sensor", {0, 0.5f, 0}, {0.4f, 0.4f, 0.4f});
    sensor->get_component<box_collider>()->set_trigger(true);
    auto* spy = sensor->add_component<trigger_spy>();
    game_object* dropped = ball("dropped", {-0.3f, 2.5f, 0}, 0.25f);
    game_object* inside = ball("inside", {0.3f, 0.25f, 0}, 0.25f);
    steps(100);
    EXPECT_NEAR(dropped->get_transform().position().y, 0.25f, 0.02f) << "fell through the mark";
    EXPECT_NEAR(inside->get_transform().position().x, 0.3f, 0.01f) << "not pushed out of it";
    raycast_hit hit;
    ASSERT_TRUE(physics::raycast(vec3(0, 5, 0), vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.hit_collider, mark->get_component<sphere_collider>());
    EXPECT_NEAR(hit.point.y, 1.0f, 0.01f);
    EXPECT_NE(std::find(spy->m_events.begin(), spy->m_events.end(), "enter:mark"), spy->m_events.end());

    mark_rb->set_solid(true);
    destroy(dropped);
    destroy(inside);
    game_object* stopped = ball("stopped", {0, 2.5f, 0}, 0.25f);
    steps(100);
    EXPECT_NEAR(stopped->get_transform().position().y, 1.25f, 0.05f) << "rests on the solid mark";
}

TEST_F(Physics, BodyWithoutCollidersStillFalls) {
    game_object* o = make("shapeless");
    auto* rb = o->add_component<rigidbody>();
    steps(50);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.01f);
    EXPECT_LT(o->get_transform().position().y, -4.5f);
}

TEST_F(Physics, VelocityChangeIsIndependentOfMassAndImpulseIsNot) {
    const float masses[] = {0.25f, 1.0f, 8.0f};
    for (float m : masses) {
        game_object* b = ball("b", {0, 0, 0}, 0.3f, false);
        auto* rb = b->get_component<rigidbody>();
        rb->set_mass(m);
        rb->add_force({2, 0, 1}, force_mode::velocity_change);
        EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f) << "mass " << m;
        EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-5f) << "mass " << m;
        rb->set_velocity(vec3(0));
        rb->add_force({2, 0, 0}, force_mode::impulse);
        EXPECT_NEAR(rb->velocity().x, 2.0f / m, 1e-4f) << "mass " << m;
        rb->set_velocity(vec3(0));
        // A force acts over the next step only: dv = F / m * dt.
        rb->add_force({10, 0, 0}, force_mode::force);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, 10.0f / m * c_step, 1e-4f) << "mass " << m;
        rb->set_velocity(vec3(0));
        rb->add_force({10, 0, 0}, force_mode::acceleration);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, 10.0f * c_step, 1e-4f) << "mass " << m;
        destroy(b);
        steps(1);
    }
}

TEST_F(Physics, DynamicBodyFallsAndWritesItsPoseBackThenRests) {
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    game_object* b = ball("b", {0, 2, 0}, 0.5f);
    auto* rb = b->get_component<rigidbody>();
    steps(10);
    EXPECT_LT(b->get_transform().position().y, 2.0f);
    EXPECT_FLOAT_EQ(b->get_transform().position().y, rb->position().y);
    EXPECT_FALSE(rb->is_resting());
    steps(150);
    EXPECT_NEAR(b->get_transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(rb->is_resting());
    EXPECT_TRUE(rb->is_resting(0.01f, 0.01f));
    // A push wakes it: moving again.
    rb->add_force({0, 3, 0}, force_mode::velocity_change);
    steps(1);
    EXPECT_FALSE(rb->is_resting());
}

TEST_F(Physics, GravityOffAndDragSlowsDown) {
    game_object* b = ball("b", {0, 0, 0}, 0.3f, false);
    auto* rb = b->get_component<rigidbody>();
    rb->set_velocity({1, 0, 0});
    steps(50);
    EXPECT_NEAR(b->get_transform().position().x, 1.0f, 0.02f);
    EXPECT_NEAR(b->get_transform().position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    // Drag 1: after one second about 1 / (1 + 0.02) ^ 50 of the speed is left.
    rb->set_drag(1.0f);
    steps(50);
    EXPECT_NEAR(rb->velocity().x, std::pow(1.0f / 1.02f, 50.0f), 0.01f);
}

TEST_F(Physics, KinematicBodyMovedEveryStepRidesSmoothlyAndPushes) {
    game_object* pusher = box("pusher", {0, 0, 0}, {1, 1, 1});
    auto* rb = pusher->add_component<rigidbody>();
    rb->set_kinematic(true);
    game_object* b = ball("b", {1.2f, 0, 0}, 0.3f, false);
    // 1.5 units per second along x for 2 s.
    float last_x = 0.0f;
    float max_jump = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        rb->set_position({0.03f * float(i), 0, 0});
        // The physics position reads the new pose at once.
        EXPECT_FLOAT_EQ(rb->position().x, 0.03f * float(i));
        steps(1);
        const float x = pusher->get_transform().position().x;
        max_jump = std::max(max_jump, std::abs(x - last_x));
        last_x = x;
    }
    // The transform followed each step by exactly the step's move.
    EXPECT_NEAR(last_x, 3.0f, 1e-4f);
    EXPECT_NEAR(max_jump, 0.03f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.5f, 0.01f);
    // The ball was pushed ahead of the box.
    EXPECT_GT(b->get_transform().position().x, 3.0f + 0.5f + 0.25f);
    // Stopping: a kinematic body nobody moves stands still.
    steps(1);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
}

TEST_F(Physics, KinematicSwitchIsImmediateAndStartsAtRest) {
    game_object* b = ball("b", {0, 5, 0}, 0.3f);
    auto* rb = b->get_component<rigidbody>();
    steps(20);
    const float y = b->get_transform().position().y;
    ASSERT_LT(y, 5.0f);
    rb->set_kinematic(true);
    EXPECT_EQ(rb->velocity(), vec3(0));
    steps(20);
    EXPECT_FLOAT_EQ(b->get_transform().position().y, y);
    rb->add_force({0, 10, 0}, force_mode::velocity_change);  // ignored while kinematic
    steps(5);
    EXPECT_FLOAT_EQ(b->get_transform().position().y, y);
    rb->set_kinematic(false);
    steps(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * c_step, 1e-3f);
}

TEST_F(Physics, FrozenRotationStaysUnturnedWhenHitOffCentre) {
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    game_object* b = make("b");
    b->get_transform().set_position({0, 0.6f, 0});
    b->add_component<box_collider>()->set_size({1, 1, 1});
    auto* rb = b->add_component<rigidbody>();
    rb->set_freeze_rotation(true);
    rb->add_force_at_position({0, 0, 3}, {0, 1.1f, 0}, force_mode::impulse);
    steps(30);
    EXPECT_NEAR(math::angle(b->get_transform().rotation(), math::identity()), 0.0f, 0.01f);
    EXPECT_GT(b->get_transform().position().z, 0.1f);
    // Unfrozen, the same push tips it.
    rb->set_freeze_rotation(false);
    rb->add_force_at_position({0, 0, 3}, {0, 1.1f, b->get_transform().position().z}, force_mode::impulse);
    steps(10);
    EXPECT_GT(math::angle(b->get_transform().rotation(), math::identity()), 1.0f);
}

// ---- layers -----------------------------------------------------------------------------------

TEST_F(Physics, LayerMatrixDecidesWhoCollidesAndLayerChangesApplyAtOnce) {
    box("floor", {0, -0.5f, 0}, {10, 1, 10}, 3);
    game_object* a = ball("a", {-2, 1, 0}, 0.4f);
    a->set_layer(0);
    game_object* ghost = ball("ghost", {2, 1, 0}, 0.4f);
    physics::ignore_layer_collision(3, 9);
    EXPECT_TRUE(physics::get_ignore_layer_collision(9, 3));
    EXPECT_EQ(physics::layer_collision_mask(3) & (1u << 9), 0u);
    ghost->set_layer(9);
    steps(60);
    EXPECT_NEAR(a->get_transform().position().y, 0.4f, 0.05f);
    EXPECT_LT(ghost->get_transform().position().y, -1.0f);
    // The resting ball moves to the ignored layer: it drops through from the next step on.
    a->set_layer(9);
    steps(30);
    EXPECT_LT(a->get_transform().position().y, 0.0f);
}

TEST_F(Physics, SettingsComponentSetsTheMatrixAsData) {
    load_json("settings", R"({ "objects": [
        { "name": "physics", "components": [
            { "type": "physics_settings", "ignore_layer_pairs": [[10, 3], [8, 2]], "gravity": [0, -5, 0] } ] } ] })");
    EXPECT_TRUE(physics::get_ignore_layer_collision(3, 10));
    EXPECT_TRUE(physics::get_ignore_layer_collision(2, 8));
    EXPECT_FALSE(physics::get_ignore_layer_collision(3, 8));
    EXPECT_EQ(physics::gravity(), vec3(0, -5, 0));
}

// ---- transforms and bodies in step ---------------------------------------------------------

TEST_F(Physics, CodeMovedTransformReachesTheBodyBeforeTheNextStepAndRays) {
    game_object* b = ball("b", {0, 0, 0}, 0.5f, false);
    auto* rb = b->get_component<rigidbody>();
    rb->set_velocity({0, 0, 1});
    steps(5);
    b->get_transform().set_position({10, 0, 0});
    EXPECT_EQ(rb->position(), vec3(10, 0, 0));
    raycast_hit hit;
    ASSERT_TRUE(physics::raycast(vec3(10, 0, -5), vec3(0, 0, 1), hit, 10.0f));
    EXPECT_EQ(&hit.hit_collider->object(), b);
    steps(1);
    // Teleported, and the velocity kept.
    EXPECT_NEAR(b->get_transform().position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(b->get_transform().position().z, 0.02f, 1e-4f);
    // Static colliders follow their transforms too.
    game_object* wall = box("wall", {0, 0, 20}, {1, 1, 1});
    wall->get_transform().set_position({0, 5, 20});
    ASSERT_TRUE(physics::raycast(vec3(0, 5, 0), vec3(0, 0, 1), hit, 50.0f));
    EXPECT_EQ(&hit.hit_collider->object(), wall);
}

TEST_F(Physics, ALayerChangeAfterATeleportKeepsTheNewPose) {
    // A layer change moves the transform's change counter without moving it: the body must not
    // take the transform's old pose back over the one code has just given it.
    struct teleport_case {
        const char* name;
        bool kinematic;
    };
    const teleport_case cases[] = {{"dynamic", false}, {"kinematic", true}};
    for (const teleport_case& c : cases) {
        SCOPED_TRACE(c.name);
        game_object* b = ball(c.name, {0, 0, 0}, 0.2f, false);
        auto* rb = b->get_component<rigidbody>();
        rb->set_kinematic(c.kinematic);
        steps(1);
        rb->set_position({0, 3, 0});
        b->set_layer(4);
        EXPECT_EQ(rb->position(), vec3(0, 3, 0));
        raycast_hit hit;
        ASSERT_TRUE(physics::raycast(vec3(0, 3, -5), vec3(0, 0, 1), hit, 10.0f, 1u << 4));
        EXPECT_EQ(&hit.hit_collider->object(), b);
        steps(1);
        EXPECT_NEAR(b->get_transform().position().y, 3.0f, 1e-4f);
        b->set_active(false);
    }
}

TEST_F(Physics, FastSmallBodiesStopAtTheTubesWallWhereverTheirColliderSits) {
    // Swept against their motion, thin and small bodies stop at the wall's triangles instead of
    // passing between two steps; a collider off its object's origin is swept like one on it.
    tube();
    const content::colon_test_tube_params p;
    struct shot_case {
        const char* name;
        bool sphere;
        vec3 size;    // box size, or the sphere's radius in x
        vec3 centre;  // the collider's offset in its object
        float speed;
    };
    const shot_case cases[] = {{"ball", true, {0.05f, 0, 0}, {0, 0, 0}, 40.0f},
                               {"offset ball", true, {0.05f, 0, 0}, {0, 0.12f, 0.05f}, 40.0f},
                               {"flat box", false, {0.3f, 0.04f, 0.3f}, {0, 0.1f, 0}, 30.0f},
                               {"offset rod", false, {0.06f, 0.4f, 0.06f}, {0.05f, 0.15f, 0}, 30.0f}};
    std::vector<std::pair<const shot_case*, game_object*>> shots;
    float s = 6.0f;
    for (const shot_case& c : cases) {
        const auto at = content::colon_test_path(s);
        s += 9.0f;
        game_object* o = make(c.name);
        o->get_transform().set_position(at.position);
        collider* col = nullptr;
        if (c.sphere) {
            auto* sc = o->add_component<sphere_collider>();
            sc->set_radius(c.size.x);
            col = sc;
        } else {
            auto* bc = o->add_component<box_collider>();
            bc->set_size(c.size);
            col = bc;
        }
        col->set_center(c.centre);
        auto* rb = o->add_component<rigidbody>();
        rb->set_use_gravity(false);
        rb->set_velocity(-at.up * c.speed);
        shots.emplace_back(&c, o);
    }
    steps(25);
    for (auto [c, o] : shots) {
        SCOPED_TRACE(c->name);
        const collider* col = o->get_component<collider>();
        const vec3 centre = col->world_bounds().center();
        // Nearest centre-line point of the straight-ish tube: within the wall's largest radius.
        float best = 1e9f;
        for (float t = 0.0f; t <= p.length; t += 0.05f) best = std::min(best, glm::distance(content::colon_test_path(t).position, centre));
        EXPECT_LT(best, p.radius + p.bulge + 0.05f);
    }
}

TEST_F(Physics, RayCastsBetweenStepsLeaveTheSimulationAsItWas) {
    // The same world stepped twice, once with rays cast between the steps: between making
    // floors and piles of boxes, and after code has moved things. Every pose comes out the same
    // to the last bit. Each run has a runtime of its own.
    m_rt.reset();
    auto run = [&](bool with_rays) {
        std::vector<vec3> out;
        auto rt = std::make_unique<runtime>(runtime_config{});
        scene& sc = rt->create_scene("rays");
        auto look = [&] {
            if (!with_rays) return;
            raycast_hit hit;
            for (int r = 0; r < 4; ++r) physics::raycast(vec3(0.3f * float(r), 3, -1), vec3(0.1f, -1, 0.4f), hit, 8.0f);
            physics::raycast_all(ray{vec3(-2, 0.5f, 0), vec3(1, 0, 0.05f)}, 10.0f);
        };
        std::vector<rigidbody*> bodies;
        // A floor slab and a pile of boxes on it, then another of each, the piles leaning together.
        for (int pile = 0; pile < 3; ++pile) {
            game_object* slab = game_object::create("slab", &sc);
            slab->get_transform().set_position(vec3(0.9f * float(pile), -0.1f * float(pile), 0));
            slab->add_component<box_collider>()->set_size(vec3(1.2f, 0.2f, 1.2f));
            for (int i = 0; i < 4; ++i) {
                game_object* o = game_object::create("box", &sc);
                o->get_transform().set_position(vec3(0.9f * float(pile) + 0.13f * float(i), 0.35f + 0.42f * float(i), 0.05f * float(i)));
                o->get_transform().set_rotation(math::euler(vec3(0, 17.0f * float(i + pile), 9.0f)));
                o->add_component<box_collider>()->set_size(vec3(0.4f));
                bodies.push_back(o->add_component<rigidbody>());
            }
            look();
        }
        for (int f = 0; f < 90; ++f) {
            if (f % 15 == 7) {
                // A box dropped in by code, and a look before the next one.
                bodies[size_t(f % int(bodies.size()))]->set_position(vec3(0.8f, 2.0f, 0.1f));
                look();
            }
            look();
            rt->step_frame(c_step);
        }
        for (rigidbody* rb : bodies) out.push_back(rb->get_transform().position());
        return out;
    };
    const std::vector<vec3> quiet = run(false);
    const std::vector<vec3> looked = run(true);
    ASSERT_EQ(quiet.size(), looked.size());
    for (size_t i = 0; i < quiet.size(); ++i) EXPECT_EQ(quiet[i], looked[i]) << "body " << i;
}

TEST_F(Physics, CollidersOnChildrenBelongToTheNearestBodyAboveAndFollowReparenting) {
    game_object* thing = make("thing");
    auto* rb = thing->add_component<rigidbody>();
    rb->set_use_gravity(false);
    game_object* part = game_object::create_child("part", *thing);
    part->get_transform().set_local_position({0, 0, 2});
    auto* part_collider = part->add_component<sphere_collider>();
    part_collider->set_radius(0.5f);
    EXPECT_EQ(part_collider->attached_rigidbody(), rb);

    rb->set_velocity({1, 0, 0});
    steps(50);  // one unit along x
    raycast_hit hit;
    ASSERT_TRUE(physics::raycast(vec3(1, 5, 2), vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.hit_collider, part_collider);
    EXPECT_EQ(hit.attached_rigidbody(), rb);
    EXPECT_NEAR(part->get_transform().position().x, 1.0f, 0.01f);

    // The grabber: the thing becomes a kinematic child of an arm that moves; its colliders go
    // with it.
    game_object* arm = make("arm");
    arm->get_transform().set_position({-5, 0, 0});
    rb->set_kinematic(true);
    thing->get_transform().set_parent(&arm->get_transform(), true);
    for (int i = 1; i <= 10; ++i) {
        arm->get_transform().set_position({-5, 0.1f * float(i), 0});
        steps(1);
    }
    ASSERT_TRUE(physics::raycast(vec3(1, 5, 2), vec3(0, -1, 0), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 1.0f + 0.5f, 0.02f);
    EXPECT_NEAR(rb->position().y, 1.0f, 1e-4f);

    // Re-parented away from the body, the part becomes a static collider of its own.
    part->get_transform().set_parent(nullptr, true);
    EXPECT_EQ(part_collider->attached_rigidbody(), nullptr);
    arm->get_transform().set_position({-5, 3, 0});
    steps(2);
    ASSERT_TRUE(physics::raycast(vec3(1, 5, 2), vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.hit_collider, part_collider);
    EXPECT_EQ(hit.attached_rigidbody(), nullptr);
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f);
}

TEST_F(Physics, MaterialChangesAtRunTimeChangeTheBounce) {
    auto bouncy = std::make_shared<physics_material>();
    bouncy->bounciness = 0.9f;
    bouncy->bounce_combine = physics_material::combine::maximum;
    game_object* floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto drop_peak = [&](std::shared_ptr<physics_material> m) {
        game_object* b = ball("b", {0, 2, 0}, 0.25f);
        b->get_component<sphere_collider>()->set_material(m);
        float peak = -1.0f;
        bool falling_done = false;
        for (int i = 0; i < 150; ++i) {
            steps(1);
            const float vy = b->get_component<rigidbody>()->velocity().y;
            if (vy > 0.0f) falling_done = true;
            if (falling_done) peak = std::max(peak, b->get_transform().position().y);
        }
        destroy(b);
        steps(1);
        return peak;
    };
    const float dull = drop_peak(nullptr);
    const float springy = drop_peak(bouncy);
    EXPECT_LT(dull, 0.4f);
    EXPECT_GT(springy, 1.2f);
    // Changing the shared material's values reaches colliders that already use it.
    floor->get_component<box_collider>()->set_material(bouncy);
    bouncy->bounciness = 0.0f;
    bouncy->bounce_combine = physics_material::combine::minimum;
    EXPECT_LT(drop_peak(bouncy), 0.4f);
}

TEST_F(Physics, MaterialLoadsFromData) {
    test_support::temp_folder res;
    std::filesystem::create_directories(res.path / "physics_materials");
    files::write_text(res.path / "physics_materials" / "slippery.json",
                      R"({ "friction": 0.05, "bounciness": 0.3, "bounce_combine": "maximum" })");
    resources::set_root(res.path);
    resources::clear_cache();
    auto m = resources::load<physics_material>("physics_materials/slippery");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->friction, 0.05f);
    EXPECT_FLOAT_EQ(m->bounciness, 0.3f);
    EXPECT_EQ(m->bounce_combine, physics_material::combine::maximum);
    resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    resources::clear_cache();
}

TEST_F(Physics, SceneDataBuildsBodiesAndColliders) {
    load_json("data", R"({ "objects": [
        { "name": "floor", "layer": 3, "position": [0, -0.5, 0],
          "components": [ { "type": "box_collider", "size": [10, 1, 10] } ] },
        { "name": "probe", "layer": 8, "position": [0, 3, 0],
          "components": [
            { "type": "rigidbody", "use_gravity": true, "freeze_rotation": true, "mass": 2, "drag": 0 },
            { "type": "capsule_collider", "radius": 0.3, "height": 1.0 } ] } ] })");
    auto* probe = find_object("probe");
    ASSERT_NE(probe, nullptr);
    auto* rb = probe->get_component<rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->freeze_rotation());
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    steps(120);
    // Resting on the floor on the tip of the capsule: half its height above it.
    EXPECT_NEAR(probe->get_transform().position().y, 0.5f, 0.05f);
    // A bad field is an error naming the object.
    test_support::log_capture logs;
    EXPECT_EQ(rt().load_scene_from_json("bad", R"({ "objects": [ { "name": "thing",
        "components": [ { "type": "rigidbody", "freeze_rotation": 3 } ] } ] })", "bad.json"), nullptr);
    EXPECT_NE(rt().last_load_error().find("thing"), std::string::npos) << rt().last_load_error();
}

}  // namespace
