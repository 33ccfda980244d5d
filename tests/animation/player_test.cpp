// The player's operations: play, cross-fade, is-playing, lengths, speeds, times, weights and
// wrap modes, on a small rig driven frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "animation_fixture.h"
#include "engine/clock.h"

using namespace animation_test;
using engine::vec3;
using engine::wrap_mode;

namespace {

// Drives one animation player on a small rig and checks poses, times and weights after each
// operation. A test plays or fades a clip by name, lets frames pass and reads the x of the hand or
// arm; the clips are straight lines between known values, so x reveals the clip time or, in a
// fade, the weights. frames(n) steps n frames of 0.125 s, which a float holds exactly; tests that
// need other steps call step_frame. Where no time may pass, a test sets the state's time and calls
// apply_pose.
class player : public rig_test {
protected:
    void SetUp() override {
        rig_test::SetUp();
        // "a" moves the hand 0 -> 1 over 1 s, "b" moves it 10 -> 20; "arm_only" moves the arm.
        m_anim->add_clip(line_clip("a", "arm/hand", 1.0f, wrap_mode::loop, vec3(0), vec3(1, 0, 0)));
        // The range 10 to 20 does not overlap the 0 to 1 of "a", so the hand's x alone tells which
        // of the two clips is posing it.
        m_anim->add_clip(line_clip("b", "arm/hand", 1.0f, wrap_mode::loop, vec3(10, 0, 0), vec3(20, 0, 0)));
        // The order of these calls matters: it gives "a", "b", "once" and "arm_only" the indices 0
        // to 3 that the enumeration test relies on.
        m_anim->add_clip(line_clip("once", "arm/hand", 1.0f, wrap_mode::once, vec3(0), vec3(4, 0, 0)));
        // Both keys are equal, so the arm's position depends on the clip's weight and not on its
        // time.
        m_anim->add_clip(line_clip("arm_only", "arm", 1.0f, wrap_mode::loop, vec3(5, 0, 0), vec3(5, 0, 0)));
    }
};
using AnimationPlayer = player;

TEST_F(AnimationPlayer, PlayStartsFromTheBeginningAndStopsTheOthers) {
    ASSERT_TRUE(m_anim->play("a"));
    frames(4);  // 0.5 s into "a"
    EXPECT_NEAR(hand_x(), 0.5f, 1e-5f);
    ASSERT_TRUE(m_anim->play("b"));
    EXPECT_TRUE(m_anim->is_playing("b"));
    EXPECT_FALSE(m_anim->is_playing("a"));
    EXPECT_FLOAT_EQ(m_anim->find_state("a")->weight(), 0.0f);
    frames(1);
    // One frame into "b": 10 + 0.125 * 10 = 11.25.
    EXPECT_NEAR(hand_x(), 11.25f, 1e-4f);

    // Playing the clip that plays restarts it too.
    frames(2);
    ASSERT_TRUE(m_anim->play("b"));
    // The time goes back to 0 in the call itself, before another frame runs.
    EXPECT_FLOAT_EQ(m_anim->find_state("b")->time(), 0.0f);
    frames(1);
    EXPECT_NEAR(hand_x(), 11.25f, 1e-4f);
}

TEST_F(AnimationPlayer, UnknownClipsAreRefusedAndChangeNothing) {
    // Something has to be playing first, or a refused call that stopped the current clip would go
    // unnoticed.
    m_anim->play("a");
    EXPECT_FALSE(m_anim->play("missing"));
    EXPECT_FALSE(m_anim->cross_fade("missing"));
    EXPECT_FALSE(m_anim->is_playing("missing"));
    EXPECT_TRUE(m_anim->is_playing("a"));
    EXPECT_FLOAT_EQ(m_anim->clip_length("missing"), 0.0f);
    // Null stands for an unknown name, so a caller that is not sure of the name must test the
    // result before using it.
    EXPECT_EQ(m_anim->find_state("missing"), nullptr);
}

TEST_F(AnimationPlayer, ClipPlayedBetweenFramesAdvancesByTheNextFrameTime) {
    m_anim->play("b");
    frames(3);
    // Played between frames: the next frame shows one frame time in.
    m_anim->play("a");
    frames(1);
    // The whole frame time counts for a clip played between frames. Played from inside update(), a
    // clip shows its first key on that frame instead, as frame_order_test.cpp checks.
    EXPECT_NEAR(hand_x(), 0.125f, 1e-5f);
    EXPECT_NEAR(m_anim->find_state("a")->time(), 0.125f, 1e-6f);
}

TEST_F(AnimationPlayer, SpeedStretchesPlaybackButNotTheReportedLength) {
    m_anim->play("once");
    engine::animation_state* s = m_anim->find_state("once");
    s->set_speed(0.5f);
    frames(15);  // 1.875 s at half speed
    EXPECT_TRUE(m_anim->is_playing("once"));
    // State time runs in clip seconds, already scaled by the speed: 1.875 * 0.5 = 0.9375.
    EXPECT_NEAR(s->time(), 0.9375f, 1e-6f);
    EXPECT_FLOAT_EQ(m_anim->clip_length("once"), 1.0f);
    EXPECT_FLOAT_EQ(s->length(), 1.0f);
    // The sixteenth frame brings the state time to exactly 1, and reaching the length already
    // counts as the end.
    frames(1);  // 2.0 s: the end
    EXPECT_FALSE(m_anim->is_playing("once"));
    EXPECT_NEAR(hand_x(), 4.0f, 1e-5f);
    // The speed is a property of the state and survives a new play.
    m_anim->play("once");
    EXPECT_FLOAT_EQ(s->speed(), 0.5f);
}

TEST_F(AnimationPlayer, EveryStateCanBeEnumeratedAndGivenItsOwnSpeed) {
    ASSERT_EQ(m_anim->state_count(), 4u);
    for (size_t i = 0; i < m_anim->state_count(); ++i) m_anim->state_at(i).set_speed(0.8f + 0.05f * float(i));
    EXPECT_EQ(m_anim->state_at(0).name(), "a");
    EXPECT_EQ(m_anim->state_at(3).name(), "arm_only");
    // "b" has index 1, so its speed is 0.8 + 0.05 = 0.85.
    EXPECT_FLOAT_EQ(m_anim->find_state("b")->speed(), 0.85f);
    m_anim->play("b");
    frames(4);
    EXPECT_NEAR(m_anim->find_state("b")->time(), 0.5f * 0.85f, 1e-5f);
}

TEST_F(AnimationPlayer, OnceClipStopsAtItsEndHoldingTheLastKey) {
    m_anim->play("once");
    // Seven frames make 0.875 s, the last frame time before the end.
    frames(7);
    EXPECT_TRUE(m_anim->is_playing("once"));
    EXPECT_TRUE(m_anim->is_playing());
    frames(1);  // exactly 1 s
    EXPECT_FALSE(m_anim->is_playing("once"));
    EXPECT_FALSE(m_anim->is_playing());
    EXPECT_NEAR(hand_x(), 4.0f, 1e-5f);
    const engine::animation_state* s = m_anim->find_state("once");
    // A clip that ran out is disabled with its weight and time back at 0, yet the hand stays on
    // the last key. The state's time therefore cannot tell a finished clip from one that was never
    // played.
    EXPECT_FALSE(s->enabled());
    EXPECT_FLOAT_EQ(s->weight(), 0.0f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // Nothing moves the hand afterwards.
    m_hand->get_transform().set_local_position(vec3(-1, 0, 0));
    // With no state enabled the player writes no pose, so a position set from outside stays.
    frames(3);
    EXPECT_FLOAT_EQ(hand_x(), -1.0f);
}

struct wrap_case {
    wrap_mode mode;
    float time;      // state time
    float expected;  // hand x for a 0 -> 1 line over 1 s
};

TEST_F(AnimationPlayer, WrapModesMapStateTimeToClipTime) {
    // Ping-pong has a period of two lengths: 1.25 is on the way back, at 2 - 1.25 = 0.75, and 2.5
    // is 0.5 into the second period. Loop keeps the remainder, so 2.75 gives 0.75. The once mode
    // is sampled only inside the clip, because at its end it stops.
    const wrap_case cases[] = {
        {wrap_mode::loop, 0.25f, 0.25f},          {wrap_mode::loop, 1.25f, 0.25f},
        {wrap_mode::loop, 2.75f, 0.75f},          {wrap_mode::ping_pong, 0.25f, 0.25f},
        {wrap_mode::ping_pong, 1.25f, 0.75f},     {wrap_mode::ping_pong, 1.75f, 0.25f},
        {wrap_mode::ping_pong, 2.5f, 0.5f},       {wrap_mode::clamp_forever, 0.5f, 0.5f},
        {wrap_mode::clamp_forever, 1.5f, 1.0f},   {wrap_mode::clamp_forever, 10.0f, 1.0f},
        {wrap_mode::once, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::wrap_mode_name(c.mode)) + " at " + std::to_string(c.time));
        m_anim->play("a");
        engine::animation_state* s = m_anim->find_state("a");
        s->set_wrap(c.mode);
        s->set_time(c.time);
        // Poses the rig at the time just set; running a frame here would advance that time first.
        m_anim->apply_pose();
        EXPECT_NEAR(hand_x(), c.expected, 1e-5f);
    }
}

TEST_F(AnimationPlayer, LoopAndPingPongKeepPlayingWhileClampForeverHolds) {
    struct run_case {
        wrap_mode mode;
        float x_at_1_25;
    };
    for (auto c : {run_case{wrap_mode::loop, 0.25f}, run_case{wrap_mode::ping_pong, 0.75f},
                   run_case{wrap_mode::clamp_forever, 1.0f}}) {
        SCOPED_TRACE(engine::wrap_mode_name(c.mode));
        m_anim->play("a");
        m_anim->find_state("a")->set_wrap(c.mode);
        frames(10);  // 1.25 s
        // Clamp-forever still counts as playing after its end, which is what sets it apart from
        // once.
        EXPECT_TRUE(m_anim->is_playing("a"));
        EXPECT_NEAR(hand_x(), c.x_at_1_25, 1e-5f);
        // State time runs on past the clip's length in all three modes; wrapping applies to the
        // time that is sampled, not to the one stored.
        EXPECT_NEAR(m_anim->find_state("a")->time(), 1.25f, 1e-6f);
    }
}

TEST_F(AnimationPlayer, CrossFadeBlendsBothPosesByWeight) {
    // "b" held still at 10 and "a" at 0, so the blend shows the weights alone.
    m_anim->find_state("a")->set_speed(0.0f);
    m_anim->find_state("b")->set_speed(0.0f);
    m_anim->play("a");
    frames(1);
    ASSERT_TRUE(m_anim->cross_fade("b", 0.6f));
    // Right after the call the new clip counts as playing and the old one no longer does,
    // although it still weighs in until it has faded out.
    EXPECT_TRUE(m_anim->is_playing("b"));
    EXPECT_FALSE(m_anim->is_playing("a"));
    EXPECT_TRUE(m_anim->find_state("a")->enabled());
    // is_playing() is false for a clip on its way out, so enabled() and fading_out() are what show
    // that it still takes part in the pose.
    EXPECT_TRUE(m_anim->find_state("a")->fading_out());

    for (int i = 0; i < 3; ++i) m_rt.step_frame(0.1f);  // half-way
    EXPECT_NEAR(m_anim->find_state("a")->weight(), 0.5f, 1e-4f);
    EXPECT_NEAR(m_anim->find_state("b")->weight(), 0.5f, 1e-4f);
    // 0.3 s of 0.6 s gives each clip a weight of 0.5, so x = 0.5 * 0 + 0.5 * 10 = 5.
    EXPECT_NEAR(hand_x(), 5.0f, 1e-3f);

    for (int i = 0; i < 3; ++i) m_rt.step_frame(0.1f);  // done
    // A state that has faded to nothing is disabled, not merely left at weight 0.
    EXPECT_FALSE(m_anim->find_state("a")->enabled());
    EXPECT_FLOAT_EQ(m_anim->find_state("a")->weight(), 0.0f);
    EXPECT_FLOAT_EQ(m_anim->find_state("b")->weight(), 1.0f);
    EXPECT_NEAR(hand_x(), 10.0f, 1e-4f);
    EXPECT_TRUE(m_anim->is_playing("b"));
}

TEST_F(AnimationPlayer, CrossFadeUsesThreeTenthsOfASecondByDefault) {
    m_anim->play("a");
    m_anim->cross_fade("b");
    frames(1);  // 0.125 of 0.3 s
    EXPECT_NEAR(m_anim->find_state("b")->weight(), 0.125f / 0.3f, 1e-4f);
    frames(2);  // 0.375 s
    EXPECT_FALSE(m_anim->find_state("a")->enabled());
    // 0.375 s is past the end of the fade; the weight stops at 1 and does not run on to 1.25.
    EXPECT_FLOAT_EQ(m_anim->find_state("b")->weight(), 1.0f);
}

TEST_F(AnimationPlayer, NewClipStartsFromItsBeginningAndBothClipsRunDuringTheFade) {
    m_anim->play("a");
    frames(2);
    m_anim->cross_fade("b", 0.5f);
    frames(2);
    // "b" starts at 0 when the fade starts, while "a" goes on from 0.25 s and keeps moving as it
    // fades.
    EXPECT_NEAR(m_anim->find_state("b")->time(), 0.25f, 1e-6f);
    EXPECT_NEAR(m_anim->find_state("a")->time(), 0.5f, 1e-6f);
}

TEST_F(AnimationPlayer, CrossFadeBackToAFadingClipCarriesOnFromItsTimeAndWeight) {
    m_anim->play("a");
    frames(4);  // "a" at 0.5 s
    m_anim->cross_fade("b", 0.5f);
    // One frame is a quarter of the 0.5 s fade: 0.125 / 0.5 = 0.25, which "a" has lost and "b" has
    // gained.
    frames(1);  // "a" weighs 0.75
    ASSERT_NEAR(m_anim->find_state("a")->weight(), 0.75f, 1e-5f);
    m_anim->cross_fade("a", 0.5f);
    EXPECT_TRUE(m_anim->is_playing("a"));
    EXPECT_FALSE(m_anim->is_playing("b"));
    // 0.5 s before the fade plus one frame during it. Fading back does not rewind the clip, so the
    // pose does not jump.
    EXPECT_NEAR(m_anim->find_state("a")->time(), 0.625f, 1e-6f);
    frames(2);  // 0.25 of 0.5 s: "a" half-way from 0.75 to 1
    EXPECT_NEAR(m_anim->find_state("a")->weight(), 0.875f, 1e-5f);
    // The new fade starts from the weights as they stand: "b" goes from 0.25 to 0 and is half-way
    // at 0.125. Both move linearly over the same time, so their sum stays 1.
    EXPECT_NEAR(m_anim->find_state("b")->weight(), 0.125f, 1e-5f);
    EXPECT_NEAR(m_anim->find_state("a")->weight() + m_anim->find_state("b")->weight(), 1.0f, 1e-5f);
}

TEST_F(AnimationPlayer, CrossFadeToTheClipThatPlaysDoesNotRestartIt) {
    m_anim->play("a");
    frames(3);
    m_anim->cross_fade("a", 0.3f);
    frames(1);
    // Three frames before the call and one after make 0.5 s; a restart would show 0.125.
    EXPECT_NEAR(m_anim->find_state("a")->time(), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(m_anim->find_state("a")->weight(), 1.0f);
}

TEST_F(AnimationPlayer, ZeroFadeActsAsPlay) {
    m_anim->play("a");
    frames(2);
    m_anim->cross_fade("b", 0.0f);
    // Checked with no frame in between: a fade of zero length switches over within the call.
    EXPECT_FALSE(m_anim->find_state("a")->enabled());
    EXPECT_FLOAT_EQ(m_anim->find_state("b")->weight(), 1.0f);
}

TEST_F(AnimationPlayer, OnceClipFadingInStillEndsAndStops) {
    m_anim->play("a");
    m_anim->cross_fade("once", 0.25f);
    frames(8);  // 1 s: the once clip has run out
    EXPECT_FALSE(m_anim->is_playing("once"));
    // "a" faded out long before "once" ended, and nothing brings it back, so the player is left
    // with no clip playing.
    EXPECT_FALSE(m_anim->is_playing());
    EXPECT_FALSE(m_anim->find_state("a")->enabled());
}

TEST_F(AnimationPlayer, WeightsBelowOneBlendWithTheRestPose) {
    // Moved before any clip runs, so x = 2 is the rest position that the blend below falls back
    // on, even after the clip has moved the arm to 5.
    m_arm->get_transform().set_local_position(vec3(2, 0, 0));
    m_anim->play("arm_only");  // holds the arm at x = 5
    frames(1);
    EXPECT_NEAR(arm_x(), 5.0f, 1e-5f);
    // The missing 0.75 of weight goes to the rest position; a lone clip is not scaled back up to
    // full weight.
    m_anim->find_state("arm_only")->set_weight(0.25f);
    frames(1);
    EXPECT_NEAR(arm_x(), 2.0f + 0.25f * 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m_anim->find_state("arm_only")->weight(), 0.25f);
}

TEST_F(AnimationPlayer, FadingToAClipThatLeavesAnObjectAloneReturnsItToRest) {
    m_arm->get_transform().set_local_position(vec3(2, 0, 0));
    m_anim->play("arm_only");
    frames(1);
    // "a" has no track for the arm, so as "arm_only" loses weight the rest position takes its
    // place: 0.5 * 5 + 0.5 * 2 = 3.5 half-way.
    m_anim->cross_fade("a", 0.5f);
    frames(2);  // half-way: the arm is half-way back from 5 to its rest at 2
    EXPECT_NEAR(arm_x(), 3.5f, 1e-4f);
    frames(2);
    EXPECT_FALSE(m_anim->find_state("arm_only")->enabled());
    EXPECT_NEAR(arm_x(), 2.0f, 1e-4f);
}

TEST_F(AnimationPlayer, RotationsInterpolateByNormalisedLerpTheShortWay) {
    auto clip = std::make_shared<engine::animation_clip>();
    clip->name = "turn";
    clip->length = 1.0f;
    auto& tr = clip->track("arm");
    tr.rotation.add(0.0f, engine::quat(1, 0, 0, 0));
    // 90 degrees about y, written as the negated quaternion: the short way still turns 45.
    float h = std::sqrt(0.5f);
    // Its dot product with the first key is negative, so the blend has to flip one of the two;
    // without that it would turn the long way round.
    tr.rotation.add(1.0f, engine::quat(-h, 0, -h, 0));
    m_anim->add_clip(clip);
    m_anim->play("turn");
    m_anim->find_state("turn")->set_time(0.5f);
    m_anim->apply_pose();
    engine::quat q = m_arm->get_transform().local_rotation();
    // Half-way through 90 degrees is 45, and a quaternion holds half the angle, hence pi / 8.
    EXPECT_NEAR(std::fabs(q.w), std::cos(engine::math::pi / 8.0f), 1e-5f);
    EXPECT_NEAR(std::fabs(q.y), std::sin(engine::math::pi / 8.0f), 1e-5f);
    // The plain average of the two keys is only about 0.92 long, so a length of 1 shows that the
    // result was normalised.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
}

TEST_F(AnimationPlayer, TracksFindObjectsByRelativePath) {
    auto clip = std::make_shared<engine::animation_clip>();
    clip->name = "paths";
    clip->length = 1.0f;
    clip->track("").scale.add(0.0f, vec3(2.0f));             // the rig itself
    clip->track("arm/hand").position.add(0.0f, vec3(0, 7, 0));
    clip->track("arm/nothing").position.add(0.0f, vec3(9));  // not there: ignored
    clip->track("hand").position.add(0.0f, vec3(9));         // not a child of the rig
    m_anim->add_clip(clip);
    m_anim->play("paths");
    frames(1);
    EXPECT_FLOAT_EQ(m_rig->get_transform().local_scale().x, 2.0f);
    EXPECT_FLOAT_EQ(m_hand->get_transform().local_position().y, 7.0f);
    // The arm lies on the path to the hand but has no track of its own, so it stays where it was.
    EXPECT_FLOAT_EQ(m_arm->get_transform().local_position().x, 0.0f);
}

TEST_F(AnimationPlayer, RebindPicksUpObjectsAddedLater) {
    auto clip = std::make_shared<engine::animation_clip>();
    clip->name = "late";
    clip->length = 1.0f;
    clip->track("arm/finger").position.add(0.0f, vec3(3, 0, 0));
    m_anim->add_clip(clip);
    m_anim->play("late");
    frames(1);
    engine::game_object* finger = engine::game_object::create_child("finger", *m_arm);
    frames(1);
    // The paths were looked up on the first frame, when there was no finger, and a failed lookup
    // is not tried again by itself.
    EXPECT_FLOAT_EQ(finger->get_transform().local_position().x, 0.0f);
    // Looks the paths up again while the clip goes on playing; code that adds objects under a rig
    // has to call this.
    m_anim->rebind();
    frames(1);
    EXPECT_FLOAT_EQ(finger->get_transform().local_position().x, 3.0f);
}

TEST_F(AnimationPlayer, SeveralPlayersRunIndependently) {
    engine::game_object* other = engine::game_object::create("other_rig", m_scene);
    engine::game_object* other_hand = engine::game_object::create_child("hand", *other);
    auto* other_anim = other->add_component<engine::animation>();
    other_anim->add_clip(line_clip("a", "hand", 1.0f, wrap_mode::loop, vec3(0), vec3(1, 0, 0)));

    m_anim->play("a");
    frames(2);
    other_anim->play("a");
    other_anim->find_state("a")->set_speed(2.0f);
    frames(1);
    EXPECT_NEAR(hand_x(), 0.375f, 1e-5f);
    // One frame at double speed is 0.25 s, while the first rig has had three frames at normal
    // speed, 0.375 s.
    EXPECT_NEAR(other_hand->get_transform().local_position().x, 0.25f, 1e-5f);
    m_anim->stop();
    frames(1);
    EXPECT_TRUE(other_anim->is_playing("a"));
    EXPECT_NEAR(other_hand->get_transform().local_position().x, 0.5f, 1e-5f);
    // stop() leaves the hand at its last pose; it does not return it to rest.
    EXPECT_NEAR(hand_x(), 0.375f, 1e-5f);
}

TEST_F(AnimationPlayer, DisabledPlayerHoldsItsTime) {
    m_anim->play("a");
    frames(2);
    m_anim->set_enabled(false);
    frames(4);
    EXPECT_NEAR(m_anim->find_state("a")->time(), 0.25f, 1e-6f);
    m_anim->set_enabled(true);
    frames(1);
    // No time is caught up: 0.25 + 0.125 = 0.375, not the 0.875 that all seven frames would give.
    EXPECT_NEAR(m_anim->find_state("a")->time(), 0.375f, 1e-6f);
    EXPECT_NEAR(hand_x(), 0.375f, 1e-5f);
}

TEST_F(AnimationPlayer, InactiveObjectHoldsItsTime) {
    m_anim->play("a");
    frames(2);
    m_rig->set_active(false);
    frames(4);
    m_rig->set_active(true);
    frames(1);
    // Deactivating the object acts like disabling the player: the four frames in between are not
    // counted.
    EXPECT_NEAR(m_anim->find_state("a")->time(), 0.375f, 1e-6f);
}

TEST_F(AnimationPlayer, StopEndsOneClipOrAll) {
    m_anim->play("a");
    m_anim->cross_fade("b", 1.0f);
    m_anim->stop("b");
    EXPECT_FALSE(m_anim->is_playing("b"));
    // Stopping the new clip leaves the old one enabled; only the call without a name ends them
    // both.
    EXPECT_TRUE(m_anim->find_state("a")->enabled());
    m_anim->stop();
    EXPECT_FALSE(m_anim->find_state("a")->enabled());
    EXPECT_FALSE(m_anim->is_playing());
}

TEST_F(AnimationPlayer, AddingAClipUnderAnExistingNameReplacesIt) {
    m_anim->play("a");
    // The second argument decides the name, so this clip takes over "a" although it calls itself
    // "other".
    m_anim->add_clip(line_clip("other", "arm/hand", 2.0f, wrap_mode::once, vec3(0), vec3(1, 0, 0)), "a");
    EXPECT_EQ(m_anim->state_count(), 4u);
    EXPECT_FLOAT_EQ(m_anim->clip_length("a"), 2.0f);
    // Replacing a clip that plays stops it; the new one has to be played.
    EXPECT_FALSE(m_anim->is_playing("a"));
    EXPECT_EQ(m_anim->find_state("a")->wrap(), wrap_mode::once);
}

}  // namespace

namespace {

TEST_F(AnimationPlayer, InterruptedCrossFadesKeepTheWeightsWholeAndThePoseSmooth) {
    // Standing still at -10, "c" lies outside the ranges of the others, so a jump in its weight
    // would show as a large step in x.
    m_anim->add_clip(line_clip("c", "arm/hand", 1.0f, wrap_mode::loop, vec3(-10, 0, 0), vec3(-10, 0, 0)));
    m_anim->play("a");
    m_rt.step_frame(0.05f);
    m_anim->cross_fade("b", 0.6f);
    float last_x = hand_x();
    for (int i = 1; i <= 30; ++i) {
        // "b" is only 0.15 s into its 0.6 s fade here, at a weight of 0.25, so from now on three
        // clips weigh in at once.
        if (i == 4) m_anim->cross_fade("c", 0.3f);
        // "c" has had five of its six steps, so this second fade starts before the first two have
        // settled. It ends ten steps later, well within the 30.
        if (i == 9) m_anim->cross_fade("a", 0.5f);
        m_rt.step_frame(0.05f);
        float sum = 0.0f;
        for (size_t s = 0; s < m_anim->state_count(); ++s)
            if (m_anim->state_at(s).enabled()) sum += m_anim->state_at(s).weight();
        // Each interrupted fade has to shrink all the older clips together; a sum below 1 would
        // let the rest position leak into the pose.
        ASSERT_NEAR(sum, 1.0f, 1e-4f) << "frame " << i;
        // Poses sit between -10 and 20; a fade over at least 0.3 s moves at most a tenth of
        // that span in 0.05 s, plus the clip's own motion.
        ASSERT_LT(std::fabs(hand_x() - last_x), 0.2f * 30.0f + 0.1f) << "frame " << i;
        last_x = hand_x();
    }
    EXPECT_TRUE(m_anim->is_playing("a"));
    // Both abandoned targets have to fade out fully and be disabled, although neither ever reached
    // full weight.
    EXPECT_FALSE(m_anim->find_state("b")->enabled());
    EXPECT_FALSE(m_anim->find_state("c")->enabled());
}

}  // namespace
