// How long the procedural models take to make: all of them (what a first load of every thing
// costs) and the heaviest few one by one.
#include <benchmark/benchmark.h>

#include "content/models/model_catalogue.h"

namespace {

void make_every_model(benchmark::State& state) {
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (const auto& e : content::models::catalogue()) triangles += content::models::make_model(e.name)->triangle_count();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["models"] = static_cast<double>(content::models::catalogue().size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(make_every_model)->Unit(benchmark::kMillisecond);

void make_one_model(benchmark::State& state, const char* name) {
    for (auto _ : state) benchmark::DoNotOptimize(content::models::make_model(name));
}
BENCHMARK_CAPTURE(make_one_model, polyp, "polyp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(make_one_model, fatberg, "fatberg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(make_one_model, funny, "funny")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
