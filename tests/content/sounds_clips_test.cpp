// The game's clips, made by code: every name the game and its scenes use exists, sounds, stays
// under full scale, loops without a click where it loops, starts and ends in silence where it
// does not, and comes out the same every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/sounds/signal_ops.h"
#include "content/sounds/sound_catalogue.h"
#include "engine/audio_clip.h"
#include "engine/resources.h"

namespace {

using content::sounds::clip_kind;

// The clip table's names, which the asset table loads from "sounds/".
const std::vector<std::string> c_table_names = {
    "servo_motor", "polyp_grab", "grab_metal_clink", "fatberg_grab", "colon_elastic_stretch",
    "colon_elastic_snap", "scan_result_beep", "cutter_drill_drilling", "cutter_flesh_impact_0",
    "cutter_flesh_impact_1", "cutter_flesh_impact_2", "cutter_fatberg_impact_0",
    "cutter_fatberg_impact_1", "cutter_fatberg_impact_2", "cutter_metal_impact_0", "laser_beam",
    "flusher_stream", "scanner_scan", "shell_explosion", "laser_blood_poof", "bloody_impact_splat",
    "baby_cry_7", "baby_cry_8", "baby_cry_9", "flesh_burn"};

// Clips the tools, the colon and the creatures play in a loop.
const std::vector<std::string> c_looping_names = {
    "servo_motor", "colon_elastic_stretch", "cutter_drill_drilling", "laser_beam", "flusher_stream",
    "scanner_scan", "baby_cry_7", "baby_cry_8", "baby_cry_9", "blood_fountain_spurt",
    "worm_squirm_0", "worm_squirm_1", "tubby_squirm", "clown_chewing", "clown_cry", "cream_spray"};

const std::vector<std::string> c_music_names = {
    "music_menu_theme", "music_consultation", "music_stage_ambience", "music_monster",
    "music_ending_good", "music_ending_bad"};

std::shared_ptr<engine::audio_clip> load(const std::string& name) {
    return engine::resources::load<engine::audio_clip>(std::string("sounds/") + name);
}

std::vector<float> channel(const engine::audio_clip& clip, int ch) {
    std::vector<float> out(size_t(clip.frame_count()));
    for (size_t i = 0; i < out.size(); ++i) out[i] = clip.samples[i * size_t(clip.channels) + size_t(ch)];
    return out;
}

TEST(SoundClips, EveryNameTheGameLoadsExists) {
    std::vector<std::string> names = c_table_names;
    names.insert(names.end(), c_looping_names.begin(), c_looping_names.end());
    names.insert(names.end(), c_music_names.begin(), c_music_names.end());
    for (const auto& n : names) {
        auto clip = load(n);
        ASSERT_NE(clip, nullptr) << n;
        EXPECT_EQ(clip->name, n);
        EXPECT_GT(clip->frame_count(), 0) << n;
    }
    EXPECT_EQ(load("no_such_clip"), nullptr);
}

TEST(SoundClips, EveryRecipeIsRegisteredUnderTheSoundsFolder) {
    const auto registered = engine::resources::list<engine::audio_clip>("sounds/");
    for (const auto& r : content::sounds::sound_catalogue())
        EXPECT_NE(std::find(registered.begin(), registered.end(), "sounds/" + r.m_name), registered.end())
            << r.m_name;
    // The catalogue says which clips loop; it must agree with what the game loops.
    for (const auto& n : c_looping_names) {
        const auto* r = content::sounds::find_sound(n);
        ASSERT_NE(r, nullptr) << n;
        EXPECT_EQ(r->m_kind, clip_kind::loop) << n;
    }
    for (const auto& n : c_music_names) {
        const auto* r = content::sounds::find_sound(n);
        ASSERT_NE(r, nullptr) << n;
        EXPECT_EQ(r->m_kind, clip_kind::music) << n;
    }
}

// Level, format and edges of every clip in one pass (each is made once and cached).
TEST(SoundClips, EveryClipSoundsStaysUnderFullScaleAndHasCleanEdges) {
    for (const auto& r : content::sounds::sound_catalogue()) {
        SCOPED_TRACE(r.m_name);
        auto clip = load(r.m_name);
        ASSERT_NE(clip, nullptr);
        if (r.m_kind == clip_kind::music) {
            // Longer than a minute, so the audio controller treats it as music; stereo.
            EXPECT_GT(clip->length(), 60.0f);
            EXPECT_EQ(clip->channels, 2);
        } else {
            // Effects are mono so they can be placed in 3D.
            EXPECT_EQ(clip->channels, 1);
            EXPECT_EQ(clip->frequency, 44100);
        }
        for (int ch = 0; ch < clip->channels; ++ch) {
            const auto s = channel(*clip, ch);
            ASSERT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
            const float top = content::sounds::peak(s);
            EXPECT_LT(top, 1.0f);
            EXPECT_LE(top, content::sounds::c_peak_ceiling + 1e-4f);
            // Not silent, and within 6 dB of the common loudness.
            const float loud = content::sounds::loudness(s, float(clip->frequency));
            EXPECT_GT(loud, content::sounds::c_target_loudness * 0.5f);
            EXPECT_LT(loud, content::sounds::c_target_loudness * 2.0f);
            if (r.m_kind == clip_kind::one_shot) {
                EXPECT_EQ(s.front(), 0.0f);
                EXPECT_NEAR(s.back(), 0.0f, 1e-6f);
            }
        }
    }
}

// A loop seam is continuous when the step from the last sample to the first is no bigger than
// the steps the clip takes anyway: no larger than the largest step inside it, and not an outlier
// against the typical step.
TEST(SoundClips, LoopsRunOnAcrossTheirSeam) {
    for (const auto& r : content::sounds::sound_catalogue()) {
        if (r.m_kind == clip_kind::one_shot) continue;
        SCOPED_TRACE(r.m_name);
        auto clip = load(r.m_name);
        ASSERT_NE(clip, nullptr);
        for (int ch = 0; ch < clip->channels; ++ch) {
            const auto s = channel(*clip, ch);
            double sum = 0.0;
            float largest = 0.0f;
            for (size_t i = 1; i < s.size(); ++i) {
                const float d = std::fabs(s[i] - s[i - 1]);
                sum += double(d) * d;
                largest = std::max(largest, d);
            }
            const float typical = float(std::sqrt(sum / double(s.size() - 1)));
            const float seam = std::fabs(s.front() - s.back());
            EXPECT_LE(seam, largest);
            EXPECT_LE(seam, 4.0f * typical + 1e-4f) << "typical step " << typical;
        }
    }
}

TEST(SoundClips, MakingAClipAgainGivesTheSameSamples) {
    for (const auto& r : content::sounds::sound_catalogue()) {
        SCOPED_TRACE(r.m_name);
        const auto a = r.m_make();
        const auto b = r.m_make();
        ASSERT_EQ(a->samples.size(), b->samples.size());
        EXPECT_TRUE(a->samples == b->samples);
        EXPECT_EQ(a->frequency, b->frequency);
    }
}

// A scene load starts its sounds on worker threads: what they make is what this thread makes.
TEST(SoundClips, ClipsMadeAheadOnWorkersAreTheClipsMadeHere) {
    engine::resources::clear_cache();
    for (const auto& r : content::sounds::sound_catalogue())
        engine::resources::prefetch<engine::audio_clip>(std::string("sounds/") + r.m_name);
    for (const auto& r : content::sounds::sound_catalogue()) {
        SCOPED_TRACE(r.m_name);
        const auto ahead = load(r.m_name);
        const auto here = r.m_make();
        ASSERT_NE(ahead, nullptr);
        EXPECT_EQ(ahead->name, here->name);
        EXPECT_EQ(ahead->channels, here->channels);
        EXPECT_EQ(ahead->frequency, here->frequency);
        EXPECT_TRUE(ahead->samples == here->samples);
    }
}

// Lengths the game reads: the door swings open over its creak's length (2 s), a louse's and
// the tubby's hit points come from their screams' lengths.
TEST(SoundClips, LengthsTheGameDependsOn) {
    EXPECT_NEAR(load("door_creak")->length(), 2.0f, 1.0f / 44100.0f);
    EXPECT_GT(load("louse_scream")->length(), 0.5f);
    EXPECT_GT(load("tubby_scream")->length(), 1.0f);
    for (const auto& n : c_music_names) EXPECT_GT(load(n)->length(), 60.0f) << n;
    // Effects stay well under the music threshold.
    for (const auto& r : content::sounds::sound_catalogue()) {
        if (r.m_kind != clip_kind::music) {
            EXPECT_LT(load(r.m_name)->length(), 10.0f) << r.m_name;
        }
    }
}

}  // namespace
