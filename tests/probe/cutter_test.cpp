// The cutter: the thrust before the cut, contact health, bursting, wounds in the wall, the
// particle class by kind, the bloody blade, the blade's spin and the drill's sounds.
#include "audio/particle_emission_controller.h"
#include "audio/particle_fx.h"
#include "audio/sound_clips.h"
#include "colon/colon.h"
#include "engine/render.h"
#include "probe/cutter.h"
#include "probe/gameplay_camera.h"
#include "creatures/shell.h"
#include "tools_fixture.h"

using namespace engine;
using game::cutter;
using game::thing;

namespace {

class Cutter : public tools_test::tools_fixture {
protected:
    // The cutter in hand (idle at its end position), driven each frame, with `_objects` placed.
    cutter& ready(const std::string& _objects = "") {
        // The stage must be loaded before the cutter is looked up, and the per-frame drive is
        // added only after 22 frames (about 0.34 s at 64 frames a second) of switching in. Tests
        // therefore count their frames from an idle tool.
        load_stage("tools/cutter", _objects);
        cutter* c = game::help_lib::get_cutter();
        EXPECT_NE(c, nullptr);
        c->switch_weapon_in(true);
        run(22);
        drive([c] { c->weapon_state_update(); });
        return *c;
    }
    thing* thing_named(const std::string& _name) {
        // Matches the object's exact name and returns the first hit in scene order, or null when
        // nothing has that name.
        for (thing* t : help_lib_things())
            if (t->object().name() == _name) return t;
        return nullptr;
    }
    // Walks each root of each loaded scene and collects afresh on every call, so the result
    // reflects the stage as it is now.
    std::vector<thing*> help_lib_things() {
        std::vector<thing*> out;
        for (int i = 0; i < rt().scene_count(); ++i)
            for (auto& root : rt().get_scene_at(i).roots())
                for (thing* t : root->get_components_in_children<thing>(true)) out.push_back(t);
        return out;
    }
    // Turns the probe towards the middle of the thing's model (loose things first come to rest).
    void aim_at(thing& _t) {
        // The 150 frames (about 2.3 s) must pass before the bounds are read, or the probe would
        // point at where a falling thing used to be. Call this before holding fire, so the wait
        // doesn't count as contact.
        run(150);
        look(game::renderer_world_bounds(_t.m_renderer).center());
    }
    // The shared texture the blade's material shows.
    std::shared_ptr<texture> blade_look(cutter& _c) {
        // Gives null when the blade has no material. Callers compare the pointer with the clean or
        // bloody texture, so identity is tested and not the picture.
        return _c.m_material ? _c.m_material->get_texture(game::help_lib::s_shader_maintex_prop) : nullptr;
    }
};

TEST_F(Cutter, ATapThrustsAndRetractsWithoutDamagingAnything) {
    cutter& c = ready(tools_test::thing_at("polyp", {0, -0.08f, 1.5f}));
    thing* polyp = thing_named("polyp");
    ASSERT_NE(polyp, nullptr);
    const float hp = polyp->m_hp;
    hold_fire(true);
    // The arm arrives on the 13th frame after the press frame, so letting go here means no cut has
    // happened yet.
    run(12);  // 0.19 s: the arm has not arrived
    EXPECT_EQ(c.m_anim_state, cutter::c_anim_state_to_target);
    hold_fire(false);
    run(20);
    EXPECT_FLOAT_EQ(polyp->m_hp, hp);
    EXPECT_EQ(c.m_anim_state, cutter::c_anim_state_none);
    EXPECT_FALSE(c.m_fire_button_down);
    EXPECT_NEAR(glm::length(c.get_transform().local_position() - c.m_end_position), 0.0f, 1e-5f);
}

TEST_F(Cutter, AThingOf1Point5SecondsBurstsAfter1Point5SecondsOfContactNotBefore) {
    cutter& c = ready(tools_test::thing_at("polyp", {0, -0.08f, 1.5f}));
    thing* polyp = thing_named("polyp");
    ASSERT_NE(polyp, nullptr);
    // 1.5 s is 96 frames of 1/64 s. Both numbers are exact in binary, so the health can be
    // compared after each frame without drift.
    polyp->reset_hp(1.5f);
    hold_fire(true);
    // The press frame, then 0.2 s of thrust: the first cut is in the frame after it arrives.
    run(1 + 13);
    ASSERT_EQ(c.m_anim_state, cutter::c_anim_state_none);
    // Full health here proves that neither the press nor the thrust costs the thing anything, so
    // the 96 frames of contact start from this point.
    ASSERT_FLOAT_EQ(polyp->m_hp, 1.5f);
    run(95);
    EXPECT_TRUE(polyp->object().active_self()) << "burst before 1.5 s of contact";
    // One frame's worth is left: 1.5 - 95/64 = 0.015625.
    EXPECT_FLOAT_EQ(polyp->m_hp, 1.5f - 95.0f / 64.0f);
    // The 96th contact frame takes the health to exactly zero, which is enough to burst a polyp.
    // The egg sack in the next test needs to go below zero.
    run(1);
    EXPECT_FALSE(polyp->object().active_self());
    // Its gibs fly and the blade is bloody from now on.
    ASSERT_FALSE(polyp->m_gibs.empty());
    for (thing* g : polyp->m_gibs) EXPECT_TRUE(g->object().active_self());
    EXPECT_EQ(blade_look(c), c.m_bloody_texture);
}

TEST_F(Cutter, AnEggSackAtExactlyZeroSurvivesThatFrameAndBurstsOnTheNext) {
    cutter& c = ready(tools_test::thing_at("egg_sack", {0, -0.08f, 1.5f}));
    thing* sack = thing_named("egg_sack");
    ASSERT_NE(sack, nullptr);
    sack->reset_hp(1.0f);
    hold_fire(true);
    // 14 frames for the press and thrust, then 64 of contact at 1/64 s each use up the 1.0
    // exactly.
    run(14 + 64);
    EXPECT_FLOAT_EQ(sack->m_hp, 0.0f);
    EXPECT_TRUE(sack->object().active_self());
    // This frame takes the health to -1/64, and only then does the sack burst.
    run(1);
    EXPECT_FALSE(sack->object().active_self());
    // Cream, not blood: the blade stays clean.
    EXPECT_EQ(blade_look(c), c.m_clean_texture);
}

TEST_F(Cutter, DrillingAShotgunShellDownSetsItOffAfterItsContactHealth) {
    ready(tools_test::thing_at("shotgun_shell", {0, -0.08f, 1.5f}));
    thing* t = thing_named("shotgun_shell");
    ASSERT_NE(t, nullptr);
    auto* shell = t->object().get_component<game::shell>();
    ASSERT_NE(shell, nullptr);
    aim_at(*t);
    hold_fire(true);
    // The press frame and the thrust, then 0.3 s of contact at a frame's time each.
    run(1 + 13 + 17);
    EXPECT_FALSE(shell->m_has_exploded) << "went off before its 0.3 s of contact";
    // 0.3 s is not a whole number of frames: 19 contact frames leave a little over zero, and the
    // 20th gives 0.3 - 20/64 = -0.0125. The total of 22 leaves a margin of two frames.
    run(5);
    EXPECT_TRUE(shell->m_has_exploded);
    EXPECT_LT(shell->m_hp, 0.0f);
}

TEST_F(Cutter, HoldingOnTheWallOpensAWoundEvery1Point5SecondsOnlyAwayFromTheLastOne) {
    cutter& c = ready();
    // Nothing is placed on this stage, so looking straight down puts the colon wall itself under
    // the blade.
    look({0, -1, 0.0f});
    game::colon* wall = game::help_lib::get_colon();
    ASSERT_NE(wall, nullptr);
    hold_fire(true);
    run(14 + 95);
    EXPECT_TRUE(c.m_colon_blood_foundtain_list.empty());
    run(1);
    ASSERT_EQ(c.m_colon_blood_foundtain_list.size(), 1u);
    // Opening the wound puts the wall's contact health back to 1.5, so the next wound needs
    // another full 96 frames.
    EXPECT_FLOAT_EQ(wall->m_hp, 1.5f);
    EXPECT_NEAR(c.m_colon_blood_foundtain_list[0]->position().y, -2.0f, 0.05f);
    EXPECT_EQ(blade_look(c), c.m_bloody_texture);
    // Another 1.5 s at the same spot: a fountain already lies within 1 unit.
    run(96);
    EXPECT_EQ(c.m_colon_blood_foundtain_list.size(), 1u);
    // Turned so the ray meets the wall 1.4 units further on: a second wound.
    look({0, -2, 1.4f});
    // Fire has been held since the start, so there is no new thrust to allow for and 96 frames are
    // a whole cycle.
    run(96);
    EXPECT_EQ(c.m_colon_blood_foundtain_list.size(), 2u);
}

struct particle_case {
    // Serves as the thing to place, the name to find it by and the suffix of the test's name, so
    // each kind must be unique and made of letters, digits and underscores.
    const char* kind;
    int32_t expected;
};

class CutterParticles : public Cutter, public testing::WithParamInterface<particle_case> {};

TEST_P(CutterParticles, TheEffectFollowsTheKindAsTheDamageTableSays) {
    const particle_case p = GetParam();
    cutter& c = ready(tools_test::thing_at(p.kind, {0, -0.08f, 1.2f}));
    thing* t = thing_named(p.kind);
    ASSERT_NE(t, nullptr);
    // Enough health to outlast the run, as 20 frames could take at most 20/64, so bursting can't
    // disturb the particle class being checked.
    t->reset_hp(100.0f);
    aim_at(*t);
    hold_fire(true);
    run(20);
    EXPECT_EQ(c.last_particle_class(), p.expected) << p.kind;
    game::particle_fx* fx = game::help_lib::get_particles();
    ASSERT_NE(fx, nullptr);
    auto* sparks = fx->m_laser_spark_clone->get_component<game::particle_emission_controller>();
    // Comparing the two booleans checks both directions: the spark emitter must run for metal and
    // must stay off for every other class, such as the hook's.
    EXPECT_EQ(sparks->is_emission_rate_mult_1(), p.expected == cutter::c_play_particles_metal) << p.kind;
}

// Sparks only where the rules say the cutter makes them (and on a tooth); hooks are metal that
// throws none, bone and fat throw chips.
INSTANTIATE_TEST_SUITE_P(Kinds, CutterParticles,
                         testing::Values(particle_case{"steel_nail", cutter::c_play_particles_metal},
                                         particle_case{"coin", cutter::c_play_particles_metal},
                                         particle_case{"tusk", cutter::c_play_particles_metal},
                                         particle_case{"toof", cutter::c_play_particles_metal},
                                         particle_case{"hook", cutter::c_play_particles_none},
                                         particle_case{"fatberg", cutter::c_play_particles_fatberg},
                                         particle_case{"fish_bone", cutter::c_play_particles_fatberg},
                                         particle_case{"polyp", cutter::c_play_particles_blood},
                                         particle_case{"finger", cutter::c_play_particles_blood},
                                         particle_case{"louse", cutter::c_play_particles_cream},
                                         particle_case{"peanut", cutter::c_play_particles_none}),
                         [](const testing::TestParamInfo<particle_case>& _i) { return std::string(_i.param.kind); });

TEST_F(Cutter, TheBladeIsAtFullSpeedHalfASecondAfterTheThrustAndStops1Point67SecondsAfterRelease) {
    cutter& c = ready();
    hold_fire(true);
    // The spin-up is counted from the press frame, not from the arm's arrival: 31 frames are 0.484
    // s, and the 32nd makes 0.5 s.
    run(31);
    EXPECT_LT(c.m_blade_speed_mult, 1.0f);
    run(1);
    EXPECT_FLOAT_EQ(c.m_blade_speed_mult, 1.0f);
    ASSERT_NE(c.m_blade_audio, nullptr);
    EXPECT_TRUE(c.m_blade_audio->is_playing());
    EXPECT_FLOAT_EQ(c.m_blade_audio->volume(), 0.5f);
    EXPECT_FLOAT_EQ(c.m_blade_audio->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(game::help_lib::get_gameplay_camera()->m_jitter_weight, 1.0f);
    hold_fire(false);
    run(106);  // 1.656 s
    EXPECT_GT(c.m_blade_speed_mult, 0.0f);
    EXPECT_TRUE(c.m_blade_audio->is_playing());
    // The 107th frame after release, at 1.672 s, brings the speed to zero, and the blade's sound
    // stops with it and not at the release.
    run(1);
    EXPECT_FLOAT_EQ(c.m_blade_speed_mult, 0.0f);
    EXPECT_FALSE(c.m_blade_audio->is_playing());
}

TEST_F(Cutter, DrillingFleshPlaysImpactsAtTheOptionsSoundVolume) {
    game::game_options::s_sound_volume = 5;
    cutter& c = ready(tools_test::thing_at("polyp", {0, -0.08f, 1.5f}));
    thing_named("polyp")->reset_hp(100.0f);
    hold_fire(true);
    // The 15th frame is the first of contact, so an impact sound must start with the very first
    // cut.
    run(15);
    ASSERT_NE(c.m_impact_audio, nullptr);
    ASSERT_TRUE(c.m_impact_audio->is_playing());
    const auto& flesh = game::help_lib::get_sound()->m_cutter_flesh_impacts;
    // Any clip from the flesh list will do, so membership is tested and not one particular clip.
    EXPECT_NE(std::find(flesh.begin(), flesh.end(), c.m_impact_audio->clip()), flesh.end());
    EXPECT_GE(c.m_impact_audio->pitch(), 2.0f);
    EXPECT_LE(c.m_impact_audio->pitch(), 3.0f);
    EXPECT_GE(c.m_impact_audio->volume(), 0.05f * 0.5f);
    EXPECT_LE(c.m_impact_audio->volume(), 0.12f * 0.5f);
    // The blade is still speeding up after 15 frames, so the expected volume scales with its
    // present speed. The factor is 0.25 here, half the 0.5 seen at full speed in the spin test.
    EXPECT_FLOAT_EQ(c.m_blade_audio->volume(), c.m_blade_speed_mult * 0.25f);
}

TEST_F(Cutter, StopAllSoundsAndParticlesSilencesEverySourceAndEmitter) {
    cutter& c = ready(tools_test::thing_at("steel_nail", {0, -0.08f, 1.2f}));
    aim_at(*thing_named("steel_nail"));
    hold_fire(true);
    run(30);
    game::particle_fx* fx = game::help_lib::get_particles();
    auto* sparks = fx->m_laser_spark_clone->get_component<game::particle_emission_controller>();
    // The sparks and the blade must be running first, or finding them silent later would prove
    // nothing.
    ASSERT_TRUE(sparks->is_emission_rate_mult_1());
    ASSERT_TRUE(c.m_blade_audio->is_playing());
    // Switching out and one more frame get the servo sound going, so that the stop has that source
    // to silence too.
    c.switch_weapon_out();
    run(1);
    ASSERT_TRUE(servo_audio()->is_playing());
    // No frame is run after this call, so everything below must take effect at once and not on the
    // next update.
    c.stop_all_sounds_and_particles();
    EXPECT_FALSE(c.m_blade_audio->is_playing());
    EXPECT_FALSE(c.m_impact_audio->is_playing());
    EXPECT_FALSE(servo_audio()->is_playing());
    for (auto* clone : {fx->m_cutter_blood_clone, fx->m_laser_spark_clone, fx->m_cutter_fatberg_clone, fx->m_cutter_cream_clone}) {
        auto* e = clone->get_component<game::particle_emission_controller>();
        // Both the controller's multiplier and the particle system's own rate must be zero, since
        // the stop has to reach the system without waiting for an update.
        EXPECT_FLOAT_EQ(e->m_emission_rate_mult, 0.0f) << clone->name();
        EXPECT_FLOAT_EQ(clone->get_component<particle_system>()->emission_rate(), 0.0f) << clone->name();
    }
    EXPECT_FLOAT_EQ(c.m_blade_speed_mult, 0.0f);
    EXPECT_FLOAT_EQ(game::help_lib::get_gameplay_camera()->m_jitter_weight, 0.0f);
    // Exact equality, where the tap test allows a tolerance: the arm is put straight back at its
    // end position even though switching out had begun.
    EXPECT_EQ(c.get_transform().local_position(), c.m_end_position);
}

}  // namespace
