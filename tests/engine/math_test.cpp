/*
 * Pins down the numeric conventions of the engine's math helpers with small tables and known
 * rotations: tolerances, tie rounding, clamping, angle wrapping and the order of Euler turns.
 * Angles are in degrees, +y is up and +z is forward. Rotations are compared by the angle between
 * them or by the vectors they turn, because different numbers can describe the same rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math.h"

using namespace engine;
using namespace engine::math;

namespace {

TEST(Math, ApproximatelyUsesARelativeToleranceWithATinyFloor) {
    struct c { float a, b; bool eq; };
    // Near 1 the limit lies between 5e-7 and 2e-6, and at 1000 a gap of 0.0005 still passes, being
    // 5e-7 of the value. Against zero a relative limit alone would vanish, so 1e-44 passes by the
    // floor while 1e-30 is far above it.
    for (auto [a, b, eq] : {c{1.0f, 1.0f + 5e-7f, true}, c{1.0f, 1.0f + 2e-6f, false}, c{1000.0f, 1000.0005f, true},
                            c{0.0f, 0.0f, true}, c{0.0f, 1e-44f, true}, c{0.0f, 1e-30f, false},
                            c{1.0f, 0.999f, false}}) {
        EXPECT_EQ(approximately(a, b), eq) << a << " vs " << b;
    }
}

TEST(Math, RoundingGoesHalfToEven) {
    struct c { float v; int r; };
    // The .5 inputs are exact in a float, so they are true ties: 852.5 goes down to 852 and 853.5
    // up to 854.
    for (auto [v, r] : {c{853.5f, 854}, c{852.5f, 852}, c{0.5f, 0}, c{1.5f, 2}, c{-2.5f, -2}, c{2.4f, 2}, c{2.6f, 3}})
        EXPECT_EQ(round_to_int(v), r) << v;
}

TEST(Math, ScalarHelpers) {
    EXPECT_FLOAT_EQ(move_towards(0.0f, 1.0f, 0.25f), 0.25f);
    // Only 0.1 is left, less than the step of 0.25, so the result lands on the target.
    EXPECT_FLOAT_EQ(move_towards(0.9f, 1.0f, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(move_towards(0.0f, -1.0f, 0.25f), -0.25f);
    EXPECT_FLOAT_EQ(ping_pong(0.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(ping_pong(1.5f, 1.0f), 0.5f);
    // With length 1 the wave repeats after 2, so 2.25 reads as 0.25.
    EXPECT_FLOAT_EQ(ping_pong(2.25f, 1.0f), 0.25f);
    // The factor 2 is clamped to 1.
    EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(inverse_lerp(2.0f, 4.0f, 3.0f), 0.5f);
    // The plain difference is -340; the short way round is +20.
    EXPECT_FLOAT_EQ(delta_angle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(smooth_step(0.0f, 1.0f, 0.5f), 0.5f);
}

TEST(Math, SmoothDampApproachesWithoutOvershoot) {
    float v = 0.0f, vel = 0.0f;
    float prev = 0.0f;
    // 200 steps of 1/60 s are about 3.3 s, some eleven times the smoothing time of 0.3 s, enough
    // to come within 0.01.
    for (int i = 0; i < 200; ++i) {
        v = smooth_damp(v, 10.0f, vel, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(v, 10.0f);
        EXPECT_GE(v, prev);
        prev = v;
    }
    EXPECT_NEAR(v, 10.0f, 0.01f);
}

TEST(Math, EulerAnglesApplyZThenXThenY) {
    // Yaw 90 turns forward (+z) to +x; pitch 90 turns forward to -y (nose down).
    EXPECT_NEAR(glm::length(euler(0, 90, 0) * forward() - vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(euler(90, 0, 0) * forward() - vec3(0, -1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(euler(0, 0, 90) * right() - vec3(0, 1, 0)), 0.0f, 1e-5f);
    for (vec3 e : {vec3(10, 20, 30), vec3(300, 45, 5), vec3(0, 359, 0), vec3(80, 170, 250)}) {
        const vec3 back = to_euler(euler(e));
        // Compares the rotations, not the angles: a pitch of 300 may come back as -60 and still be
        // right.
        EXPECT_NEAR(angle(euler(back), euler(e)), 0.0f, 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
    const quat q = look_rotation(vec3(1, 0, 1), up());
    EXPECT_NEAR(glm::length(q * forward() - glm::normalize(vec3(1, 0, 1))), 0.0f, 1e-5f);
    EXPECT_NEAR((q * up()).y, 1.0f, 1e-5f);
    // Straight up still gives a valid rotation.
    const quat v = look_rotation(up(), up());
    // Forward is parallel to up here, so their cross product is zero. A NaN from normalising it
    // would fail this check.
    EXPECT_NEAR(glm::length(v * forward() - up()), 0.0f, 1e-5f);
}

TEST(Math, RotateTowardsStepsByDegreesAndStops) {
    const quat a = identity(), b = euler(0, 90, 0);
    EXPECT_NEAR(angle(rotate_towards(a, b, 30.0f), a), 30.0f, 0.01f);
    // The full turn is 90 degrees, so a limit of 120 must stop at the target.
    EXPECT_NEAR(angle(rotate_towards(a, b, 120.0f), b), 0.0f, 0.01f);
    EXPECT_NEAR(angle(nlerp(a, b, 0.5f), euler(0, 45, 0)), 0.0f, 0.01f);
}

}  // namespace
