// Time of one rendered frame offscreen at 854x480, with the frame read back to memory as a
// screenshot would: the renderer's sandbox (a 1,280-triangle tube of wet flesh, a spot light,
// particles, a laser line, dither, a UI canvas with Chinese and English text) and the probe's
// sandbox colon.
#include <benchmark/benchmark.h>

#include "engine/render.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "engine/ui.h"
#include "engine/window.h"

namespace {

void frame_with_read_back(benchmark::State& state, const char* scene_name) {
    engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    engine::runtime rt;
    engine::window::config cfg;
    cfg.m_mode = engine::window::mode::offscreen;
    cfg.m_width = 854;
    cfg.m_height = 480;
    std::string error;
    auto platform = engine::window::create_platform(cfg, &error);
    if (!platform) {
        state.SkipWithError(error.c_str());
        return;
    }
    rt.add_system(std::move(platform));
    auto renderer = engine::render::create_gl_renderer();
    if (!renderer) {
        state.SkipWithError("no OpenGL 3.3 renderer");
        return;
    }
    rt.add_system(std::move(renderer));
    rt.add_system(engine::ui::create_ui_system());
    if (!rt.load_scene_now(scene_name)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // Warm up: uploads, glyphs, shader compilation in the driver.
    rt.step_frames(5);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) {
        rt.step_frames(1);
        engine::render::read_frame(pixels, w, h);
        benchmark::DoNotOptimize(pixels.data());
    }
    auto stats = engine::render::last_frame_stats();
    state.counters["triangles"] = double(stats.triangles);
    state.counters["draw_calls"] = double(stats.draw_calls);
    state.counters["width"] = w;
    state.counters["height"] = h;
}

// The renderer's own scene: tube, polyps, particles, laser, dither, two text labels.
void BM_render_sandbox_frame_854x480(benchmark::State& state) { frame_with_read_back(state, "sandbox_render_scene"); }
BENCHMARK(BM_render_sandbox_frame_854x480)->Unit(benchmark::kMillisecond);

// The probe's sandbox colon (drawing only: no physics system is added here).
void BM_sandbox_scene_frame_854x480(benchmark::State& state) { frame_with_read_back(state, "sandbox_scene"); }
BENCHMARK(BM_sandbox_scene_frame_854x480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
