// Audio sources heard through the loopback output: what a scene plays is rendered into memory
// frame by frame and measured (frequency by zero crossings, level by RMS).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/scene.h"
#include "test_support.h"

namespace {

using engine::audio_clip;
using engine::audio_source;
using engine::vec3;

constexpr float c_two_pi = 6.28318530717958647692f;
constexpr int c_rate = engine::audio::c_loopback_rate;

// A mono sine clip; `_second_freq` > 0 makes its second half a different tone.
std::shared_ptr<audio_clip> sine_clip(float _freq, float _seconds, float _second_freq = 0.0f) {
    auto c = std::make_shared<audio_clip>();
    c->name = "test_sine";
    c->channels = 1;
    c->frequency = 44100;
    c->samples.resize(size_t(_seconds * 44100.0f));
    double phase = 0.0;
    for (size_t i = 0; i < c->samples.size(); ++i) {
        const bool second = _second_freq > 0.0f && i >= c->samples.size() / 2;
        c->samples[i] = 0.5f * float(std::sin(phase));
        phase += c_two_pi * double(second ? _second_freq : _freq) / 44100.0;
    }
    return c;
}

struct channels {
    std::vector<float> left, right;
};

// Frames `_from`..`_to` seconds of the loopback output, split into channels.
channels captured(float _from, float _to) {
    const auto& mix = engine::audio::loopback_output();
    channels out;
    const size_t a = size_t(_from * c_rate), b = std::min(mix.size() / 2, size_t(_to * c_rate));
    for (size_t i = a; i < b; ++i) {
        out.left.push_back(mix[2 * i]);
        out.right.push_back(mix[2 * i + 1]);
    }
    return out;
}

float rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
}

// Frequency from rising zero crossings.
float frequency(const std::vector<float>& s) {
    int first = -1, last = -1, count = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            if (first < 0) first = int(i);
            last = int(i);
            ++count;
        }
    }
    if (count < 2) return 0.0f;
    return float(count - 1) * float(c_rate) / float(last - first);
}

using audio_headless = test_support::headless_test;

class audio_loopback : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        rt().add_system(engine::audio::make_system(engine::audio::output_mode::loopback));
        ASSERT_EQ(engine::audio::current_mode(), engine::audio::output_mode::loopback);
    }
    audio_source* source_with(std::shared_ptr<audio_clip> _clip, const std::string& _name = "speaker") {
        auto* o = make(_name);
        auto* s = o->add_component<audio_source>();
        s->set_play_on_awake(false);
        s->set_clip(std::move(_clip));
        return s;
    }
};

TEST_F(audio_loopback, PitchChangesThePlayedFrequency) {
    struct row { float pitch, expected; };
    const row rows[] = {{1.0f, 440.0f}, {1.5f, 660.0f}, {0.5f, 220.0f}, {2.0f, 880.0f}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.pitch);
        engine::audio::clear_loopback_output();
        auto* s = source_with(sine_clip(440.0f, 1.0f));
        s->set_loop(true);
        s->set_pitch(r.pitch);
        s->play();
        frames(30);
        EXPECT_NEAR(frequency(captured(0.05f, 0.5f).left), r.expected, r.expected * 0.01f);
        s->object().set_active(false);
    }
}

TEST_F(audio_loopback, VolumeScalesTheLevelAndStopSilences) {
    auto* s = source_with(sine_clip(300.0f, 1.0f));
    s->set_loop(true);
    s->play();
    frames(30);
    const float full = rms(captured(0.1f, 0.5f).left);
    ASSERT_GT(full, 0.05f);
    s->set_volume(0.5f);
    frames(30);
    const float half = rms(captured(0.6f, 1.0f).left);
    EXPECT_NEAR(half / full, 0.5f, 0.02f);

    s->stop();
    EXPECT_FALSE(s->is_playing());
    EXPECT_EQ(s->time(), 0.0f);
    frames(30);
    EXPECT_LT(rms(captured(1.05f, 1.5f).left), 1e-4f);
}

TEST_F(audio_loopback, PauseHoldsTheTimeAndUnpauseResumes) {
    auto* s = source_with(sine_clip(300.0f, 2.0f));
    s->play();
    frames(30);
    const float at_pause = s->time();
    EXPECT_NEAR(at_pause, 0.5f, 1e-3f);
    s->pause();
    EXPECT_FALSE(s->is_playing());
    EXPECT_TRUE(s->is_paused());
    frames(30);
    EXPECT_EQ(s->time(), at_pause);
    EXPECT_LT(rms(captured(0.55f, 1.0f).left), 1e-4f);
    s->unpause();
    frames(30);
    EXPECT_TRUE(s->is_playing());
    EXPECT_NEAR(s->time(), 1.0f, 1e-3f);
    EXPECT_GT(rms(captured(1.05f, 1.5f).left), 0.05f);
}

TEST_F(audio_loopback, AClipWithoutLoopingEndsByItselfAndALoopGoesRound) {
    auto* once = source_with(sine_clip(300.0f, 0.5f), "once");
    auto* looped = source_with(sine_clip(500.0f, 0.25f), "looped");
    looped->set_loop(true);
    once->play();
    looped->play();
    frames(20);
    EXPECT_TRUE(once->is_playing());
    frames(20);
    EXPECT_FALSE(once->is_playing());
    EXPECT_EQ(once->time(), 0.0f);
    EXPECT_TRUE(looped->is_playing());
    // 40 frames of 1/60 s is 2/3 s: the 0.25 s loop is 1/6 s into its third round.
    EXPECT_NEAR(looped->time(), 40.0f / 60.0f - 0.5f, 1e-3f);
    // Only the loop is heard at the end.
    looped->set_volume(0.0f);
    frames(10);
    EXPECT_LT(rms(captured(0.75f, 0.8f).left), 1e-4f);
}

TEST_F(audio_loopback, SettingTheTimePlaysFromThere) {
    // First half 440 Hz, second half 880 Hz: starting at 0.6 s must sound the second.
    auto* s = source_with(sine_clip(440.0f, 1.0f, 880.0f));
    s->set_time(0.6f);
    s->play();
    frames(12);
    EXPECT_NEAR(frequency(captured(0.02f, 0.18f).left), 880.0f, 9.0f);
    EXPECT_NEAR(s->time(), 0.8f, 1e-3f);
    // Seeking while playing jumps at once.
    s->set_time(0.1f);
    frames(6);
    EXPECT_NEAR(frequency(captured(0.21f, 0.29f).left), 440.0f, 9.0f);
    // Out of range times stay inside the clip.
    s->set_time(5.0f);
    EXPECT_LT(s->time(), 1.0f);
    s->set_time(-1.0f);
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(audio_loopback, ThreeDSourcesPlayAtTheirPositionForTheListener) {
    auto* ear = make("3d_camera");
    ear->add_component<engine::audio_listener>();
    auto* s = source_with(sine_clip(300.0f, 1.0f));
    s->set_loop(true);
    s->set_spatial_blend(1.0f);
    s->get_transform().set_position({5, 0, 0});
    s->play();
    frames(12);
    auto c = captured(0.05f, 0.2f);
    EXPECT_GT(rms(c.right), 2.0f * rms(c.left));

    // The listener turns round: the source is now on its left.
    ear->get_transform().set_euler_angles({0, 180, 0});
    frames(12);
    c = captured(0.25f, 0.4f);
    EXPECT_GT(rms(c.left), 2.0f * rms(c.right));

    // Straight ahead, the level falls linearly from 1 unit to the hearing distance...
    ear->get_transform().set_euler_angles({0, 0, 0});
    s->set_max_distance(11.0f);
    s->get_transform().set_position({0, 0, 1});
    frames(12);
    const float near_level = rms(captured(0.45f, 0.6f).left);
    s->get_transform().set_position({0, 0, 6});
    frames(12);
    const float mid_level = rms(captured(0.65f, 0.8f).left);
    EXPECT_NEAR(mid_level / near_level, 0.5f, 0.03f);
    // ...and beyond it nothing is heard, though the source plays on.
    s->get_transform().set_position({0, 0, 12});
    frames(12);
    EXPECT_LT(rms(captured(0.85f, 1.0f).left), 1e-4f);
    EXPECT_TRUE(s->is_playing());
}

TEST_F(audio_loopback, DopplerShiftsAnApproachingSourceUnlessItsLevelIsZero) {
    make("3d_camera")->add_component<engine::audio_listener>();
    auto* s = source_with(sine_clip(440.0f, 1.0f));
    s->set_loop(true);
    s->set_spatial_blend(1.0f);
    s->set_max_distance(1000.0f);
    s->get_transform().set_position({0, 0, 100});
    s->play();
    // Approaching at a tenth of the speed of sound: 440 × 343 / (343 − 34.3) ≈ 489 Hz.
    const float speed = 34.3f;
    for (int i = 0; i < 30; ++i) {
        s->get_transform().set_position(s->get_transform().position() - vec3(0, 0, speed / 60.0f));
        frames(1);
    }
    EXPECT_NEAR(frequency(captured(0.1f, 0.5f).left), 488.9f, 5.0f);
    s->set_doppler_level(0.0f);
    for (int i = 0; i < 30; ++i) {
        s->get_transform().set_position(s->get_transform().position() - vec3(0, 0, speed / 60.0f));
        frames(1);
    }
    EXPECT_NEAR(frequency(captured(0.6f, 1.0f).left), 440.0f, 5.0f);
}

TEST_F(audio_loopback, ASceneSourcePlaysOnAwakeWithItsClipFromTheResources) {
    load_json("audio_scene", R"({ "objects": [
        { "name": "beeper", "components": [
          { "type": "audio_source", "clip": "sounds/scan_result_beep", "volume": 0.8, "loop": true } ] } ] })");
    auto* o = rt().find_object("/beeper");
    ASSERT_NE(o, nullptr);
    auto* s = o->get_component<audio_source>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_EQ(s->clip()->name, "scan_result_beep");
    EXPECT_FLOAT_EQ(s->volume(), 0.8f);
    EXPECT_TRUE(s->is_playing());
    frames(20);
    EXPECT_GT(rms(captured(0.0f, 0.3f).left), 0.01f);
    // A scene dump names the clip by its resource path.
    EXPECT_NE(rt().dump_scenes().dump().find("\"clip\":\"sounds/scan_result_beep\""), std::string::npos);
    // Deactivating the object stops it.
    o->set_active(false);
    EXPECT_FALSE(s->is_playing());
}

// Voices run out: the least important source gives way; one that finds no voice goes on in
// game time, silently, and is heard again when a voice is free.
TEST_F(audio_headless, AudioPriorityDecidesWhoIsHeardWhenVoicesRunOut) {
    rt().add_system(engine::audio::make_system(engine::audio::output_mode::silent));
    auto clip = sine_clip(200.0f, 2.0f);
    std::vector<audio_source*> crowd;
    for (int i = 0; i < 64; ++i) {
        auto* s = make("crowd")->add_component<audio_source>();
        s->set_clip(clip);
        s->play();
        crowd.push_back(s);
    }
    frames(1);
    for (auto* s : crowd) ASSERT_GE(s->voice(), 0);
    auto* lesser = make("lesser")->add_component<audio_source>();
    lesser->set_priority(200);
    lesser->set_clip(clip);
    lesser->play();
    auto* vip = make("vip")->add_component<audio_source>();
    vip->set_priority(0);
    vip->set_clip(clip);
    vip->play();
    frames(1);
    EXPECT_GE(vip->voice(), 0);
    EXPECT_EQ(lesser->voice(), -1);
    EXPECT_TRUE(lesser->is_playing());
    frames(5);
    EXPECT_NEAR(lesser->time(), 6.0f / 60.0f, 1e-4f);
    // One of the crowd lost its voice to the vip.
    audio_source* bumped = nullptr;
    for (auto* s : crowd)
        if (s->voice() < 0) {
            EXPECT_EQ(bumped, nullptr);
            bumped = s;
        }
    ASSERT_NE(bumped, nullptr);
    // A freed voice goes to the more important of those waiting, then the next to the other.
    crowd[bumped == crowd[0] ? 1 : 0]->stop();
    frames(1);
    EXPECT_GE(bumped->voice(), 0);
    EXPECT_EQ(lesser->voice(), -1);
    crowd[bumped == crowd[2] ? 3 : 2]->stop();
    frames(1);
    EXPECT_GE(lesser->voice(), 0);
}

// A bare runtime without any audio system still keeps every source's time.
TEST_F(audio_headless, AudioSourcesKeepTimeWithoutAnAudioSystem) {
    EXPECT_EQ(engine::audio::current_mode(), engine::audio::output_mode::silent);
    auto* s = make("speaker")->add_component<audio_source>();
    s->set_clip(sine_clip(200.0f, 1.0f));
    s->play();
    frames(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    frames(40);
    EXPECT_FALSE(s->is_playing());
}

}  // namespace
