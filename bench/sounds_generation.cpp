// How long the game's sounds take to make: every effect, every music track, and all of them,
// each generated from scratch (not from the resource cache).
#include <benchmark/benchmark.h>

#include "content/sounds/sound_catalogue.h"

namespace {

using content::sounds::clip_kind;

// The two flags pick which kinds are made; whatever is not music counts as an effect. Clips are
// made one after another inside the timed loop, so an iteration is one whole pass over the
// catalogue.
void make_all(benchmark::State& state, bool effects, bool music) {
    size_t frames = 0;
    for (auto _ : state) {
        for (const auto& r : content::sounds::sound_catalogue()) {
            const bool is_music = r.m_kind == clip_kind::music;
            if ((is_music && !music) || (!is_music && !effects)) continue;
            auto clip = r.m_make();
            frames += size_t(clip->frame_count());
            benchmark::DoNotOptimize(clip->samples.data());
        }
    }
    // The sum runs over all iterations and is divided by their number here: 5 passes of 1,000
    // frames add up to 5,000 and report 1,000.
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

void every_sound_effect(benchmark::State& state) { make_all(state, true, false); }
void every_music_track(benchmark::State& state) { make_all(state, false, true); }
void every_clip(benchmark::State& state) { make_all(state, true, true); }

// The recipe is looked up once, before timing, so only the making is measured. The name has to be
// one that find_sound knows, as the result is used directly.
void one_clip(benchmark::State& state, const char* name) {
    const auto* recipe = content::sounds::find_sound(name);
    for (auto _ : state) benchmark::DoNotOptimize(recipe->m_make()->samples.data());
}

}  // namespace

BENCHMARK(every_sound_effect)->Unit(benchmark::kMillisecond);
BENCHMARK(every_music_track)->Unit(benchmark::kMillisecond);
BENCHMARK(every_clip)->Unit(benchmark::kMillisecond);
// The second argument only labels the report line (one_clip/cutter_drill_drilling); the string
// after it is what find_sound gets.
BENCHMARK_CAPTURE(one_clip, cutter_drill_drilling, "cutter_drill_drilling")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_clip, clown_death, "clown_death")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_clip, music_menu_theme, "music_menu_theme")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_clip, music_stage_ambience, "music_stage_ambience")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
