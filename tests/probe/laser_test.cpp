// The laser: the spin-up before anything burns, the wall's wound timer and burn marks, burning
// things by contact time, cauterising fountains, smoke and sparks by kind, the beam's width and
// reach.
#include "audio/particle_emission_controller.h"
#include "audio/particle_fx.h"
#include "colon/colon.h"
#include "engine/prefab.h"
#include "engine/render.h"
#include "probe/gameplay_camera.h"
#include "probe/laser.h"
#include "probe/tool.h"
#include "things/thing.h"
#include "creatures/shell.h"
#include "tools_fixture.h"

using namespace engine;
using game::laser;
using game::thing;

namespace {

// Tests drive the laser through input: ready() puts it in hand, look() aims, hold_fire() sets the
// trigger and run() steps frames of 1/64 s. The results are read from the health of the wall and
// the things, the painted vertex colours, and the laser's effects and sounds. Because wear is
// counted per frame, the frame counts in the tests are exact, and one frame more or less changes
// the outcome.
class Laser : public tools_test::tools_fixture {
protected:
    // Switches the laser in and gives it 22 frames to arrive before its state update is driven
    // each frame. The callback keeps a copy of the pointer, so it stays usable after this function
    // returns, until drive() is given something else.
    laser& ready(const std::string& _objects = "") {
        load_stage("tools/laser", _objects);
        laser* l = game::help_lib::get_laser();
        EXPECT_NE(l, nullptr);
        l->switch_weapon_in(true);
        run(22);
        drive([l] { l->weapon_state_update(); });
        return *l;
    }
    game::colon& wall() { return *game::help_lib::get_colon(); }
    // Runs until the thing's contact health is at most `_hp`; the frames it took, or -1.
    int step_until_thing_worn(thing& _t, float _hp) {
        // The cap of 300 frames, about 4.7 s, turns a thing that never wears down into a failed
        // check instead of an endless loop.
        for (int i = 1; i <= 300; ++i) {
            run(1);
            if (_t.m_hp <= _hp) return i;
        }
        return -1;
    }
    void aim_at(thing& _t) {
        // Lets the thing fall and settle first, since the aim is taken once and does not follow
        // it.
        run(150);
        look(_t.m_rigidbody->position() - camera_position());
    }
    // Vertices within `_r` of `_p` painted the burn colour.
    int burnt_near(vec3 _p, float _r) {
        int n = 0;
        // Distances are measured to the wall's resting vertices, and the colours are read by the
        // same index. A vertex that took on part of the burn colour is not counted.
        for (size_t i = 0; i < wall().m_input_vertices.size(); ++i) {
            const color c = wall().m_output_colours[i];
            if (glm::length(wall().m_input_vertices[i] - _p) < _r && std::abs(c.r - 0.3f) < 1e-6f &&
                std::abs(c.g - 0.05f) < 1e-6f)
                ++n;
        }
        return n;
    }
};

TEST_F(Laser, OnTheWallNothingBurnsUntilSpunUpThenABurnMarkEvery1Point5Seconds) {
    laser& l = ready();
    look({0, -1, 0.3f});
    hold_fire(true);
    // The press frame and three held frames spin to 0.125 of 0.15: no wear yet.
    run(4);
    // Four frames make 0.125, so each adds 0.03125 and the fifth goes past 0.15.
    EXPECT_FALSE(l.fully_spun());
    EXPECT_FLOAT_EQ(wall().m_hp, 1.5f);
    EXPECT_NEAR(l.m_beam->m_width_multiplier, 0.125f / 0.15f * laser::c_laser_width, 1e-6f);
    // From the fourth held frame on the wound timer runs: 96 frames are 1.5 s.
    run(95);
    EXPECT_TRUE(l.fully_spun());
    EXPECT_FLOAT_EQ(l.m_beam->m_width_multiplier, laser::c_laser_width);
    // 95 of the 96 frames have been used up: 1.5 - 95/64 leaves one frame, which is why no mark or
    // sound is there yet.
    EXPECT_NEAR(wall().m_hp, 1.0f / 64.0f, 1e-5f);
    const vec3 spot = game::help_lib::get_gameplay_camera()->get_transform().position();
    EXPECT_EQ(burnt_near({spot.x, -2.0f, spot.z + 0.6f}, 1.0f), 0);
    EXPECT_FALSE(l.m_poof_audio->is_playing());
    run(1);
    // The 96th frame empties the timer, and it starts again from the full 1.5 in that same frame.
    EXPECT_FLOAT_EQ(wall().m_hp, 1.5f);
    EXPECT_GT(burnt_near(l.m_target->position(), 1.25f), 0);
    EXPECT_TRUE(l.m_poof_audio->is_playing());
    EXPECT_EQ(l.last_effect_class(), laser::c_use_smoke);
    // Releasing for one frame drops the spin below full: the timer pauses until it is back.
    hold_fire(false);
    run(1);
    EXPECT_FALSE(l.fully_spun());
    // The press frame spins it back to full but never burns; the frame after it does.
    hold_fire(true);
    run(1);
    EXPECT_TRUE(l.fully_spun());
    EXPECT_FLOAT_EQ(wall().m_hp, 1.5f);
    run(1);
    EXPECT_FLOAT_EQ(wall().m_hp, 1.5f - 1.0f / 64.0f);
}

struct burn_case {
    const char* kind;
    int32_t effect;
};
class LaserBurn : public Laser, public ::testing::WithParamInterface<burn_case> {};

TEST_P(LaserBurn, AThingBurstsAfterItsHealthOfFullyLitContact) {
    const burn_case c = GetParam();
    laser& l = ready(tools_test::thing_at(c.kind, {0, -1.7f, 1.6f}));
    thing* t = thing_named(c.kind);
    ASSERT_NE(t, nullptr);
    aim_at(*t);
    // Gives both kinds the same health in place of their own, so that one second of contact is 64
    // frames for either. It is set after the thing has settled and before the trigger is pressed.
    t->reset_hp(1.0f);
    hold_fire(true);
    run(4);  // spinning up
    ASSERT_FLOAT_EQ(t->m_hp, 1.0f);
    run(63);
    EXPECT_TRUE(t->object().active_self()) << "burst before 1 s of contact";
    // The four spin-up frames cost nothing, and 63 frames of contact leave 1 - 63/64. The next
    // frame uses up the rest.
    EXPECT_NEAR(t->m_hp, 1.0f / 64.0f, 1e-5f);
    EXPECT_EQ(l.last_effect_class(), c.effect);
    run(1);
    EXPECT_FALSE(t->object().active_self());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LaserBurn,
                         ::testing::Values(burn_case{"fatberg", laser::c_use_smoke},
                                           burn_case{"tick", laser::c_use_smoke}),
                         [](const auto& _info) { return std::string(_info.param.kind); });

TEST_F(Laser, MetalThrowsSparksAndAPolypOnlySmokes) {
    // The coin lies on the floor and the polyp sits on the upper wall, so the beam can swing from
    // one to the other with the trigger held.
    laser& l = ready(tools_test::thing_at("coin", {0, -1.9f, 1.6f}) + "," +
                     tools_test::thing_at("polyp", {0, 1.95f, 1.6f}));
    thing* coin = thing_named("coin");
    thing* polyp = thing_named("polyp");
    aim_at(*coin);
    {
        game::tool_aim a = game::tool_motion::aim(5.5f, false);
        // Checks with the same reach of 5.5 that the coin is what the aim meets, so a later
        // failure is about the effect and not about the aim.
        ASSERT_EQ(a.m_thing, coin) << (a.m_thing ? a.m_thing->object().name() : std::string("no thing")) << " at " << tools_test::vec_json(coin->m_rigidbody->position()) << " hit " << tools_test::vec_json(a.m_hit.point);
    }
    const float coin_hp = coin->m_hp;
    hold_fire(true);
    run(30);
    EXPECT_EQ(l.last_effect_class(), laser::c_use_sparks);
    EXPECT_TRUE(l.m_sparks->is_emission_rate_mult_1());
    EXPECT_FALSE(l.m_smoke->is_emission_rate_mult_1());
    // Of the 30 frames 26 were at full spin, which would have cost about 0.4 of health if metal
    // wore down.
    EXPECT_FLOAT_EQ(coin->m_hp, coin_hp);
    look(game::renderer_world_bounds(polyp->m_renderer).center() - camera_position());
    const float polyp_hp = polyp->m_hp;
    // Just over 3 s of contact, and the polyp must come out of it with its health unchanged.
    run(200);
    EXPECT_EQ(l.last_effect_class(), laser::c_use_smoke);
    EXPECT_TRUE(l.m_smoke->is_emission_rate_mult_1());
    EXPECT_TRUE(polyp->object().active_self());
    EXPECT_FLOAT_EQ(polyp->m_hp, polyp_hp);
}

TEST_F(Laser, BeyondReachTheBeamEndsAt5Point5UnitsAndBurnsNothing) {
    laser& l = ready();
    look({0, 0, 1});
    hold_fire(true);
    run(40);
    EXPECT_TRUE(l.fully_spun());
    EXPECT_NEAR(l.m_target->local_position().z, 5.5f, 1e-6f);
    // The beam's far end sits on the target even when nothing is hit, so the drawn beam has the
    // full reach.
    EXPECT_NEAR(glm::length(l.m_beam->world_position(1) - l.m_target->position()), 0.0f, 1e-5f);
    EXPECT_FALSE(l.m_smoke->is_emission_rate_mult_1());
    EXPECT_FALSE(l.m_sparks->is_emission_rate_mult_1());
    EXPECT_FLOAT_EQ(wall().m_hp, 1.5f);
}

TEST_F(Laser, ABloodFountainIsCauterisedAndTheWallsWoundTimerReset) {
    laser& l = ready();
    game::particle_fx* fx = game::help_lib::get_particles();
    ASSERT_NE(fx, nullptr);
    const vec3 at{0.0f, -1.9f, 1.5f};
    game_object* f = instantiate(*fx->m_blood_fountain, at, math::look_rotation({0, 1, 0}));
    ASSERT_NE(f, nullptr);
    run(2);
    thing* fountain = f->get_component<thing>();
    ASSERT_NE(fountain, nullptr);
    fountain->reset_hp(0.5f);
    // A value unlike the full 1.5, so that a reset can be seen. It is also longer than the 0.5 s
    // the fountain lasts: the wall's own timer could not run out and restart within this test.
    wall().m_hp = 0.7f;
    look(at - camera_position());
    hold_fire(true);
    // Four frames of spin-up and 31 of contact leave 0.5 - 31/64, a single frame's worth.
    run(4 + 31);
    EXPECT_TRUE(f->active_self());
    run(1);
    EXPECT_FALSE(f->active_self());
    EXPECT_FLOAT_EQ(wall().m_hp, 1.5f);
    EXPECT_GT(burnt_near(at, 1.5f), 0);
    EXPECT_TRUE(l.m_poof_audio->is_playing());
}

TEST_F(Laser, BurningAShotgunShellDownSetsItOff) {
    laser& l = ready(tools_test::thing_at("shotgun_shell", {0, -1.9f, 1.6f}));
    thing* t = thing_named("shotgun_shell");
    ASSERT_NE(t, nullptr);
    auto* shell = t->object().get_component<game::shell>();
    ASSERT_NE(shell, nullptr);
    aim_at(*shell);
    ASSERT_EQ(game::tool_motion::aim(5.5f, false).m_thing, shell);
    hold_fire(true);
    // Spun up, then its 0.3 s of contact: not yet gone off a few frames before that is used up.
    ASSERT_GT(step_until_thing_worn(*shell, 0.05f), 0);
    EXPECT_FALSE(shell->m_has_exploded);
    run(10);
    EXPECT_TRUE(shell->m_has_exploded);
    EXPECT_LT(shell->m_hp, 0.0f);
    // The trigger is still held, so it is the explosion and not a release that ends the beam's
    // sound.
    EXPECT_FALSE(l.m_beam_audio->is_playing());
}

TEST_F(Laser, PuttingTheLaserAwayFadesTheBeamAndSilencesIt) {
    laser& l = ready();
    look({0, -1, 0.3f});
    hold_fire(true);
    run(10);
    ASSERT_TRUE(l.m_beam_audio->is_playing());
    hold_fire(false);
    // From here on the laser's update no longer runs, so it never sees the release. Switching it
    // out has to fade the beam and stop the sound and smoke by itself.
    drive(nullptr);
    l.switch_weapon_out();
    run(22);
    EXPECT_TRUE(l.is_idle());
    EXPECT_FLOAT_EQ(l.m_beam->m_width_multiplier, 0.0f);
    EXPECT_FALSE(l.m_beam_audio->is_playing());
    EXPECT_FALSE(l.m_smoke->is_emission_rate_mult_1());
}

}  // namespace
