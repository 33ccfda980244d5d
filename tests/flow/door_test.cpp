// The door across a stage and the trigger that opens it.
#include "flow_fixture.h"

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/render.h"
#include "flow/door_trigger.h"
#include "things/door.h"

namespace flow_test {
namespace {

using engine::game_object;

// A door from its template (which carries its creak), and a trigger volume around the probe's start.
constexpr const char* c_door_scene = R"({"objects": [
  { "template": "things/door", "name": "door", "position": [0.2, 0.5, 6.0] },
  { "name": "door_trigger", "layer": 10, "position": [0, 0, 0.4],
    "components": [ { "type": "box_collider", "is_trigger": true, "size": [2, 2, 0.4] }, { "type": "door_trigger" } ] } ] })";

// Runs a door beside a stage that is already in play. The progress file is written before the base
// scene loads, and the play state is reached before a test adds its door.
class doors : public stage_fixture {
protected:
    void SetUp() override {
        stage_fixture::SetUp();
        write_progress(2);
        start_base_scene();
        reach_play_state();
    }
    // Loads the door scene beside the stage, with the trigger away from the probe at first.
    game::door* add_door() {
        // The base scene stays loaded; the door and its trigger are then found by their root
        // paths.
        engine::scene* s = m_rt->load_scene_from_json("door_scene", c_door_scene, "door_scene.json");
        EXPECT_NE(s, nullptr) << m_rt->last_load_error();
        m_trigger = engine::find_object("/door_trigger");
        // Moved away before the first step, so the trigger cannot meet the probe until a test
        // wants it to.
        m_trigger->get_transform().set_position({0, 0, -30});
        step();
        game::door* d = engine::find_object("/door")->get_component<game::door>();
        EXPECT_NE(d, nullptr);
        return d;
    }
    // Brings the trigger to the probe instead of flying the probe, taking the 3D camera's position
    // as the probe's. Contact is noticed only as frames run, so callers step afterwards. add_door
    // must have run first, as it sets m_trigger.
    void probe_enters_trigger() { m_trigger->get_transform().set_position(game::level_controller::get()->m_cam_3d->get_transform().position()); }
    game_object* m_trigger = nullptr;
};

TEST_F(doors, TheDoorSwingsOpenInExactlyItsCreaksLengthAndStopsBlocking) {
    game::door* d = add_door();
    ASSERT_NE(d->m_audio, nullptr);
    ASSERT_NE(d->m_door_tr, nullptr);
    ASSERT_GT(d->m_clip_length, 0.0f);
    EXPECT_EQ(d->object().layer(), 11);

    probe_enters_trigger();
    // step_until gives the number of frames stepped, or -1 at the limit, so a result above 0 means
    // the door began to open within 5 frames.
    ASSERT_GT(step_until([&] { return d->m_animate_door; }, 5), 0);
    const double opened_at = engine::clock::time_precise();
    EXPECT_TRUE(d->m_audio->is_playing());
    ASSERT_GT(step_until([&] { return !d->m_animate_door; }, 600), 0);
    // The flag is looked at once a frame, so the measured time can be off by about a frame; 1.5
    // frames, or 25 ms, are allowed.
    EXPECT_NEAR(engine::clock::time_precise() - opened_at, d->m_clip_length, 1.5 / 60.0);

    const engine::quat open = engine::math::euler(engine::vec3(0.0f, -135.0f, 0.0f));
    // The dot product of two unit quaternions is 1 or -1 for the same rotation, hence abs. The
    // limit of 0.99999 lets the leaf be about half a degree off.
    EXPECT_GT(std::abs(glm::dot(d->m_door_tr->local_rotation(), open)), 0.99999f);
    EXPECT_EQ(d->object().layer(), 0) << "an open door no longer stops the tools";
    ASSERT_FALSE(d->m_collider.empty());
    auto* box = dynamic_cast<engine::box_collider*>(d->m_collider.front());
    ASSERT_NE(box, nullptr) << "the door's first collider is a box";
    EXPECT_EQ(box->size(), engine::vec3(1.0f, 1.0f, 0.1f));
}

// Through the middle of the doorway along the door's own forward axis, from two units before it:
// how many of the door's colliders a ray meets, and whether a probe-sized ball gets through.
TEST_F(doors, TheClosedDoorStopsRaysAndBodiesInItsDoorwayAndTheOpenedOneLetsThemThrough) {
    game::door* d = add_door();
    const engine::transform& t = d->get_transform();
    const engine::vec3 ahead = t.forward();
    const engine::vec3 before = t.position() - ahead * 2.0f;
    // The ray starts two units before the door and ends two beyond it. Hits are counted only if
    // their collider belongs to this door or to a child of it, so the stage's own colliders do not
    // matter.
    const auto door_hits = [&] {
        int n = 0;
        for (const engine::raycast_hit& h : engine::physics::raycast_all({before, ahead}, 4.0f))
            if (h.hit_collider->object().get_component_in_parent<game::door>() == d) ++n;
        return n;
    };
    // Without gravity the ball flies straight: 90 frames at 3 units a second make 4.5 units, from
    // 2 before the door to 2.5 past it. A ball that is stopped never gets 1 unit past. It is
    // destroyed and a frame stepped, so that it is gone before the next try.
    const auto ball_gets_through = [&] {
        game_object* ball = game_object::create("probe_ball");
        ball->get_transform().set_position(before);
        ball->add_component<engine::sphere_collider>()->set_radius(0.25f);
        auto* rb = ball->add_component<engine::rigidbody>();
        rb->set_use_gravity(false);
        rb->set_velocity(ahead * 3.0f);
        step(90);
        const float past = glm::dot(ball->get_transform().position() - t.position(), ahead);
        engine::destroy(ball);
        step();
        return past > 1.0f;
    };
    EXPECT_GT(door_hits(), 0) << "the closed leaf fills the doorway";
    EXPECT_FALSE(ball_gets_through());

    // Opens the door directly, without the trigger, which add_door left far away.
    d->on_triggered();
    ASSERT_GT(step_until([&] { return !d->m_animate_door; }, 600), 0);
    step();
    EXPECT_EQ(door_hits(), 0) << "the leaf swung aside with its collider";
    EXPECT_TRUE(ball_gets_through());
}

TEST_F(doors, HalfWayThroughTheCreakTheLeafIsHalfOpen) {
    game::door* d = add_door();
    d->on_triggered();
    step_seconds(d->m_clip_length / 2.0f);
    const float angle = engine::math::to_euler(d->m_door_tr->local_rotation()).y;
    // The full swing is -135 degrees, so half is -67.5, which to_euler gives as 292.5. The
    // tolerance covers the rounding of half the clip to whole frames.
    EXPECT_NEAR(angle, 360.0f - 67.5f, 1.5f);
}

TEST_F(doors, TheTriggerFiresOnceAndSwitchesItselfOff) {
    game::door* d = add_door();
    probe_enters_trigger();
    step(3);
    EXPECT_FALSE(m_trigger->active_self());
    const float first_start = d->m_start_time;
    // Switched on and off again with no frame between, the trigger must not start the door anew; a
    // second start would change m_start_time.
    m_trigger->set_active(true);
    m_trigger->set_active(false);
    step(3);
    EXPECT_EQ(d->m_start_time, first_start);
}

TEST_F(doors, TheDoorSwaysWithTheBreathingWall) {
    game::door* d = add_door();
    const engine::vec3 rest = d->m_start_position;
    float largest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        step();
        // The sway may pass near the rest position in any single frame, so the largest distance
        // over 120 frames, two seconds, is kept.
        largest = std::max(largest, glm::length(d->get_transform().position() - rest));
    }
    EXPECT_GT(largest, 0.01f);
    EXPECT_LT(largest, 0.1f) << "within the sway's amplitude";
}

}  // namespace
}  // namespace flow_test
