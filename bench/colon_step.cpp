// The colon's physics step over the largest stage mesh (a 90-unit stage, the longest a stage
// runs), against a plain loop computing the same three sines per vertex. The step also writes
// the mesh and its bounds; it must allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "colon/colon.h"
#include "content/stages/stage_layout.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements themselves pair malloc with free; the compiler takes them for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t _n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(_n ? _n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* _p) noexcept { std::free(_p); }
void operator delete(void* _p, std::size_t) noexcept { std::free(_p); }

namespace {

std::shared_ptr<engine::mesh> largest_stage_mesh() {
    content::stages::stage_shape s;
    s.m_route = {{0, 0, 0}, {1, 0.5f, 15}, {4, 1, 30}, {6, 0, 45}, {4, -1, 60}, {1, 0, 75}, {0, 0.5f, 90}};
    s.m_radius = {{0, 2.0f}, {30, 2.5f}, {60, 1.8f}, {90, 2.2f}};
    for (float at = 5; at < 90; at += 7) s.m_folds.push_back({at, 0.4f, 0.6f});
    return content::stages::stage_colon(s).build_mesh();
}

void BM_colon_physics_step(benchmark::State& _state) {
    engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    engine::runtime rt;
    engine::scene& sc = rt.create_scene("bench");
    engine::game_object* go = engine::game_object::create("colon", &sc);
    auto* mr = go->add_component<engine::mesh_renderer>();
    mr->m_mesh = largest_stage_mesh();
    // The stage's material, with its water texture slot (the step scrolls its offset).
    mr->m_material = engine::resources::load<engine::material>("materials/colon_flesh");
    auto* c = go->add_component<game::colon>();
    c->m_elastic_curve = engine::curve::linear(0, 1, 1, 0);
    rt.step_frames(1);
    c->compute_grab_weights(c->m_input_vertices[c->m_input_vertices.size() / 2]);
    c->m_grab_vector = engine::vec3(0.3f, 0.4f, -0.2f);
    c->set_vertex_water(c->m_input_vertices[100], 2.0f);
    float t = 0.0f;
    const long before = g_allocations.load();
    for (auto _ : _state) {
        // Each step also counts down the drying timer; one in fifty dries the wall.
        // A step that is drawn: the vertices are written as the renderer asks for them.
        c->step_wall(t, 0.02f);
        c->displace_vertices();
        t += 0.02f;
        benchmark::DoNotOptimize(c->m_mesh_copy->positions.data());
    }
    const long allocations = g_allocations.load() - before;
    _state.counters["vertices"] = double(c->m_input_vertices.size());
    _state.counters["allocations"] = double(allocations);
    _state.SetItemsProcessed(int64_t(_state.iterations()) * int64_t(c->m_input_vertices.size()));
    if (allocations != 0) _state.SkipWithError("the colon's step allocated");
}
BENCHMARK(BM_colon_physics_step)->Unit(benchmark::kMicrosecond);

void BM_three_sines_loop(benchmark::State& _state) {
    const auto m = largest_stage_mesh();
    const std::vector<engine::vec3> in = m->positions;
    std::vector<engine::vec3> out(in.size());
    float t = 0.0f;
    for (auto _ : _state) {
        const float T = t * 1.25f;
        for (size_t i = 0; i < in.size(); ++i) {
            const engine::vec3& v = in[i];
            out[i] = {v.x + 0.056f * std::sin(1.5f * T + v.x), v.y + 0.04f * std::sin(1.75f * T + v.z),
                      v.z + 0.04f * std::sin(1.25f * T + v.y)};
        }
        t += 0.02f;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    _state.counters["vertices"] = double(in.size());
    _state.SetItemsProcessed(int64_t(_state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_three_sines_loop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
