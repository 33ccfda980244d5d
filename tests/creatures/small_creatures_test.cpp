// Fingers, fish, egg sacks and their larvae, ears and eyes.
#include <gtest/gtest.h>

#include <cmath>

#include <set>

#include "audio/sound_clips.h"
#include "core/help_lib_clips.h"
#include "creatures/ear_anim_controller.h"
#include "creatures/egg_sack.h"
#include "creatures/eye_rotation_controller.h"
#include "creatures/finger.h"
#include "creatures/fish.h"
#include "creatures_fixture.h"
#include "engine/scene.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "persistence/help_lib_options.h"

namespace {

using namespace creatures_test;
namespace help_lib = game::help_lib;

class SmallCreatures : public creatures_fixture {};

TEST_F(SmallCreatures, AFingerTwitchesToANewClipAfterTheClipsNominalLengthEvenAtHalfSpeed) {
    load_stage(placed("things/finger", "finger", {0, -1.5f, 0}));
    auto* f = component_of<game::finger>("finger");
    ASSERT_NE(f->m_anim, nullptr);
    // A negative length marks a finger that has not twitched yet; the wait below ends as soon as
    // it turns zero or more.
    EXPECT_FLOAT_EQ(f->m_clip_time_max, -1.0f);
    run_until([&] { return f->m_clip_time_max >= 0.0f; }, 4.2f);
    ASSERT_GE(f->m_clip_time_max, 0.0f) << "the first twitch starts within four seconds";
    for (size_t i = 0; i < f->m_anim->state_count(); ++i) {
        EXPECT_GE(f->m_anim->state_at(i).speed(), 0.45f);
        EXPECT_LE(f->m_anim->state_at(i).speed(), 1.0f);
        // Slowed on purpose, to separate the clip's nominal length from the time it takes to play.
        // A clip of 2 seconds would now need 4, yet the next twitch is still due after 2.
        f->m_anim->state_at(i).set_speed(0.5f);
    }
    std::set<float> lengths;
    for (int twitch = 0; twitch < 4; ++twitch) {
        // `m_clip_time` changes when a new twitch begins, and each measurement starts right after
        // such a change, with no frame in between. The time until it changes again is thus the
        // whole twitch, not a part of it.
        const float began = f->m_clip_time;
        const float length = f->m_clip_time_max;
        lengths.insert(length);
        EXPECT_GT(length, 0.5f);
        const float took = run_until([&] { return f->m_clip_time != began; }, 5.0f);
        EXPECT_NEAR(took, length, 1.5f / 60.0f) << "twitch " << twitch;
    }
    for (const std::string& c : help_lib::s_finger_clips) EXPECT_TRUE(f->m_anim->has_clip(c)) << c;
}

TEST_F(SmallCreatures, EachTwitchCurlsTheFingerFromBothKnucklesTowardsThePalm) {
    load_stage(placed("things/finger", "finger", {0, -1.5f, 0}));
    auto* f = component_of<game::finger>("finger");
    ASSERT_NE(f, nullptr);
    engine::game_object* k1 = engine::find_object("/finger/model/knuckle_1");
    // The second knuckle is a child of the first, so its local rotation is its own bend and does
    // not include that of the first.
    engine::game_object* k2 = engine::find_object("/finger/model/knuckle_1/knuckle_2");
    ASSERT_NE(k1, nullptr);
    ASSERT_NE(k2, nullptr);
    // The bend of a knuckle about x, in degrees (negative towards the palm).
    auto bend = [](engine::game_object* _k) {
        // Twice the arcsine of the x part, in degrees: a curl of 20 degrees towards the palm has x
        // = -0.1736 and comes out as -20.
        return 2.0f * std::asin(_k->get_transform().local_rotation().x) * 57.2958f;
    };
    for (const std::string& c : help_lib::s_finger_clips) {
        SCOPED_TRACE(c);
        f->m_anim->play(c);
        // At speed 1, as many frames as the clip's length times 60 cover one pass through it.
        for (size_t i = 0; i < f->m_anim->state_count(); ++i) f->m_anim->state_at(i).set_speed(1.0f);
        // The two `most` values keep the deepest curl and `least_1` the straightest pose of the
        // first knuckle. The start values lie outside the expected results, so a finger that did
        // not move, or a clip of no length, fails the checks.
        float most_1 = 0.0f, most_2 = 0.0f, least_1 = -90.0f;
        for (int i = 0; i < int(f->m_anim->clip_length(c) * 60.0f); ++i) {
            frames(1);
            most_1 = std::min(most_1, bend(k1));
            most_2 = std::min(most_2, bend(k2));
            least_1 = std::max(least_1, bend(k1));
        }
        EXPECT_LT(most_1, -20.0f) << "the first knuckle curls in";
        EXPECT_LT(most_2, -25.0f) << "and the last one further";
        EXPECT_LT(least_1, -5.0f) << "between twitches it lies a little bent, never bent back";
        EXPECT_GT(least_1, -15.0f);
    }
}

class Fish : public creatures_fixture {
protected:
    game::fish* load_fish() {
        // The scale is part of the test: the trigger's radius below is worked out from 0.4.
        load_stage(placed("things/fish", "fish", {0, -1.5f, 0}, "\"scale\": [0.4, 0.4, 0.4]"));
        return component_of<game::fish>("fish");
    }
    engine::game_object* trigger() { return component_of<game::fish>("fish")->m_trigger; }
    // Calls the trigger's handler directly with a new object's collider, so the tests need neither
    // a moving probe nor a physics step for the contact.
    void enter(engine::game_object* _trigger) {
        // What the physics reports when the probe's body enters the sphere.
        auto* probe = make("probe");
        auto* c = probe->add_component<engine::sphere_collider>();
        _trigger->get_component<game::fish_trigger>()->on_trigger_enter(*c);
    }
};

TEST_F(Fish, ItsTriggerIsALoneSphereFiveAndAHalfTimesItsScaleOnTheTutorialLayer) {
    game::fish* f = load_fish();
    engine::game_object* t = trigger();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "fish_trigger");
    EXPECT_EQ(t->layer(), help_lib::c_physics_layer_tutorial_trigger);
    // The trigger is a root, so it does not inherit the fish's scale. Its radius must contain the
    // scale instead: 5.5 times 0.4 is the 2.2 expected below.
    EXPECT_EQ(t->get_transform().parent(), nullptr);
    auto* s = t->get_component<engine::sphere_collider>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->is_trigger());
    EXPECT_NEAR(s->radius(), 2.2f, 1e-5f);
    ASSERT_NE(t->get_component<engine::rigidbody>(), nullptr);
    EXPECT_TRUE(t->get_component<engine::rigidbody>()->is_kinematic());
    // Its cry is one of the table's baby cries.
    ASSERT_NE(f->m_audio, nullptr);
    const auto& cries = help_lib::get_sound()->m_baby_cries;
    EXPECT_NE(std::find(cries.begin(), cries.end(), f->m_audio->clip()), cries.end());
}

TEST_F(Fish, TheProbeComingCloseMakesItPanicAndCryOnce) {
    game::fish* f = load_fish();
    const std::string& panic = help_lib::s_fish_clips[1];
    EXPECT_TRUE(f->m_anim->is_playing(help_lib::s_fish_clips[0]));
    enter(trigger());
    frames(1);
    EXPECT_TRUE(f->m_anim->is_playing(panic));
    EXPECT_TRUE(f->m_audio->is_playing());
    EXPECT_NEAR(f->m_audio->volume(), help_lib::get_sound_volume() * 0.6f, 1e-6f);
    // The trigger switches itself off when entered, which keeps the probe from setting off the
    // panic a second time.
    EXPECT_FALSE(trigger()->active_self());
}

TEST_F(Fish, ABeingFlushedFishPanicsOnceAndItsTriggerOnlyGoesOut) {
    game::fish* f = load_fish();
    // No probe is near here; the flush alone has to cause the same panic and cry as the trigger
    // does.
    f->start_flush();
    frames(1);
    EXPECT_TRUE(f->m_anim->is_playing(help_lib::s_fish_clips[1])) << "washing it away scares it";
    EXPECT_TRUE(f->m_audio->is_playing());
    // Calmed by hand, it does not panic again when the probe then enters its trigger.
    f->m_anim->play(help_lib::s_fish_clips[0]);
    // The clip and the cry are both put back to calm first. Left panicking, the fish would look
    // the same whether or not the trigger scared it again.
    f->m_audio->stop();
    enter(trigger());
    frames(1);
    EXPECT_TRUE(f->m_anim->is_playing(help_lib::s_fish_clips[0]));
    EXPECT_FALSE(f->m_audio->is_playing());
    EXPECT_FALSE(trigger()->active_self());
}

TEST_F(Fish, AWashedAwayFishsCryPlaysOutWhereItWentWithoutLooping) {
    game::fish* f = load_fish();
    f->on_close_to_player();
    frames(1);
    // Held on to because the fish is inactive after the flush. The source has to leave it and
    // become a root, since under an inactive parent it would fall silent.
    engine::audio_source* cry = f->m_audio;
    // The world position, noted while the source still hangs on the fish: detaching must keep it,
    // so that the cry is heard from where the fish went.
    const engine::vec3 at = cry->get_transform().position();
    f->on_flush_completion();
    EXPECT_FALSE(f->object().active_self());
    EXPECT_EQ(cry->get_transform().parent(), nullptr);
    EXPECT_LT(glm::length(cry->get_transform().position() - at), 1e-5f);
    // Nothing is left to stop the cry once the fish is gone, so a looping one would go on without
    // end.
    EXPECT_FALSE(cry->loop());
    frames(1);
    EXPECT_TRUE(cry->is_playing());
}

TEST_F(Fish, ACollisionErrorResetCalmsItAndSilencesIt) {
    game::fish* f = load_fish();
    f->on_close_to_player();
    frames(1);
    f->on_collision_error_reset();
    frames(1);
    EXPECT_TRUE(f->m_anim->is_playing(help_lib::s_fish_clips[0]));
    EXPECT_FALSE(f->m_audio->is_playing());
}

TEST_F(SmallCreatures, AnEggSackThrobsAtOnePaceAndBurstsIntoThreeWrigglingLarvae) {
    load_stage(placed("things/egg_sack", "egg_sack", {0, -1.5f, 0}));
    auto* e = component_of<game::egg_sack>("egg_sack");
    EXPECT_GE(e->m_hp, 1.0f);
    EXPECT_LE(e->m_hp, 3.0f);
    ASSERT_FALSE(e->m_anims.empty());
    // The pace is compared within one animation component, with its first state as the measure;
    // two components of the sack may differ as far as this check goes.
    for (engine::animation* a : e->m_anims) {
        ASSERT_GT(a->state_count(), 0u);
        const float s = a->state_at(0).speed();
        EXPECT_GE(s, 0.9f);
        EXPECT_LE(s, 1.6f);
        for (size_t i = 0; i < a->state_count(); ++i) EXPECT_FLOAT_EQ(a->state_at(i).speed(), s);
        EXPECT_TRUE(a->is_playing());
    }
    ASSERT_NE(e->m_squirm_audio, nullptr);
    EXPECT_TRUE(e->m_squirm_audio->is_playing());
    EXPECT_NEAR(e->m_squirm_audio->volume(), help_lib::get_sound_volume() * 0.2f, 1e-6f);

    e->gib_and_explode(e->get_transform().position());
    frames(1);
    EXPECT_FALSE(e->object().active_self());
    std::vector<game::egg_larvae*> larvae;
    int others = 0;
    // The sack breaks into six pieces, all active after the burst. The cast sorts the three larvae
    // from the three others, which get no further checks.
    for (game::thing* g : e->m_gibs) {
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->object().active_self());
        if (auto* l = dynamic_cast<game::egg_larvae*>(g)) larvae.push_back(l);
        else ++others;
    }
    ASSERT_EQ(larvae.size(), 3u);
    EXPECT_EQ(others, 3);
    // One set for all states of all larvae. Exactly three entries therefore show two things: the
    // states of a larva share a speed, and no two larvae have the same one.
    std::set<float> speeds;
    for (game::egg_larvae* l : larvae) {
        auto* a = l->object().get_component<engine::animation>();
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->is_playing(help_lib::s_egg_larvae_clips[0]));
        for (size_t i = 0; i < a->state_count(); ++i) {
            EXPECT_GE(a->state_at(i).speed(), 0.9f);
            EXPECT_LE(a->state_at(i).speed(), 1.75f);
            speeds.insert(a->state_at(i).speed());
        }
    }
    EXPECT_EQ(speeds.size(), 3u) << "each larva wriggles at its own pace";
    // Enabled again, a larva draws a new pace.
    auto* a = larvae[0]->object().get_component<engine::animation>();
    const float before = a->state_at(0).speed();
    larvae[0]->object().set_active(false);
    larvae[0]->object().set_active(true);
    // No frame is stepped after the object is switched on again, so the new speed must be drawn as
    // part of enabling it.
    EXPECT_NE(a->state_at(0).speed(), before);
}

TEST_F(SmallCreatures, AnEarSwaysFromARandomMomentWithinItsClipAtItsOwnSlowPace) {
    std::string objects;
    for (int i = 0; i < 6; ++i)
        objects += (i ? "," : "") + placed("things/ear", "ear_" + std::to_string(i), {0.3f * float(i), -1.5f, 0});
    load_stage(objects);
    const float length = component_of<engine::animation>("ear_0")->clip_length(help_lib::s_ear_clips[0]);
    ASSERT_GT(length, 0.0f);
    std::set<float> speeds;
    // The start may be put off by up to one clip length, so that much time is stepped. The two
    // extra frames make up for the fraction cut off by the conversion: a clip of 2 seconds gives
    // 122 frames.
    frames(int(length * 60.0f) + 2);
    for (int i = 0; i < 6; ++i) {
        auto* a = component_of<engine::animation>("ear_" + std::to_string(i));
        EXPECT_TRUE(a->is_playing(help_lib::s_ear_clips[0])) << i;
        for (size_t s = 0; s < a->state_count(); ++s) {
            EXPECT_GE(a->state_at(s).speed(), 0.45f);
            EXPECT_LE(a->state_at(s).speed(), 1.0f);
            speeds.insert(a->state_at(s).speed());
        }
    }
    // Six ears have to show at least four speeds, which leaves room for a chance repeat but not
    // for one shared pace.
    EXPECT_GT(speeds.size(), 3u);
}

class Eye : public creatures_fixture {
protected:
    game::eye_rotation_controller* load_eye() {
        load_stage(placed("things/eye", "eye", {0, 0, 0}));
        return component_of<game::eye_rotation_controller>("eye");
    }
    // The angle in degrees between the way a rotation looks, its +z axis, and a direction: no
    // rotation against +x gives 90. The clamp is needed because rounding can push the dot product
    // just past 1, where the arccosine is not a number. A direction of zero length must not be
    // passed.
    static float angle_to(const engine::quat& _q, engine::vec3 _dir) {
        const engine::vec3 f = _q * engine::vec3(0, 0, 1);
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(f), glm::normalize(_dir)), -1.0f, 1.0f)));
    }
};

TEST_F(Eye, AnEyeFarFromTheProbeKeepsItsGazeAndHasNoTarget) {
    game::eye_rotation_controller* e = load_eye();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->m_rb, nullptr);
    // The timer is drawn from half a second upwards, but the two loading frames may already have
    // run it down by 1/30 of a second.
    EXPECT_GE(e->m_timer, 0.5f - 1.0f / 30.0f);
    EXPECT_LE(e->m_timer, 3.0f);
    const engine::quat before = e->m_rb->rotation();
    // A distance of 15 is the edge of the eye's range and must already count as too far; 40 is
    // well outside.
    for (float d : {15.0f, 40.0f}) e->choose_target(e->m_rb->position() + engine::vec3(d, 0, 0));
    // Five seconds, more than the longest timer of 3, so it runs out at least once and the eye
    // must keep still through that as well.
    frames(300);
    const engine::quat& t = e->m_target_rot;
    // Four zeros are the mark for "no target". It cannot be mistaken for a real rotation, as even
    // the one that turns nothing has w = 1.
    EXPECT_TRUE(t.w == 0.0f && t.x == 0.0f && t.y == 0.0f && t.z == 0.0f);
    EXPECT_LT(engine::math::angle(before, e->m_rb->rotation()), 1e-3f);
}

TEST_F(Eye, ANearProbeDrawsTheGazeTowardsItAndTheEyeTurnsToItsTarget) {
    game::eye_rotation_controller* e = load_eye();
    // Looking along +z with the probe half range away along +x: every target looks nearer the
    // probe (its random spread is at most 30 degrees off) but turns at most part of the way.
    const engine::vec3 dir{1, 0, 0};
    const engine::quat start = e->m_rb->rotation();
    ASSERT_NEAR(angle_to(start, dir), 90.0f, 1.0f);
    for (int i = 0; i < 30; ++i) {
        // No frame is stepped in this loop, so the body keeps its starting gaze and all thirty
        // targets are drawn from the same 90 degrees.
        e->choose_target(e->m_rb->position() + 7.5f * dir);
        EXPECT_LT(angle_to(e->m_target_rot, dir), 89.0f) << i;
        // At most half of the 90 degrees may be turned, and the spread can take off another 30: 45
        // - 30 - 1 leaves 14 degrees as the nearest a target may come to the probe.
        EXPECT_GT(angle_to(e->m_target_rot, dir), 90.0f * 0.5f - 30.0f - 1.0f) << i << " turned too far";
    }
    // The body follows its target each physics step.
    e->m_timer = 100.0f;
    frames(60);
    EXPECT_LT(engine::math::angle(e->m_rb->rotation(), e->m_target_rot), 1.0f);
}

}  // namespace
