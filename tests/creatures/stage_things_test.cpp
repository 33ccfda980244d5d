// The scallop opening on its pearl and the tubby's pain, on their own (their ends of the stage
// are in stage_end_test).
#include <gtest/gtest.h>

#include "audio/audio_controller.h"
#include "core/help_lib_clips.h"
#include "creatures/scallop_trigger.h"
#include "creatures/tubby_end.h"
#include "creatures_fixture.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/audio_clip.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "things/thing.h"

namespace {

using namespace creatures_test;
namespace help_lib = game::help_lib;

// Checks two creature behaviours through their public state, by stepping a small loaded stage
// frame by frame at 60 frames a second. The scallop test fires the trigger's entry handler by hand
// and follows the state from closed through opening to open, with further entries made midway and
// at the end. The tubby test hurts the creature on a fixed beat and watches its animation and its
// two sounds. Both depend on order: each expectation counts the frames stepped since the last
// entry or hurt, so adding or removing a frames call shifts the checks after it.
class Scallop : public creatures_fixture {
protected:
    // Both m_scallop_tr and m_scallop_top name the same object, once for its transform and once
    // for its thing component. The clip has play_on_awake off, so a playing source later can be
    // put down to the trigger.
    game::scallop_trigger* load_scallop() {
        // The scallop as the stages place it: its top is a thing of its own.
        load_stage(
            placed("things/scallop", "scallop", {0.0f, -1.5f, 0.0f}) + ","
            "{ \"name\": \"scallop_open\", \"rotation\": [-70, 0, 0] },"
            "{ \"name\": \"pearl_glitter\", \"components\": [ { \"type\": \"particle_system\" } ] },"
            "{ \"name\": \"scallop_trigger\", \"layer\": 10, \"position\": [0, -1.0, 1], \"components\": [ "
            "{ \"type\": \"rigidbody\", \"is_kinematic\": true }, { \"type\": \"sphere_collider\", \"is_trigger\": true, \"radius\": 1 }, "
            "{ \"type\": \"audio_source\", \"clip\": \"sounds/scallop_open\", \"play_on_awake\": false }, "
            "{ \"type\": \"audio_controller\" }, "
            "{ \"type\": \"scallop_trigger\", \"m_scallop_tr\": \"/scallop/scallop_top\", \"m_target_tr\": \"/scallop_open\", "
            "\"m_scallop_top\": \"/scallop/scallop_top\", \"m_pearl_particles\": \"/pearl_glitter\" } ] }");
        return component_of<game::scallop_trigger>("scallop_trigger");
    }
    // Calls the handler directly with a fresh collider, so the entry falls on a known frame
    // instead of waiting for physics to find an overlap.
    void enter(game::scallop_trigger* _t) {
        auto* c = make("probe")->add_component<engine::sphere_collider>();
        _t->on_trigger_enter(*c);
    }
};

TEST_F(Scallop, TheFirstEntryOpensTheTopOverFiveSecondsWithGlitterAndSoundAndLaterOnesDoNothing) {
    game::scallop_trigger* s = load_scallop();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_scallop_tr, nullptr);
    ASSERT_NE(s->m_scallop_top, nullptr);
    ASSERT_NE(s->m_pearl_particles, nullptr);
    ASSERT_NE(s->m_audio_controller, nullptr);
    EXPECT_EQ(s->m_scallop_top->m_thing_type, game::thing_type::scallop);
    // Taken before anything opens, as the reference for the hinge checks at the end.
    const engine::vec3 rest = s->m_scallop_top->m_start_position;
    EXPECT_EQ(s->m_state, game::scallop_trigger::c_closed);
    frames(30);
    EXPECT_LT(engine::math::angle(s->m_scallop_tr->rotation(), s->m_start_rot), 1e-3f) << "closed, it stays shut";

    enter(s);
    EXPECT_EQ(s->m_state, game::scallop_trigger::c_opening);
    EXPECT_TRUE(s->m_pearl_particles->is_playing());
    // The state and the glitter are checked straight after the entry, the sound only once a frame
    // has run.
    frames(1);
    EXPECT_TRUE(s->m_audio_controller->m_audio->is_playing());
    // Serves as the mark of this opening: a restart would change it, so the later entries are
    // compared against it.
    const float began = s->m_start_time;
    const float full = engine::math::angle(s->m_start_rot, s->m_target_rot);
    // The 70 degrees come from the scallop_open object's rotation of -70 about x, measured from
    // the top's starting rotation.
    EXPECT_NEAR(full, 70.0f, 0.5f);

    frames(150);  // 2.5 s
    enter(s);
    EXPECT_FLOAT_EQ(s->m_start_time, began) << "a second entry while opening restarts nothing";
    const float half = engine::math::angle(s->m_start_rot, s->m_scallop_tr->rotation());
    // About 2.5 of the 5 seconds have gone, so the turn must lie between 21 and 49 of the 70
    // degrees; the bounds don't demand a constant speed.
    EXPECT_GT(half, full * 0.3f);
    EXPECT_LT(half, full * 0.7f);
    EXPECT_LT(glm::length(s->m_scallop_top->m_start_position - s->m_scallop_top->get_transform().position()), 0.1f)
        << "the top sways about where the opening carried it";

    // With the 151 frames already run since the first entry this makes 311, about 5.2 s, just past
    // the five seconds of opening.
    frames(160);
    EXPECT_EQ(s->m_state, game::scallop_trigger::c_open);
    // The top turns on its own hinge: its rest point stays put, and five seconds of breathing
    // leave it within one sway of it rather than piling the sway up.
    EXPECT_LT(glm::length(s->m_scallop_top->m_start_position - rest), 1e-4f);
    EXPECT_LT(glm::length(s->m_scallop_top->get_transform().position() - rest), 0.1f);
    EXPECT_LT(engine::math::angle(s->m_scallop_tr->rotation(), s->m_target_rot), 0.5f);
    // Silenced by hand so that a sound heard after the next entry could only be a new start, not
    // the rest of the first one.
    s->m_audio_controller->m_audio->stop();
    enter(s);
    frames(1);
    EXPECT_EQ(s->m_state, game::scallop_trigger::c_open) << "it never closes or opens again";
    EXPECT_FALSE(s->m_audio_controller->m_audio->is_playing());
    EXPECT_FLOAT_EQ(s->m_start_time, began);
}

class Tubby : public creatures_fixture {};

TEST_F(Tubby, ItLastsItsScreamLessFourTenthsWrithesWhileHurtAndCalmsHalfASecondAfter) {
    load_stage(placed("things/tubby", "tubby", {0, -1.2f, 0}));
    auto* t = component_of<game::tubby_end>("tubby");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->m_scream_audio, nullptr);
    ASSERT_NE(t->m_squirm_audio, nullptr);
    const float scream = t->m_scream_audio->m_audio->clip()->length();
    // The hit points are a time in seconds taken from the clip, so replacing the scream changes
    // how long the tubby lasts.
    EXPECT_NEAR(t->m_hp, scream - 0.4f, 1e-5f);
    const std::string& idle = help_lib::s_tubby_end_clips[0];
    const std::string& pain = help_lib::s_tubby_end_clips[1];
    EXPECT_TRUE(t->m_anim->is_playing(idle));
    frames(70);
    EXPECT_TRUE(t->m_squirm_audio->m_audio->is_playing());

    // Hurt every 0.4 s for two seconds: the pain never lets up.
    for (int i = 0; i < 5; ++i) {
        t->on_damaged();
        // 24 frames are 0.4 s, shorter than the half second it takes to calm, so each check falls
        // just before the next hurt.
        frames(24);
        EXPECT_TRUE(t->m_anim->is_playing(pain)) << i;
        EXPECT_TRUE(t->m_scream_audio->m_is_playing) << i;
    }
    // Left alone, it calms after half a second and its scream fades out.
    frames(4);
    // The last hurt was 24 + 4 = 28 frames ago, about 0.47 s.
    EXPECT_TRUE(t->m_anim->is_playing(pain)) << "under half a second since the last hurt";
    // Brings it to 42 frames, 0.7 s after the last hurt and past the calming point.
    frames(14);
    EXPECT_TRUE(t->m_anim->is_playing(idle));
    frames(20);
    // Looks at the source itself rather than the controller's m_is_playing flag used above, so the
    // fade must have finished, here about 1 s after the last hurt.
    EXPECT_FALSE(t->m_scream_audio->m_audio->is_playing());
}

}  // namespace
