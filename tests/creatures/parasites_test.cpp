// Worms, lice and ticks: the idle clip at a random moment and speed, the squirm loop, the
// lice's and ticks' panic and scream, and the worm instancer's bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/help_lib_clips.h"
#include "creatures/louse.h"
#include "creatures/tick.h"
#include "creatures/worm.h"
#include "creatures/worm_instancer.h"
#include "creatures_fixture.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/audio_clip.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "persistence/help_lib_options.h"

namespace {

using namespace creatures_test;
namespace help_lib = game::help_lib;

class Parasites : public creatures_fixture {};

// The clip of `a` that plays, or empty.
std::string playing_clip(const engine::animation& a) {
    for (size_t i = 0; i < a.state_count(); ++i)
        if (a.state_at(i).playing()) return a.state_at(i).name();
    return {};
}

// One row per kind of creature. Equal speed bounds mean a fixed speed and a single clip means no
// choice; both switch off the matching spread check at the end of the test.
struct idle_case {
    const char* kind;
    std::vector<std::string> clips;  // the idle clips it may start
    float speed_min, speed_max;
};

// Eight of each kind are placed, checked to be still, then watched frame by frame for the start of
// their idle clip. What they play is looked at only after the watch, so a clip must still be
// playing by then.
TEST_F(Parasites, EachStartsAnIdleClipBetweenAFiftiethAndOneSecondInAtASpeedWithinItsRange) {
    const std::vector<idle_case> cases = {
        {"worm", help_lib::s_worm_clips, 0.8f, 1.0f},
        {"louse", {help_lib::s_louse_clips[0]}, 0.8f, 1.0f},
        {"tick", {help_lib::s_tick_clips[0]}, 1.0f, 1.0f},
    };
    std::string objects;
    // The spread checks below want at least three different start frames, and every worm clip
    // among these eight draws. A smaller number, or a longer clip list, makes those checks easier
    // to miss.
    constexpr int c_each = 8;
    for (const idle_case& c : cases)
        for (int i = 0; i < c_each; ++i) {
            if (!objects.empty()) objects += ",";
            // The name is the kind and the index, as in "worm_3"; `anim_of` builds the same string
            // to find the creature again.
            objects += placed(std::string("things/") + c.kind, std::string(c.kind) + "_" + std::to_string(i),
                              {0.3f * float(i), -1.5f, 0.0f});
        }
    load_stage(objects);
    auto anim_of = [&](const idle_case& _c, int _i) {
        return component_of<engine::animation>(std::string(_c.kind) + "_" + std::to_string(_i));
    };
    // The start step ran on the first frame; two frames in, the shortest wait has not passed.
    for (const idle_case& c : cases)
        for (int i = 0; i < c_each; ++i) {
            ASSERT_NE(anim_of(c, i), nullptr) << c.kind;
            EXPECT_TRUE(playing_clip(*anim_of(c, i)).empty()) << c.kind << " started before its shortest wait";
        }
    // Frame by frame to a little past a second, noting when each starts.
    std::vector<std::vector<int>> first(cases.size(), std::vector<int>(c_each, -1));
    // At 60 frames a second the last look comes 63 steps in, about 1.05 seconds. The look is taken
    // before the step, so an entry is the number of steps after the two loading frames, and -1
    // stays for a creature that never started.
    for (int f = 0; f < 64; ++f) {
        for (size_t k = 0; k < cases.size(); ++k)
            for (int i = 0; i < c_each; ++i)
                if (first[k][size_t(i)] < 0 && !playing_clip(*anim_of(cases[k], i)).empty()) first[k][size_t(i)] = f;
        frames(1);
    }
    for (size_t k = 0; k < cases.size(); ++k) {
        const idle_case& c = cases[k];
        std::set<std::string> seen_clips;
        std::set<int> start_frames;
        std::set<float> speeds;
        for (int i = 0; i < c_each; ++i) {
            engine::animation* a = anim_of(c, i);
            const std::string clip = playing_clip(*a);
            EXPECT_NE(std::find(c.clips.begin(), c.clips.end(), clip), c.clips.end()) << c.kind << " plays " << clip;
            seen_clips.insert(clip);
            EXPECT_GE(first[k][size_t(i)], 0) << c.kind << " " << i << " never started";
            start_frames.insert(first[k][size_t(i)]);
            // Every state is checked, not just the playing one: the speed has to be set on the
            // whole component, or a later clip would run at another pace.
            for (size_t s = 0; s < a->state_count(); ++s) {
                const float v = a->state_at(s).speed();
                EXPECT_GE(v, c.speed_min) << c.kind;
                EXPECT_LE(v, c.speed_max) << c.kind;
                speeds.insert(v);
            }
        }
        // The waits and (where a range is given) the speeds are drawn per creature.
        EXPECT_GT(start_frames.size(), 2u) << c.kind;
        // A tick's range is 1 to 1, so its set can hold one speed at most and the spread check
        // would fail for it.
        if (c.speed_min < c.speed_max) EXPECT_GT(speeds.size(), 2u) << c.kind;
        // Only the worm row lists its whole clip table; the louse and the tick must keep to their
        // first clip, which the lookup above has already shown.
        if (c.clips.size() > 1) EXPECT_EQ(seen_clips.size(), c.clips.size()) << c.kind;
    }
}

TEST_F(Parasites, HitPointsAreAWormsOneAndAHalfALousesScreamLessATenthAndATicksOneToThree) {
    load_stage(placed("things/worm", "worm", {0, -1.5f, 0}) + "," + placed("things/louse", "louse", {0.5f, -1.5f, 0}) +
               "," + placed("things/tick", "tick", {-0.5f, -1.5f, 0}));
    EXPECT_FLOAT_EQ(component_of<game::worm>("worm")->m_hp, 1.5f);
    auto* l = component_of<game::louse>("louse");
    ASSERT_NE(l->m_audio, nullptr);
    ASSERT_NE(l->m_audio->clip(), nullptr);
    EXPECT_GT(l->m_audio->clip()->length(), 0.5f);
    // The louse can be damaged for as long as it can scream, less a tenth of a second: a clip of 2
    // seconds gives 1.9 hit points. The length check above keeps the result over 0.4, so it cannot
    // come out zero or negative.
    EXPECT_NEAR(l->m_hp, l->m_audio->clip()->length() - 0.1f, 1e-5f);
    EXPECT_GE(l->m_audio->pitch(), 0.8f);
    EXPECT_LE(l->m_audio->pitch(), 1.2f);
    auto* t = component_of<game::tick>("tick");
    EXPECT_GE(t->m_hp, 1.0f);
    EXPECT_LE(t->m_hp, 3.0f);
    EXPECT_GE(t->m_audio->pitch(), 1.0f);
    EXPECT_LE(t->m_audio->pitch(), 1.4f);
}

TEST_F(Parasites, WormsAndLiceSquirmOnALoopFromARandomPointAtAThirdOfTheSoundVolume) {
    load_stage(placed("things/worm", "worm_a", {0, -1.5f, 0}) + "," + placed("things/worm", "worm_b", {0.5f, -1.5f, 0}) +
               "," + placed("things/louse", "louse", {-0.5f, -1.5f, 0}));
    std::set<float> starts;
    for (const char* n : {"worm_a", "worm_b", "louse"}) {
        engine::game_object* go = engine::find_object(n);
        ASSERT_NE(go, nullptr);
        engine::audio_source* sq = nullptr;
        // The object carries one of the two components, so one of these lines sets the source and
        // the other leaves it alone. If neither is there, the null check below fails with the
        // object's name.
        if (auto* w = go->get_component<game::worm>()) sq = w->m_squirm_audio;
        if (auto* l = go->get_component<game::louse>()) sq = l->m_squirm_audio;
        ASSERT_NE(sq, nullptr) << n;
        ASSERT_NE(sq->clip(), nullptr) << n;
        EXPECT_TRUE(sq->is_playing()) << n;
        EXPECT_TRUE(sq->loop()) << n;
        EXPECT_NEAR(sq->volume(), help_lib::get_sound_volume() * 0.3f, 1e-6f) << n;
        // All three have been stepped the same number of frames, so differing play positions come
        // from differing start points. The set compares exact floats, and two equal starts would
        // leave it with fewer than three entries.
        starts.insert(sq->time());
    }
    EXPECT_EQ(starts.size(), 3u) << "each squirm starts at its own point of its clip";
}

TEST_F(Parasites, APluckedWormSquealsOnceAtAThirdOfTheSoundVolume) {
    load_stage(placed("things/worm", "worm", {0, -1.5f, 0}));
    auto* w = component_of<game::worm>("worm");
    ASSERT_NE(w->m_audio, nullptr);
    ASSERT_NE(w->m_audio->clip(), nullptr) << "a pluck sound is chosen when the scene starts";
    EXPECT_FALSE(w->m_audio->is_playing());
    EXPECT_GE(w->m_audio->pitch(), 1.0f);
    EXPECT_LE(w->m_audio->pitch(), 1.4f);
    // No frame is stepped between the pluck and the checks: the flag, the sound and its volume all
    // have to be set inside the call.
    w->start_pluck({0, 1, 0}, 1.0f, 1.0f);
    EXPECT_TRUE(w->m_is_plucked);
    EXPECT_TRUE(w->m_audio->is_playing());
    EXPECT_NEAR(w->m_audio->volume(), help_lib::get_sound_volume() * 0.3f, 1e-6f);
}

TEST_F(Parasites, AGrippedTickScrabblesAtDoubleSpeedAndScreamsAndStaysFastWhenItSnapsBack) {
    load_stage(placed("things/tick", "tick", {0, -1.5f, 0}));
    auto* t = component_of<game::tick>("tick");
    // 70 frames are about 1.17 seconds, past the longest wait of one second, so the idle clip is
    // sure to have begun before the tick is gripped.
    frames(70);
    const std::string& idle = help_lib::s_tick_clips[0];
    const std::string& squirm = help_lib::s_tick_clips[1];
    ASSERT_TRUE(t->m_anim->is_playing(idle));
    t->on_damaged();
    frames(1);
    EXPECT_TRUE(t->m_anim->is_playing(squirm));
    // The doubled speed goes on every state, the idle one included. That is why the tick is still
    // fast at the end of the test, when it is back on its idle clip.
    for (size_t i = 0; i < t->m_anim->state_count(); ++i) EXPECT_FLOAT_EQ(t->m_anim->state_at(i).speed(), 2.0f);
    EXPECT_TRUE(t->m_audio->is_playing());
    EXPECT_NEAR(t->m_audio->volume(), help_lib::get_sound_volume() * 0.6f, 1e-6f);
    t->on_snap_back();
    // Time for the change back to finish: the squirm clip must have stopped by then, not merely be
    // fading under the idle one.
    frames(70);
    EXPECT_TRUE(t->m_anim->is_playing(idle));
    EXPECT_FALSE(t->m_anim->is_playing(squirm));
    EXPECT_FALSE(t->m_audio->is_playing());
    for (size_t i = 0; i < t->m_anim->state_count(); ++i) EXPECT_FLOAT_EQ(t->m_anim->state_at(i).speed(), 2.0f);
}

// The swing of a hip joint about the body's up axis, in degrees (forward is positive on the
// left and negative on the right), and how far it lifts the leg.
float swing_of(const engine::transform& _joint) { return 2.0f * std::asin(_joint.local_rotation().y) * 57.2958f; }
// A unit quaternion holds the sine of half the angle, hence the doubling; 57.2958 turns radians
// into degrees. A lift of 15 degrees has z = 0.1305, whose arcsine 0.1309 gives 15 again. The
// absolute value lets both sides count upwards. For a joint turned about two axes at once it is an
// approximation, good enough for the wide limits below.
float lift_of(const engine::transform& _joint) { return 2.0f * std::abs(std::asin(_joint.local_rotation().z)) * 57.2958f; }

// Each clip is sampled into a curve of swings per leg, and the curves are then compared: their
// range shows how far a leg moves, and their product shows which legs move together.
TEST_F(Parasites, ATicksEightLegsScrabbleInTwoAlternatingSetsWhenItSquirmsAndBarelyStirWhenIdle) {
    load_stage(placed("things/tick", "tick", {0, -1.5f, 0}));
    auto* t = component_of<game::tick>("tick");
    ASSERT_NE(t, nullptr);
    // The order matters, since the checks below pick legs by index: 0 to 3 are the left ones and 4
    // to 7 the right ones, so 5 is "leg_r1".
    const char* names[] = {"leg_l0", "leg_l1", "leg_l2", "leg_l3", "leg_r0", "leg_r1", "leg_r2", "leg_r3"};
    std::vector<engine::transform*> legs;
    for (const char* n : names) {
        engine::game_object* o = engine::find_object("/tick/model/" + std::string(n));
        ASSERT_NE(o, nullptr) << n;
        ASSERT_NE(o->get_component_in_children<engine::mesh_renderer>(), nullptr) << n;
        legs.push_back(&o->get_transform());
    }
    // One loop of each clip at speed 1, sampled every frame.
    auto sample = [&](const std::string& _clip, float _seconds) {
        t->m_anim->play(_clip);
        // The tick sets its own speeds, so they are put to 1 here. Only then do the seconds asked
        // for match the clip's own time: 0.6 seconds are 36 frames and 3 seconds are 180.
        for (size_t i = 0; i < t->m_anim->state_count(); ++i) t->m_anim->state_at(i).set_speed(1.0f);
        // Indexed by leg, then by frame. The curves all have the same length, which `together`
        // relies on when it walks both by the size of the first.
        std::vector<std::vector<float>> swings(legs.size());
        std::vector<float> lift(legs.size(), 0.0f);
        for (int f = 0; f < int(_seconds * 60.0f); ++f) {
            frames(1);
            for (size_t k = 0; k < legs.size(); ++k) {
                swings[k].push_back(swing_of(*legs[k]));
                lift[k] = std::max(lift[k], lift_of(*legs[k]));
            }
        }
        return std::make_pair(swings, lift);
    };
    auto range = [](const std::vector<float>& _v) {
        return *std::max_element(_v.begin(), _v.end()) - *std::min_element(_v.begin(), _v.end());
    };
    auto together = [](const std::vector<float>& _a, const std::vector<float>& _b) {
        // The sum is positive when two legs are mostly on the same side of their rest position and
        // negative when they are opposed: {10, -10} with {-10, 10} gives -200. The mean is not
        // taken out, so this works for legs that swing about zero.
        float dot = 0.0f;
        for (size_t i = 0; i < _a.size(); ++i) dot += _a[i] * _b[i];
        return dot;
    };

    const auto [squirm, squirm_lift] = sample(help_lib::s_tick_clips[1], 0.6f);
    for (size_t k = 0; k < legs.size(); ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_GT(range(squirm[k]), 40.0f) << "each leg swings back and forth";
        EXPECT_GT(squirm_lift[k], 15.0f) << "and lifts off the wall";
    }
    // Neighbours on one side step in turn; every other leg steps with the first.
    EXPECT_LT(together(squirm[0], squirm[1]), 0.0f);
    EXPECT_GT(together(squirm[0], squirm[2]), 0.0f);
    // Forward is positive on the left and negative on the right, so "leg_l0" at +20 and "leg_r1"
    // at -20 are both forward. A negative product here therefore means the same set, while between
    // two left legs it means opposite sets.
    EXPECT_LT(together(squirm[0], squirm[5]), 0.0f) << "the right leg of the same set swings the mirrored way";

    const auto [idle, idle_lift] = sample(help_lib::s_tick_clips[0], 3.0f);
    float stirs = 0.0f;
    for (size_t k = 0; k < legs.size(); ++k) {
        EXPECT_LT(range(idle[k]), 15.0f) << names[k];
        stirs += range(idle[k]);
    }
    // The sum over eight legs must pass 40 degrees, 5 a leg on average. One nearly still leg is
    // allowed, but a motionless body is not, while the limit of 15 above keeps each leg's stir
    // small.
    EXPECT_GT(stirs, 8.0f * 5.0f) << "idle, the legs still feel about";
}

TEST_F(Parasites, FurtherDamageRestartsNeitherALousesPanicNorItsScream) {
    load_stage(placed("things/louse", "louse", {0, -1.5f, 0}));
    auto* l = component_of<game::louse>("louse");
    frames(70);
    const std::string& panic = help_lib::s_louse_clips[1];
    l->on_damaged();
    // A third of a second puts the clip and the scream well past their beginnings. Had the second
    // hit restarted them, one frame later their times would lie below the ones noted here.
    frames(20);
    ASSERT_TRUE(l->m_anim->is_playing(panic));
    ASSERT_TRUE(l->m_audio->is_playing());
    EXPECT_NEAR(l->m_audio->volume(), help_lib::get_sound_volume() * 0.75f, 1e-6f);
    const float clip_time = l->m_anim->find_state(panic)->time();
    const float scream_time = l->m_audio->time();
    l->on_damaged();
    frames(1);
    EXPECT_GT(l->m_anim->find_state(panic)->time(), clip_time);
    EXPECT_GT(l->m_audio->time(), scream_time);
    // Snapping back calms it over a second and silences it.
    l->on_snap_back();
    // Longer than the second the calming takes, so the panic clip has fully stopped when it is
    // looked at.
    frames(70);
    EXPECT_TRUE(l->m_anim->is_playing(help_lib::s_louse_clips[0]));
    EXPECT_FALSE(l->m_anim->is_playing(panic));
    EXPECT_FALSE(l->m_audio->is_playing());
}

class WormInstancer : public creatures_fixture {
protected:
    game::worm_instancer* load_instancer() {
        load_stage("{ \"name\": \"worm_instancer\", \"position\": [0, 0, 0], \"components\": [ "
                   "{ \"type\": \"worm_instancer\", \"m_template\": \"things/worm\" } ] }");
        return component_of<game::worm_instancer>("worm_instancer");
    }
    // Game times after `_from` at which a new worm appeared, over `_seconds`.
    std::vector<float> throw_times(float _from, float _seconds) {
        std::vector<float> out;
        // The number of worms already noted. It starts at zero, so worms present before the first
        // look are listed too, and it counts on none disappearing during the window. Two worms in
        // one frame give two equal times.
        size_t count = 0;
        while (engine::clock::time() - _from < _seconds) {
            const size_t now = engine::find_objects_of_type<game::worm>().size();
            for (; count < now; ++count) out.push_back(engine::clock::time() - _from);
            frames(1);
        }
        return out;
    }
};

TEST_F(WormInstancer, EmitArrayTwoThrowsThreeWormsAtOnePointSixSecondIntervalsLooseAndFlying) {
    auto* inst = load_instancer();
    ASSERT_NE(inst, nullptr);
    const float t0 = engine::clock::time();
    inst->emit_array(2, 3);
    // The throws are due at 1.6, 3.2 and 4.8 seconds, the first after a full delay. The window of
    // 7 seconds also covers 6.4, where a fourth worm would show up and break the count.
    const std::vector<float> times = throw_times(t0, 7.0f);
    ASSERT_EQ(times.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(times[i], 1.6f * float(i + 1), 1.5f / 60.0f) << i;
    for (game::worm* w : engine::find_objects_of_type<game::worm>()) EXPECT_TRUE(w->m_is_plucked);
}

TEST_F(WormInstancer, TheDelayedBurstEndsOneDelayAfterItsLastThrowAndNothingIsThrownForNoWorms) {
    auto* inst = load_instancer();
    engine::routine_handle h = inst->start_routine(inst->emit(3, game::worm_instancer::c_delays[2]));
    const float ended = run_until([&] { return !h.running(); }, 8.0f);
    // Three worms take four delays: throws at 1.6, 3.2 and 4.8 seconds, then one more wait before
    // the routine ends at 6.4. The tolerance is one and a half frames, as the end is only seen on
    // a frame boundary.
    EXPECT_NEAR(ended, 6.4f, 1.5f / 60.0f);
    EXPECT_EQ(engine::find_objects_of_type<game::worm>().size(), 3u);
    engine::routine_handle none = inst->start_routine(inst->emit(0));
    frames(30);
    EXPECT_FALSE(none.running());
    EXPECT_EQ(engine::find_objects_of_type<game::worm>().size(), 3u);
    // An index past the table throws nothing.
    inst->emit_array(5, 3);
    // About 3.3 seconds, room for two throws at the 1.6 second pace had the call started a burst.
    frames(200);
    EXPECT_EQ(engine::find_objects_of_type<game::worm>().size(), 3u);
}

TEST_F(WormInstancer, TheQuickBurstThrowsAWormEveryThirdOfASecond) {
    auto* inst = load_instancer();
    const float t0 = engine::clock::time();
    inst->start_routine(inst->emit(4));
    const std::vector<float> times = throw_times(t0, 2.0f);
    ASSERT_EQ(times.size(), 4u);
    // Gaps are compared rather than absolute times, so the test leaves open when the first worm
    // comes. Four worms span one second, and the window of two would also catch a fifth.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.333f, 1.5f / 60.0f);
}

}  // namespace
