// Cost of one headless frame with N components that each have every per-frame callback: the
// walks over the sorted component list (starts, fixed updates, updates, late updates), which
// go over the kept list in place.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace {

class ticker : public engine::component {
public:
    int m_ticks = 0;
    void update() override { ++m_ticks; }
    void fixed_update() override { ++m_ticks; }
    void late_update() override { ++m_ticks; }
};
engine::component_registrar<ticker> s_ticker_reg{"bench_ticker", 0};

void frame_with_components(benchmark::State& state) {
    engine::runtime rt;
    engine::scene& sc = rt.create_scene("bench");
    for (int i = 0; i < int(state.range(0)); ++i)
        engine::game_object::create("t" + std::to_string(i), &sc)->add_component<ticker>();
    rt.step_frame(1.0f / 60.0f);
    for (auto _ : state) rt.step_frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(frame_with_components)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
