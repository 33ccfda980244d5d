// The probe camera: input to movement command and look, the velocity of each physics step, the
// centre ray. Headless, simulated clock, input fed as the devices would.
#include <cmath>

#include "engine/physics.h"
#include "engine/render.h"
#include "persistence/game_options.h"
#include "probe/gameplay_camera.h"
#include "test_support.h"

using namespace engine;
using game::gameplay_camera;

namespace {

// The frame length that run() and the direct step_frame calls share, so the times in these tests
// are counted in sixtieths of a second.
constexpr float c_dt = 1.0f / 60.0f;

// A probe in empty space, driven like the level controller drives it.
const char* c_probe_scene = R"({ "objects": [
    { "name": "3d_camera", "layer": 8, "tag": "MainCamera",
      "components": [
        { "type": "rigidbody", "use_gravity": false, "freeze_rotation": true, "drag": 0 },
        { "type": "sphere_collider", "radius": 0.3 },
        { "type": "gameplay_camera" },
        { "type": "camera", "field_of_view": 60 } ],
      "children": [ { "name": "hit_target", "position": [0, 0, 3] },
                    { "name": "spot_light", "components": [ { "type": "light", "kind": "spot", "range": 10 } ] } ] },
    { "name": "driver", "components": [ { "type": "probe_sandbox_driver" } ] } ] })";

// The scene is loaded by the first cam() call, not by SetUp, so a test can look at the state
// before any probe exists or load another scene. After that a test feeds input, steps frames with
// run() and reads the camera's command, rotation and body. The scene's driver object is what
// passes the frames on to the camera; without it the input has no effect.
class GameplayCamera : public test_support::headless_test {
protected:
    // The sensitivity is a static shared by the tests, and one of them lowers it to 5. Setting it
    // to 10 here keeps the expected angles at 0.15 degrees per pixel whatever ran before.
    void SetUp() override {
        headless_test::SetUp();
        game::game_options::s_look_sensitivity = 10;
    }
    // Loads the scene on the first call and returns the cached pointer afterwards. A test calls it
    // before feeding input or stepping frames, since there is no probe to react until then.
    gameplay_camera& cam() {
        if (!m_cam) {
            load_json("probe", c_probe_scene);
            m_cam = game::help_lib::get_gameplay_camera();
        }
        return *m_cam;
    }
    rigidbody& body() { return *cam().m_rigidbody; }
    void run(float seconds) {
        // Rounded, not truncated: 2 s divided by the float frame length may come out just under
        // 120, and truncation would then lose a frame.
        const int n = int(std::lround(seconds / c_dt));
        for (int i = 0; i < n; ++i) rt().step_frame(c_dt);
    }
    gameplay_camera* m_cam = nullptr;
};

TEST_F(GameplayCamera, FindsItsPartsOnCreation) {
    // This has to come before the first cam(), which loads the scene and with it the camera.
    EXPECT_EQ(game::help_lib::get_gameplay_camera(), nullptr);
    gameplay_camera& c = cam();
    EXPECT_EQ(&c, gameplay_camera::get());
    ASSERT_NE(c.m_rigidbody, nullptr);
    EXPECT_EQ(c.m_ctransform, &c.get_transform());
    EXPECT_FLOAT_EQ(c.speed, 3.0f);
    EXPECT_FLOAT_EQ(c.roatSpeed, 3.0f);
    ASSERT_NE(c.m_camera, nullptr);
    ASSERT_NE(c.spot_light, nullptr);
    // The scene gives the light a range of 10, so 180 shows that the camera sets the range itself.
    EXPECT_FLOAT_EQ(c.spot_light->m_range, 180.0f);
}

TEST_F(GameplayCamera, WAndDTogetherGiveThreeAndThreeAndAbout3Point18UnitsPerSecond) {
    cam();
    feed().set_key(input::key::w, true);
    feed().set_key(input::key::d, true);
    // The command moves 2 units per second in a straight line: 4.24 units take 2.12 s.
    run(2.0f);
    // After 2 s the command is 4 long out of 4.24, about 2.83 on each axis, so it has not arrived
    // yet.
    EXPECT_LT(cam().m_movement.z, 3.0f);
    EXPECT_NEAR(cam().m_movement.x, cam().m_movement.z, 1e-5f);
    run(0.25f);
    // Exact equality: the last step has to land on the target, neither stopping just short nor
    // passing it.
    EXPECT_EQ(cam().m_movement, vec3(3, 0, 3));
    const vec3 before = cam().get_transform().position();
    run(1.0f);
    const float travelled = glm::distance(cam().get_transform().position(), before);
    // The body travels at 0.75 of the command's length: the square root of 18 is 4.243, and three
    // quarters of that is 3.182 units in the second.
    EXPECT_NEAR(travelled, 0.75f * std::sqrt(18.0f), 0.02f);
    EXPECT_NEAR(glm::length(body().velocity()), 3.182f, 0.005f);
    // Forward and right in the camera's own axes: +z and +x for an unturned camera.
    EXPECT_GT(body().velocity().x, 2.2f);
    EXPECT_GT(body().velocity().z, 2.2f);
}

TEST_F(GameplayCamera, FromRestToFullSpeedTakesOneAndAHalfSeconds) {
    cam();
    feed().set_key(input::key::w, true);
    struct point { float t; float command; };
    // The times are durations that add up, not points on a clock: 0.5, 1.0, 1.25 and 1.5 s at 2
    // units per second give 1, 2, 2.5 and 3. The last row holds the key for another second to show
    // that the command stays at 3.
    const point table[] = {{0.5f, 1.0f}, {0.5f, 2.0f}, {0.25f, 2.5f}, {0.25f, 3.0f}, {1.0f, 3.0f}};
    for (const auto& p : table) {
        run(p.t);
        EXPECT_NEAR(cam().m_movement.z, p.command, 1e-3f);
    }
    // Letting go brings it back to rest at the same rate, and exactly to 0.
    feed().set_key(input::key::w, false);
    run(1.0f);
    EXPECT_NEAR(cam().m_movement.z, 1.0f, 1e-3f);
    // One unit is left, which takes 0.5 s; the extra 0.1 s would show a command that swings past
    // zero.
    run(0.6f);
    EXPECT_EQ(cam().m_movement, vec3(0));
}

TEST_F(GameplayCamera, KeyboardPrecedenceFollowsTheKeyTable) {
    using input::key;
    struct key_case {
        std::vector<key> held;
        vec3 target;
    };
    // The rows with two keys hold opposite directions together: forward wins over back, right over
    // left and up over down.
    const key_case cases[] = {
        {{key::w}, {0, 0, 3}},          {{key::up}, {0, 0, 3}},       {{key::s}, {0, 0, -3}},
        {{key::down}, {0, 0, -3}},      {{key::w, key::s}, {0, 0, 3}}, {{key::a}, {-3, 0, 0}},
        {{key::left}, {-3, 0, 0}},      {{key::right}, {3, 0, 0}},    {{key::d, key::a}, {3, 0, 0}},
        {{key::e}, {0, 3, 0}},          {{key::del}, {0, 3, 0}},      {{key::q}, {0, -3, 0}},
        {{key::pagedown}, {0, -3, 0}},  {{key::e, key::q}, {0, 3, 0}},
    };
    cam();
    for (const auto& c : cases) {
        for (key k : c.held) feed().set_key(k, true);
        // The longest way between two neighbouring rows is from -3 to 3 on one axis, 6 units or 3
        // s.
        run(3.5f);  // long enough to settle on the target from any earlier one
        EXPECT_EQ(cam().m_movement, c.target) << "first key " << int(c.held.front());
        // Released before the next row, or its keys would mix with these and the precedence would
        // decide the result.
        for (key k : c.held) feed().set_key(k, false);
    }
}

TEST_F(GameplayCamera, MouseMovesTheViewFifteenDegreesPerHundredPixels) {
    cam();
    rt().step_frame(c_dt);
    feed().add_mouse_motion({100, 0});
    rt().step_frame(c_dt);
    EXPECT_NEAR(cam().m_rotation.x, 15.0f, 1e-4f);
    EXPECT_NEAR(cam().m_rotation.y, 0.0f, 1e-6f);
    // Turned right: the view looks towards +x.
    const vec3 f = cam().get_transform().forward();
    EXPECT_NEAR(f.x, std::sin(15.0f * math::deg2rad), 1e-4f);
    // Sensitivity and inversion scale it.
    game::game_options::s_look_sensitivity = 5;
    game::game_options::s_invert_x = 2;
    feed().add_mouse_motion({100, 0});
    rt().step_frame(c_dt);
    // Half the sensitivity makes 100 pixels worth 7.5 degrees, and the inversion setting turns
    // them the other way, back from 15 to 7.5.
    EXPECT_NEAR(cam().m_rotation.x, 15.0f - 7.5f, 1e-4f);
    // Mouse up looks up.
    game::game_options::s_look_sensitivity = 10;
    feed().add_mouse_motion({0, 40});
    rt().step_frame(c_dt);
    // 40 pixels at 0.15 degrees each are 6 degrees, and the sine of 6 degrees is 0.1045, just over
    // the bound checked next.
    EXPECT_NEAR(cam().m_rotation.y, 6.0f, 1e-4f);
    EXPECT_GT(cam().get_transform().forward().y, 0.1f);
}

TEST_F(GameplayCamera, PitchStaysWithinEightyDegreesAndYawGrowsWithoutBound) {
    cam();
    // The pitch carries over from one motion to the next, so the limits are tested from different
    // starting angles. At 0.15 degrees per pixel the steps run from 75 degrees (500) to 1500
    // (10000).
    for (float dy : {10000.0f, -3000.0f, -10000.0f, 500.0f, 7200.0f}) {
        feed().add_mouse_motion({0, dy});
        rt().step_frame(c_dt);
        EXPECT_GE(cam().m_rotation.y, -80.0f);
        EXPECT_LE(cam().m_rotation.y, 80.0f);
    }
    feed().add_mouse_motion({0, 10000});
    rt().step_frame(c_dt);
    // 10000 pixels are 1500 degrees. Taking one full turn off still leaves far more than 80, so
    // the result is the limit itself whatever the pitch was before.
    EXPECT_FLOAT_EQ(cam().m_rotation.y, 80.0f);
    feed().add_mouse_motion({0, -10000});
    rt().step_frame(c_dt);
    EXPECT_FLOAT_EQ(cam().m_rotation.y, -80.0f);
    for (int i = 0; i < 100; ++i) {
        feed().add_mouse_motion({1000, 0});
        rt().step_frame(c_dt);
    }
    // 100 motions of 150 degrees each. The yaw is neither wrapped nor clamped; the tolerance
    // leaves room for float rounding in the sum.
    EXPECT_NEAR(cam().m_rotation.x, 15000.0f, 0.5f);
}

TEST_F(GameplayCamera, PitchBeyondAFullTurnWrapsOnceBeforeTheClamp) {
    gameplay_camera& c = cam();
    // From 80, +290 gives 370: wrapped to 10, inside the limits.
    c.m_rotation.y = 80.0f;
    // rotation_step multiplies its input by the look speed, 3 here, so dividing by 3 makes the
    // turn exactly 290 degrees. With the clamp alone the pitch would stay at 80.
    c.rotation_step(0.0f, 290.0f / 3.0f);
    EXPECT_NEAR(c.m_rotation.y, 10.0f, 1e-3f);
    // From -80, -300 gives -380: wrapped to -20.
    c.m_rotation.y = -80.0f;
    // -100 times the look speed of 3 is -300 degrees. Clamped without the wrap, the pitch would
    // stay at -80.
    c.rotation_step(0.0f, -100.0f);
    EXPECT_NEAR(c.m_rotation.y, -20.0f, 1e-3f);
}

TEST_F(GameplayCamera, JitterShakesTheViewWithinItsWeight) {
    gameplay_camera& c = cam();
    c.m_jitter_weight = 2.0f;
    float moved = 0.0f;
    for (int i = 0; i < 50; ++i) {
        const vec2 before = c.m_rotation;
        c.rotation_step(0.0f, 0.0f);
        // One step may shift either axis by at most 0.6 degrees per unit of weight, so 1.2 degrees
        // at weight 2.
        EXPECT_LE(std::abs(c.m_rotation.x - before.x), 0.6f * 2.0f + 1e-5f);
        EXPECT_LE(std::abs(c.m_rotation.y - before.y), 0.6f * 2.0f + 1e-5f);
        moved += std::abs(c.m_rotation.x - before.x);
    }
    // The bounds above would also hold if nothing shook at all. The summed yaw changes rule that
    // out, needing an average of just 0.02 degrees a step.
    EXPECT_GT(moved, 1.0f);
    c.m_jitter_weight = 0.0f;
    const vec2 still = c.m_rotation;
    c.rotation_step(0.0f, 0.0f);
    // With no weight and no input the rotation has to be bit for bit the same, so the comparison
    // is exact.
    EXPECT_EQ(c.m_rotation, still);
}

TEST_F(GameplayCamera, GamepadTriggersSetAStickyLookSpeed) {
    cam();
    feed().set_gamepad_present(true);
    rt().step_frame(c_dt);
    EXPECT_FLOAT_EQ(cam().roatSpeed, 3.0f);
    feed().set_gamepad_axis(input::gamepad_axis::right_trigger, 1.0f);
    rt().step_frame(c_dt);
    EXPECT_FLOAT_EQ(cam().roatSpeed, 1.0f);
    feed().set_gamepad_axis(input::gamepad_axis::right_trigger, 0.0f);
    run(1.0f);
    // Letting go of the trigger does not restore the 3 it started with: the last speed set stays
    // until a trigger is pulled again.
    EXPECT_FLOAT_EQ(cam().roatSpeed, 1.0f);
    feed().set_gamepad_axis(input::gamepad_axis::left_trigger, 0.3f);
    rt().step_frame(c_dt);
    EXPECT_FLOAT_EQ(cam().roatSpeed, 3.8f);
    feed().set_gamepad_axis(input::gamepad_axis::left_trigger, 0.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(cam().roatSpeed, 3.8f);
    // Right stick: 35 degrees per second at full tilt, times the look speed.
    const float yaw = cam().m_rotation.x;
    feed().set_gamepad_axis(input::gamepad_axis::right_x, 1.0f);
    rt().step_frame(c_dt);
    // One frame at full tilt: 35 / 60 is 0.583 degrees, times the look speed of 3.8 left by the
    // trigger is about 2.22.
    EXPECT_NEAR(cam().m_rotation.x - yaw, 35.0f * c_dt * 3.8f, 1e-3f);
}

TEST_F(GameplayCamera, GamepadMovesWithStickDpadAndShouldersAndIgnoresTheKeyboard) {
    cam();
    feed().set_gamepad_present(true);
    feed().set_key(input::key::w, true);
    feed().add_mouse_motion({300, 0});
    run(2.0f);
    // W is still held and the mouse has moved 300 pixels, yet a connected gamepad is read in place
    // of both.
    EXPECT_EQ(cam().m_movement, vec3(0));
    EXPECT_EQ(cam().m_rotation.x, 0.0f);
    // D-pad down moves backwards.
    feed().set_gamepad_button(input::gamepad_button::dpad_down, true);
    run(2.0f);
    EXPECT_EQ(cam().m_movement, vec3(0, 0, -3));
    feed().set_gamepad_button(input::gamepad_button::dpad_down, false);
    // Stick plus d-pad is clamped per axis, not normalised: a full diagonal is (3, 0, 3).
    feed().set_gamepad_axis(input::gamepad_axis::left_y, 0.8f);
    feed().set_gamepad_button(input::gamepad_button::dpad_up, true);
    feed().set_gamepad_axis(input::gamepad_axis::left_x, -0.5f);
    feed().set_gamepad_button(input::gamepad_button::left_shoulder, true);
    // The command goes from (0, 0, -3) to (-1.5, 3, 3), a straight line of about 6.9 units, so it
    // needs nearly 3.5 s.
    run(4.0f);
    EXPECT_NEAR(cam().m_movement.x, -1.5f, 1e-4f);
    EXPECT_NEAR(cam().m_movement.y, 3.0f, 1e-4f);
    // The stick's 0.8 and the d-pad's 1 add up to 1.8, cut to 1 before the scaling to 3.
    EXPECT_NEAR(cam().m_movement.z, 3.0f, 1e-4f);
    feed().set_gamepad_button(input::gamepad_button::left_shoulder, false);
    feed().set_gamepad_button(input::gamepad_button::right_shoulder, true);
    run(4.0f);
    EXPECT_NEAR(cam().m_movement.y, -3.0f, 1e-4f);
}

TEST_F(GameplayCamera, EachPhysicsStepSetsTheBodyVelocityThroughTheTransform) {
    gameplay_camera& c = cam();
    c.m_movement = vec3(0, 0, 3);
    // Called directly with no frame stepped, so the command written by hand is not drawn back
    // towards rest by the released keys.
    c.on_fixed_update();
    EXPECT_NEAR(body().velocity().z, 2.25f, 1e-5f);
    // Whatever the body's velocity was, the change makes it the commanded one.
    body().set_velocity({5, -2, 1});
    c.on_fixed_update();
    EXPECT_NEAR(glm::distance(body().velocity(), vec3(0, 0, 2.25f)), 0.0f, 1e-5f);
    // Turned a quarter right, forward is +x; a scale of 2 doubles it.
    c.get_transform().set_rotation(math::angle_axis(90.0f, vec3(0, 1, 0)));
    c.get_transform().set_local_scale(vec3(2.0f));
    c.on_fixed_update();
    // 3 times 0.75 is 2.25, doubled by the scale to 4.5, and the quarter turn moves it from z to
    // x.
    EXPECT_NEAR(body().velocity().x, 4.5f, 1e-4f);
    EXPECT_NEAR(body().velocity().z, 0.0f, 1e-4f);
}

TEST_F(GameplayCamera, CentreRayStartsAtThePhysicsPosition) {
    gameplay_camera& c = cam();
    rt().step_frame(c_dt);
    // Moves the body alone. No frame follows, so the transform still has its old position and the
    // ray's origin shows which of the two is used, while its direction comes from the transform.
    body().set_position({1, 2, 3});
    const ray r = c.get_ray_from_cam_centre();
    EXPECT_EQ(r.origin, vec3(1, 2, 3));
    EXPECT_NE(c.get_transform().position(), vec3(1, 2, 3));
    EXPECT_NEAR(glm::distance(r.direction, c.get_transform().forward()), 0.0f, 1e-6f);
}

TEST_F(GameplayCamera, NothingMovesWithoutTheControllersCalls) {
    cam();
    // The driver goes before any input is fed, so whatever moves afterwards would have to be the
    // camera acting by itself.
    destroy(find_object("driver"));
    rt().step_frame(c_dt);
    feed().set_key(input::key::w, true);
    feed().add_mouse_motion({100, 100});
    run(1.0f);
    EXPECT_EQ(cam().m_movement, vec3(0));
    EXPECT_EQ(cam().m_rotation, vec2(0));
    EXPECT_EQ(cam().get_transform().position(), vec3(0));
}

TEST_F(GameplayCamera, StopProbeZeroesCommandAndVelocity) {
    cam();
    feed().set_key(input::key::w, true);
    run(1.0f);
    // Makes sure the probe is really moving, or the zeroes below would prove nothing.
    ASSERT_GT(glm::length(body().velocity()), 0.5f);
    cam().stop_probe();
    EXPECT_EQ(cam().m_movement, vec3(0));
    EXPECT_EQ(body().velocity(), vec3(0));
}

TEST_F(GameplayCamera, StartRotationIsTheSceneRotation) {
    // Loads its own scene instead of calling cam(). It has no driver, so the rotation step is made
    // by hand.
    load_json("turned", R"({ "objects": [
        { "name": "3d_camera", "rotation": [0, 90, 0],
          "components": [ { "type": "rigidbody", "use_gravity": false }, { "type": "gameplay_camera" } ] } ] })");
    gameplay_camera* c = game::help_lib::get_gameplay_camera();
    ASSERT_NE(c, nullptr);
    rt().step_frame(c_dt);
    c->rotation_step(10.0f / 3.0f, 0.0f);  // 10 degrees more to the right
    const vec3 f = c->get_transform().forward();
    // The heading measured from +z towards +x: 90 from the scene plus 10 from the step. Had the
    // scene's rotation been dropped at the first step, it would be 10.
    EXPECT_NEAR(std::atan2(f.x, f.z) * math::rad2deg, 100.0f, 1e-3f);
}

}  // namespace
