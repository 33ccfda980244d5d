// The synthesis toolkit the clips are made with: seams, reverb folding, levelling, edges.
#include <gtest/gtest.h>

#include <cmath>

#include "content/sounds/gestures.h"
#include "content/sounds/signal_ops.h"
#include "content/sounds/synth.h"

namespace {

using namespace content::sounds;
constexpr float c_rate = 44100.0f;

float largest_step(const buffer& b) {
    float m = 0.0f;
    for (size_t i = 1; i < b.size(); ++i) m = std::max(m, std::fabs(b[i] - b[i - 1]));
    return m;
}

buffer tone(float freq, float seconds) {
    buffer b = silence(seconds, c_rate);
    for (size_t i = 0; i < b.size(); ++i) b[i] = 0.5f * std::sin(c_two_pi * freq * float(i) / c_rate);
    return b;
}

TEST(SoundToolkit, CloseLoopJoinsAToneThatDoesNotFitItsLength) {
    // 440.25 Hz does not complete whole cycles in a second: cut raw, the seam jumps.
    buffer raw = tone(440.25f, 1.0f);
    const float raw_seam = std::fabs(raw.front() - raw.back());
    ASSERT_GT(raw_seam, 2.0f * largest_step(raw));

    buffer looped = tone(440.25f, 1.1f);
    close_loop(looped, c_rate, 0.1f);
    EXPECT_EQ(looped.size(), size_t(c_rate));
    EXPECT_LE(std::fabs(looped.front() - looped.back()), largest_step(looped));
}

TEST(SoundToolkit, CircularReverbGivesTheSteadyStateOfTheRepeatedLoop) {
    // A loop of clicks; its circular reverb must equal what a long run of the loop settles to.
    const size_t n = size_t(0.5f * c_rate);
    buffer loop_in(n, 0.0f);
    for (size_t k = 0; k < 5; ++k) loop_in[k * n / 5 + 7] = 0.8f;
    const reverb_settings room{0.6f, 0.4f, 0.5f, 0.0f};

    buffer circular = loop_in;
    add_reverb(circular, c_rate, room, true);

    buffer repeated;
    for (int k = 0; k < 8; ++k) repeated.insert(repeated.end(), loop_in.begin(), loop_in.end());
    add_reverb(repeated, c_rate, room, false);
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i) worst = std::max(worst, double(std::fabs(repeated[7 * n + i] - circular[i])));
    EXPECT_LT(worst, 1e-3);
    // And the tail really is there: the reverb added energy between the clicks.
    double added = 0.0;
    for (size_t i = 0; i < n; ++i) added += std::fabs(circular[i] - loop_in[i]);
    EXPECT_GT(added, 1.0);
}

TEST(SoundToolkit, StereoLoopReverbKeepsTheSeamClosed) {
    const float rate = 16000.0f;
    const size_t n = size_t(3.0f * rate);
    buffer left(n, 0.0f), right(n, 0.0f);
    // A tone of whole cycles (seamless by itself) plus a click just before the end, whose tail
    // must come round to the start.
    for (size_t i = 0; i < n; ++i) left[i] = right[i] = 0.3f * sine(float(i) * 200.0f / rate);
    left[n - 50] += 0.9f;
    add_reverb_stereo_loop(left, right, rate, {0.8f, 0.3f, 0.6f, 0.0f});
    for (const buffer* b : {&left, &right}) {
        EXPECT_LE(std::fabs(b->front() - b->back()), largest_step(*b));
    }
    // The click's tail is heard at the start in both channels.
    buffer plain(n, 0.0f);
    for (size_t i = 0; i < n; ++i) plain[i] = 0.3f * sine(float(i) * 200.0f / rate);
    float diff_l = 0.0f, diff_r = 0.0f;
    for (size_t i = 0; i < size_t(0.2f * rate); ++i) {
        diff_l = std::max(diff_l, std::fabs(left[i] - plain[i]));
        diff_r = std::max(diff_r, std::fabs(right[i] - plain[i]));
    }
    EXPECT_GT(diff_l, 1e-3f);
    EXPECT_GT(diff_r, 1e-3f);
}

TEST(SoundToolkit, LevellingReachesTheCommonLoudnessButNeverThePeakCeiling) {
    buffer quiet = tone(300.0f, 1.0f);
    scale(quiet, 0.01f);
    level(quiet, c_rate);
    EXPECT_NEAR(loudness(quiet, c_rate), c_target_loudness, 0.01f);
    EXPECT_LE(peak(quiet), c_peak_ceiling);

    // A lone click cannot reach the loudness without passing the ceiling: the ceiling wins.
    buffer click = silence(1.0f, c_rate);
    click[1000] = 0.1f;
    level(click, c_rate);
    EXPECT_NEAR(peak(click), c_peak_ceiling, 1e-6f);
}

TEST(SoundToolkit, FadedEdgesStartAndEndInSilence) {
    buffer b = tone(1000.0f, 0.2f);
    for (float& s : b) s += 0.3f;  // an offset, so the ends are far from zero before the fade
    fade_edges(b, c_rate, 0.001f, 0.01f);
    EXPECT_EQ(b.front(), 0.0f);
    EXPECT_EQ(b.back(), 0.0f);
    EXPECT_LT(std::fabs(b[1]), 0.05f);
}

TEST(SoundToolkit, OscillatorsOnWholeCyclesComeBackToTheirStart) {
    const float seconds = 64.0f, rate = 16000.0f;
    const float f = loop_frequency(73.42f, seconds);
    EXPECT_NEAR(f * seconds, std::round(f * seconds), 1e-3f);
    rotor osc(f, rate, 0.25f);
    const float first = osc.next();
    float last = 0.0f;
    const size_t n = size_t(seconds * rate);
    for (size_t i = 1; i <= n; ++i) last = osc.next();
    // Sample n is one whole period on: back at the first value, level kept.
    EXPECT_NEAR(last, first, 1e-4f);
    EXPECT_NEAR(first, 1.0f, 1e-6f);
}

TEST(SoundToolkit, SineTableAgreesWithTheLibrary) {
    float worst = 0.0f;
    for (int i = -2000; i < 2000; ++i) {
        const float p = float(i) * 0.00173f;
        worst = std::max(worst, std::fabs(sine(p) - float(std::sin(double(c_two_pi) * double(p)))));
    }
    EXPECT_LT(worst, 2e-6f);
}

TEST(SoundToolkit, NoiseIsSeededAndInRange) {
    rng a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.next01();
        EXPECT_EQ(x, b.next01());
        differs |= x != c.next01();
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 1.0f);
        const int k = a.index(3);
        b.index(3);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 3);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
