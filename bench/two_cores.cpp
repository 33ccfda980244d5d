// The game's speed on a small machine, in one run: run it pinned to two cores with llvmpipe
// given two threads (bench/README.md says how) and the figures sit side by side.
// - the sandbox rendered offscreen at 1280x720 and 854x480, against a reference: a bare GL pass
//   drawing the same triangles once with a trivial shader (both read the frame back, which waits
//   for llvmpipe to finish it);
// - headless frames of the sandbox colon with 0, 100 and 500 kinematic or loose things;
// - every stage's headless frame, and the heaviest's rendered frame at 854x480 and its load;
// - start-up: the game started offscreen and headless until its first frame is done.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "reference/one_pass.h"
#include "content/colon_test_tube.h"
#include "core/thing_type.h"
#include "engine/files.h"
#include "engine/physics.h"
#include "engine/prefab.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "engine/ui.h"
#include "engine/window.h"

extern char** environ;

namespace {

constexpr float c_frame = 1.0f / 60.0f;

// CPU seconds used so far by every thread of the process (the main thread and llvmpipe's): the
// work a frame costs, which a busy machine does not inflate the way it inflates waiting.
double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The thing templates that start kinematic (fixed to the wall) or loose.
std::vector<std::string> thing_templates(bool _loose) {
    namespace col = game::thing_kind_columns;
    std::vector<std::string> out;
    for (const game::thing_kind& k : game::c_thing_kinds)
        if (k.m_template.m_exists && k.has(col::loose) == _loose) out.push_back("things/" + std::string(k.m_name));
    return out;
}

// `_count` things spread through the sandbox colon, rings of six across its lower half every
// half unit along it (kinematic ones as if fixed there, loose ones fall to the floor), cycling
// through the templates of their kind.
void place_things(int _count, bool _loose) {
    const auto names = thing_templates(_loose);
    for (int i = 0; i < _count; ++i) {
        const auto pf = engine::prefab::load(names[size_t(i) % names.size()]);
        if (!pf) continue;
        const float s = 2.0f + 0.5f * float(i / 6) * 88.0f / float(std::max(_count / 6, 88));
        const content::colon_test_path_point at = content::colon_test_path(s);
        const engine::vec3 side = glm::normalize(glm::cross(at.up, at.forward));
        const float a = glm::radians(-150.0f + 24.0f * float(i % 6));
        const engine::vec3 off = 1.3f * (std::cos(a) * side + std::sin(a) * at.up);
        engine::instantiate(*pf, at.position + off, engine::quat(1, 0, 0, 0));
    }
}

void headless_sandbox_frame(benchmark::State& _state, bool _loose) {
    engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    auto rt = std::make_unique<engine::runtime>(engine::runtime_config{});
    if (!rt->load_scene_now("sandbox_scene")) {
        _state.SkipWithError("the sandbox did not load");
        return;
    }
    place_things(int(_state.range(0)), _loose);
    // Six simulated seconds: loose things fall and settle, as they would have by the time a
    // player meets them (a body still for two seconds falls asleep).
    for (int i = 0; i < 360; ++i) rt->step_frame(c_frame);
    for (auto _ : _state) rt->step_frame(c_frame);
    const auto stats = engine::physics::stats();
    _state.counters["bodies"] = double(stats.bodies);
    int sleeping = 0;
    rt->for_each_active_object([&](engine::game_object& o) {
        if (auto* rb = o.get_component<engine::rigidbody>(); rb && rb->is_sleeping()) ++sleeping;
        return true;
    });
    _state.counters["sleeping"] = double(sleeping);
    rt.reset();
}
void BM_headless_kinematic_things(benchmark::State& _state) { headless_sandbox_frame(_state, false); }
void BM_headless_loose_things(benchmark::State& _state) { headless_sandbox_frame(_state, true); }
BENCHMARK(BM_headless_kinematic_things)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_headless_loose_things)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// ---- rendering --------------------------------------------------------------------------------

struct offscreen_run {
    std::unique_ptr<engine::runtime> rt;
    std::string error;
    offscreen_run(int _w, int _h, bool _renderer) {
        engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
        rt = std::make_unique<engine::runtime>(engine::runtime_config{});
        engine::window::config cfg;
        cfg.m_mode = engine::window::mode::offscreen;
        cfg.m_width = _w;
        cfg.m_height = _h;
        cfg.m_size_locked = true;
        auto platform = engine::window::create_platform(cfg, &error);
        if (!platform) return;
        rt->add_system(std::move(platform));
        if (_renderer) {
            auto renderer = engine::render::create_gl_renderer();
            if (!renderer) {
                error = "no OpenGL 3.3 renderer";
                return;
            }
            rt->add_system(std::move(renderer));
        }
        rt->add_system(engine::ui::create_ui_system());
    }
};

// Times whole frames with the picture read back, and counts what the last one drew and the CPU
// time of every thread (the game's and the driver's) per frame.
void time_rendered_frames(benchmark::State& _state, engine::runtime& _rt) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    const double cpu0 = process_cpu_seconds();
    for (auto _ : _state) {
        _rt.step_frame(c_frame);
        engine::render::read_frame(pixels, w, h);
        benchmark::DoNotOptimize(pixels.data());
    }
    _state.counters["all_threads_cpu_ms"] = (process_cpu_seconds() - cpu0) * 1e3 / double(_state.iterations());
    const auto stats = engine::render::last_frame_stats();
    _state.counters["triangles"] = double(stats.triangles);
    _state.counters["draw_calls"] = double(stats.draw_calls);
}

void BM_sandbox_offscreen(benchmark::State& _state) {
    offscreen_run run(int(_state.range(0)), int(_state.range(1)), true);
    if (!run.error.empty()) return _state.SkipWithError(run.error.c_str());
    if (!run.rt->load_scene_now("sandbox_scene")) return _state.SkipWithError("the sandbox did not load");
    // Past the first frames' uploads, glyphs and shader compilation in the driver.
    for (int i = 0; i < 10; ++i) run.rt->step_frame(c_frame);
    time_rendered_frames(_state, *run.rt);
}
BENCHMARK(BM_sandbox_offscreen)->Args({1280, 720})->Args({854, 480})->Unit(benchmark::kMillisecond);

// The reference: what the sandbox's 3D camera sees, as world-space triangles, drawn in one pass
// at the window's size with a shader that only transforms and paints one colour.
void BM_reference_one_pass(benchmark::State& _state) {
    const int w = int(_state.range(0)), h = int(_state.range(1));
    offscreen_run run(w, h, false);
    if (!run.error.empty()) return _state.SkipWithError(run.error.c_str());
    if (!run.rt->load_scene_now("sandbox_scene")) return _state.SkipWithError("the sandbox did not load");
    for (int i = 0; i < 10; ++i) run.rt->step_frame(c_frame);
    std::vector<engine::vec3> triangles;
    engine::camera* cam = nullptr;
    run.rt->for_each_active_object([&](engine::game_object& o) {
        if (auto* c = o.get_component<engine::camera>(); c && !c->m_orthographic) cam = c;
        for (auto* r : o.get_components<engine::mesh_renderer>()) {
            if (!r->enabled() || !r->m_visible || !r->m_mesh) continue;
            const engine::mat4& m = r->get_transform().local_to_world();
            const engine::mesh& me = *r->m_mesh;
            for (uint32_t i : me.indices)
                if (i < me.positions.size()) triangles.push_back(engine::vec3(m * engine::vec4(me.positions[i], 1.0f)));
        }
        return true;
    });
    if (!cam) return _state.SkipWithError("the sandbox has no 3D camera");
    one_pass_reference reference(triangles, cam->projection_matrix() * cam->view_matrix(), w, h);
    std::vector<uint8_t> pixels;
    const double cpu0 = process_cpu_seconds();
    for (auto _ : _state) {
        reference.frame(pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    _state.counters["all_threads_cpu_ms"] = (process_cpu_seconds() - cpu0) * 1e3 / double(_state.iterations());
    _state.counters["triangles"] = double(triangles.size() / 3);
}
BENCHMARK(BM_reference_one_pass)->Args({1280, 720})->Args({854, 480})->Unit(benchmark::kMillisecond);

// ---- the stages ---------------------------------------------------------------------------------

// The level sequence's step of each stage (persistence/help_lib_level.cpp).
struct stage_step {
    const char* name;
    int seq;
};
constexpr stage_step c_stages[] = {{"level_1_1", 2},  {"level_1_2", 3},  {"level_1_3", 4},  {"level_2_1", 7},
                                   {"level_2_2", 8},  {"level_2_3", 9},  {"level_3_1", 12}, {"level_3_2", 13},
                                   {"level_3_3", 14}, {"level_4_1", 17}, {"level_4_2", 18}, {"level_4_3", 19},
                                   {"level_5_1", 22}, {"level_5_2", 23}, {"level_5_3", 24}};

// A data folder whose progress stands at the stage's step, as a player arriving there has, with
// the options of a player playing in an 854x480 window: the stage sizes its 3D view from them
// (480 lines high at the window's shape). Without them it takes the display's, and the offscreen
// display is 4:3: a 640x480 view stretched over the 854x480 window, a quarter fewer pixels than
// a player gets.
std::string stage_data_folder(int _seq) {
    const std::string dir = "/tmp/peristalsis_bench_stage_" + std::to_string(_seq) + "_window_854x480";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/options.json") << "{\"look_sensitivity\": 10, \"invert_x\": 0, \"invert_y\": 0, \"dithering\": 1, "
                                            "\"windowed\": 1, \"window_width\": 854, \"window_height\": 480, \"vsync\": 1, "
                                            "\"music_volume\": 10, \"sound_volume\": 10, \"language\": 0}\n";
    std::string sa;
    for (int i = 0; i < 45; ++i) sa += i ? ",0" : "0";
    std::ofstream(dir + "/pdata.colon") << "{\"seq\": " << _seq
                                        << ", \"prog0\": [0, 0], \"prog1\": [0, 0], \"prog2\": [0, 0], \"prog3\": [0, 0], "
                                           "\"prog4\": [0, 0], \"wh\": [0, 0, 0, 0, 0], \"sa\": ["
                                        << sa << "]}\n";
    return dir;
}

bool stage_loaded(const engine::runtime& _rt, const std::string& _scene) {
    for (int i = 0; i < _rt.scene_count(); ++i)
        if (_rt.get_scene_at(i).name() == _scene) return true;
    return false;
}

// Loads the stage through the base scene; false when it never arrives.
bool load_stage(engine::runtime& _rt, const stage_step& _s) {
    engine::files::set_data_folder(stage_data_folder(_s.seq));
    if (!_rt.load_scene_now("level_base_scene")) return false;
    const std::string scene = std::string(_s.name) + "_scene";
    for (int i = 0; i < 10 && !stage_loaded(_rt, scene); ++i) _rt.step_frame(c_frame);
    return stage_loaded(_rt, scene);
}

void BM_stage_headless_frame(benchmark::State& _state) {
    const stage_step& s = c_stages[_state.range(0)];
    engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    auto rt = std::make_unique<engine::runtime>(engine::runtime_config{});
    if (!load_stage(*rt, s)) return _state.SkipWithError("the stage is not on this build");
    _state.SetLabel(s.name);
    for (int i = 0; i < 120; ++i) rt->step_frame(c_frame);
    for (auto _ : _state) rt->step_frame(c_frame);
    _state.counters["bodies"] = double(engine::physics::stats().bodies);
    rt.reset();
}

void BM_stage_offscreen_frame_854x480(benchmark::State& _state) {
    const stage_step& s = c_stages[_state.range(0)];
    offscreen_run run(854, 480, true);
    if (!run.error.empty()) return _state.SkipWithError(run.error.c_str());
    if (!load_stage(*run.rt, s)) return _state.SkipWithError("the stage is not on this build");
    _state.SetLabel(s.name);
    for (int i = 0; i < 120; ++i) run.rt->step_frame(c_frame);
    time_rendered_frames(_state, *run.rt);
}

// From asking for the base scene to the stage's scene being there, offscreen (models, meshes,
// templates and the first uploads included).
void BM_stage_load(benchmark::State& _state) {
    const stage_step& s = c_stages[_state.range(0)];
    _state.SetLabel(s.name);
    for (auto _ : _state) {
        offscreen_run run(854, 480, true);
        if (!run.error.empty()) return _state.SkipWithError(run.error.c_str());
        engine::resources::clear_cache();
        const auto t0 = std::chrono::steady_clock::now();
        if (!load_stage(*run.rt, s)) return _state.SkipWithError("the stage is not on this build");
        run.rt->step_frame(c_frame);
        _state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// The same load again in the same run, as when a player comes back to the stage or goes on to
// one that shares its sounds: the sounds and the stage's mesh are made already, so what is
// left is building the scenes, starting them, the colliders and the first frame's uploads.
void BM_stage_load_again(benchmark::State& _state) {
    const stage_step& s = c_stages[_state.range(0)];
    _state.SetLabel(s.name);
    offscreen_run run(854, 480, true);
    if (!run.error.empty()) return _state.SkipWithError(run.error.c_str());
    if (!load_stage(*run.rt, s)) return _state.SkipWithError("the stage is not on this build");
    run.rt->step_frame(c_frame);
    for (auto _ : _state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!load_stage(*run.rt, s)) return _state.SkipWithError("the stage did not load again");
        run.rt->step_frame(c_frame);
        _state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// Every stage's headless frame (to find the heaviest); the heaviest rendered and loaded.
void every_stage(benchmark::internal::Benchmark* _b) {
    for (int i = 0; i < int(std::size(c_stages)); ++i) _b->Arg(i);
}
BENCHMARK(BM_stage_headless_frame)->Apply(every_stage)->Unit(benchmark::kMicrosecond);
// The heaviest stage's headless frame on the build measured at the time of writing (bench/README.md).
constexpr int c_heaviest = 7;  // level_3_2
BENCHMARK(BM_stage_offscreen_frame_854x480)->Arg(c_heaviest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stage_load)->Arg(c_heaviest)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stage_load_again)->Arg(c_heaviest)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- start-up ---------------------------------------------------------------------------------

// The game's own executable, started as a player starts it, until its first frame is done and
// it has quit.
void start_game(benchmark::State& _state, std::vector<std::string> _args) {
    std::vector<std::string> args{PERISTALSIS_GAME_EXE};
    args.insert(args.end(), _args.begin(), _args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : _state) {
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
            _state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        _state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            _state.SkipWithError("the game failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}
void BM_start_offscreen_to_first_frame(benchmark::State& _state) {
    start_game(_state, {"--offscreen", "--frames", "1", "--data-dir", "/tmp/peristalsis_bench_data"});
}
void BM_start_headless_to_first_frame(benchmark::State& _state) {
    start_game(_state, {"--headless", "--frames", "1", "--data-dir", "/tmp/peristalsis_bench_data"});
}
BENCHMARK(BM_start_offscreen_to_first_frame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_start_headless_to_first_frame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
