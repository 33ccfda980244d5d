// Cost of sampling N worm players (12 joints and 12 squeezed meshes each) per frame, with a
// quarter of them in the middle of a cross-fade, as a stage full of worms would have them.
#include <benchmark/benchmark.h>

#include <string>

#include "content/creatures/worm_model.h"
#include "engine/animation.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace {

void sample_players(benchmark::State& state) {
    const int players = int(state.range(0));
    engine::runtime rt;
    engine::scene& sc = rt.create_scene("bench");
    std::vector<engine::animation*> anims;
    for (int i = 0; i < players; ++i) {
        engine::game_object* w = game::worm_model::build("worm_" + std::to_string(i), &sc);
        auto* a = w->get_component<engine::animation>();
        a->play(i % 2 ? "worm_anim_idle" : "worm_anim_idle2");
        for (size_t s = 0; s < a->state_count(); ++s) a->state_at(s).set_speed(engine::random::range(0.8f, 1.0f));
        anims.push_back(a);
    }
    double now = 0.0;
    engine::animation_system::animate_all(now);  // binds every player
    const double dt = 1.0 / 60.0;
    int frame = 0;
    for (auto _ : state) {
        // Every 30 frames a quarter of the worms starts a long cross-fade to their other clip.
        if (frame % 30 == 0)
            for (int i = frame / 30 % 4; i < players; i += 4)
                anims[size_t(i)]->cross_fade(anims[size_t(i)]->is_playing("worm_anim_idle") ? "worm_anim_idle2"
                                                                                         : "worm_anim_idle",
                                             1.0f);
        now += dt;
        engine::animation_system::animate_all(now);
        ++frame;
    }
    state.counters["players"] = players;
    state.counters["per_player"] = benchmark::Counter(double(players) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(sample_players)->Arg(1)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
