// The pattern every tool follows: the 0.333 s moves into and out of view, the wait for the tool
// in hand to leave, the servo while moving, a switch that interrupts a switch, a pause during a
// move, and the stop at the end of a stage. Shown on the cutter and the scanner, which share it.
#include "probe/cutter.h"
#include "probe/scanner.h"
#include "tools_fixture.h"

using namespace engine;
using game::cutter;
using game::scanner;
using game::tool_motion;

namespace {

class ToolPattern : public tools_test::tools_fixture {
protected:
    cutter& the_cutter() {
        cutter* c = game::help_lib::get_cutter();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    float local_z() { return the_cutter().get_transform().local_position().z; }
    // At a pose, to the rounding of the interpolation's last step.
    static void expect_at(vec3 _actual, vec3 _expected) { EXPECT_LT(glm::length(_actual - _expected), 1e-6f); }
};

TEST_F(ToolPattern, AToolStartsPutAwayAndIdle) {
    load_stage("tools/cutter");
    cutter& c = the_cutter();
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_idle);
    expect_at(c.get_transform().local_position(), c.m_start_position);
    EXPECT_EQ(c.m_start_position, vec3(0.46f, -0.27f, -0.15f));
    EXPECT_EQ(c.m_end_position, vec3(0.46f, -0.27f, 0.58f));
    ASSERT_NE(c.m_target, nullptr);
    EXPECT_EQ(c.m_target->object().name(), "hit_target");
}

TEST_F(ToolPattern, FromAnEmptyHandItMovesInOver0Point333SecondsWithTheServoRunning) {
    load_stage("tools/cutter");
    cutter& c = the_cutter();
    c.switch_weapon_in(true);
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_moving_in);
    run(10);  // 0.156 s: about halfway
    const float halfway = (local_z() - c.m_start_position.z) / (c.m_end_position.z - c.m_start_position.z);
    EXPECT_NEAR(halfway, 10.0f / 64.0f / 0.333f, 0.05f);
    ASSERT_NE(servo_audio(), nullptr);
    EXPECT_TRUE(servo_audio()->is_playing());
    EXPECT_FLOAT_EQ(servo_audio()->volume(), 0.65f);
    run(11);  // 0.328 s: not there yet
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_moving_in);
    run(1);   // 0.344 s
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_idle);
    expect_at(c.get_transform().local_position(), c.m_end_position);
    EXPECT_FALSE(servo_audio()->is_playing());
}

TEST_F(ToolPattern, FromAnotherToolItWaitsSilently0Point333SecondsThenMovesIn) {
    load_stage("tools/cutter");
    cutter& c = the_cutter();
    c.switch_weapon_in(false);
    run(21);
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_waiting);
    expect_at(c.get_transform().local_position(), c.m_start_position);
    EXPECT_FALSE(servo_audio()->is_playing());
    run(1);
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_moving_in);
    run(22);
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_idle);
    expect_at(c.get_transform().local_position(), c.m_end_position);
}

TEST_F(ToolPattern, TheUseUpdateDoesNothingUntilTheToolIsIdle) {
    load_stage("tools/cutter", tools_test::thing_at("polyp", {0, -0.08f, 1.5f}));
    cutter& c = the_cutter();
    drive([&] { c.weapon_state_update(); });
    c.switch_weapon_in(true);
    hold_fire(true);
    run(10);
    EXPECT_FALSE(c.m_fire_button_down) << "a tool still moving in took the fire control";
    EXPECT_FLOAT_EQ(c.m_blade_speed_mult, 0.0f);
}

TEST_F(ToolPattern, ASwitchDuringASwitchStartsOverFromWhereTheLatestCallSays) {
    load_stage("tools/cutter");
    cutter& c = the_cutter();
    c.switch_weapon_in(true);
    run(10);
    // Put away halfway in: the move out starts now and runs its full 0.333 s from the in-hand pose.
    c.switch_weapon_out();
    run(1);
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_moving_out);
    EXPECT_GT(local_z(), 0.5f);
    run(20);
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_moving_out);
    // Chosen again before it has gone: the put-away reset never ran, and it moves in once more.
    c.m_blade_speed_mult = 0.5f;
    c.switch_weapon_in(true);
    run(22);
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_idle);
    expect_at(c.get_transform().local_position(), c.m_end_position);
    EXPECT_FLOAT_EQ(c.m_blade_speed_mult, 0.5f);
}

TEST_F(ToolPattern, MovingOutEndsPutAwayWithTheReset) {
    load_stage("tools/cutter");
    cutter& c = the_cutter();
    c.switch_weapon_in(true);
    run(22);
    c.m_blade_speed_mult = 0.7f;
    c.m_fire_button_down = true;
    c.switch_weapon_out();
    run(21);
    EXPECT_FLOAT_EQ(c.m_blade_speed_mult, 0.7f);
    EXPECT_TRUE(servo_audio()->is_playing());
    run(1);
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_idle);
    expect_at(c.get_transform().local_position(), c.m_start_position);
    EXPECT_FLOAT_EQ(c.m_blade_speed_mult, 0.0f);
    EXPECT_FALSE(c.m_fire_button_down);
    EXPECT_FALSE(servo_audio()->is_playing());
}

TEST_F(ToolPattern, APauseDuringAMoveSilencesTheServoAndTheMoveStillEndsOnTime) {
    load_stage("tools/cutter");
    cutter& c = the_cutter();
    c.switch_weapon_in(true);
    run(10);
    ASSERT_TRUE(servo_audio()->is_playing());
    c.on_game_pause();
    EXPECT_FALSE(servo_audio()->is_playing());
    run(12);
    EXPECT_EQ(c.m_switch_state, tool_motion::c_switch_idle);
    expect_at(c.get_transform().local_position(), c.m_end_position);
    EXPECT_FALSE(servo_audio()->is_playing());
}

TEST_F(ToolPattern, AScannerPutAwayWhileSpinningWindsDownAsItLeaves) {
    load_stage("tools/scanner");
    scanner* s = game::help_lib::get_scanner();
    ASSERT_NE(s, nullptr);
    drive([&] { s->weapon_state_update(); });
    s->switch_weapon_in(true);
    run(22);
    hold_fire(true);
    run(64);
    EXPECT_FLOAT_EQ(s->m_spin_up_time, scanner::c_spin_up_time_max);
    hold_fire(false);
    drive(nullptr);
    s->switch_weapon_out();
    run(10);
    EXPECT_NEAR(s->m_spin_up_time, 0.75f - 10.0f / 64.0f, 1e-5f);
    ASSERT_NE(s->m_light, nullptr);
    EXPECT_TRUE(s->m_light->enabled());
    run(12);
    EXPECT_EQ(s->m_switch_state, tool_motion::c_switch_idle);
    EXPECT_FLOAT_EQ(s->m_spin_up_time, 0.0f);
    EXPECT_FALSE(s->m_light->enabled());
}

}  // namespace
