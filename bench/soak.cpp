// Soak: the game run for an hour of simulated time in one scene, headless and offscreen, with its
// resident memory read at the start and at the end. Each run is a child process of its own.
// Headless frames are a sixtieth of a second; offscreen frames a quarter of a second (software
// rendering draws a few dozen frames a second, and an hour at sixty would take hours), while the
// physics keeps its own fixed step in both.
//
//   bench_soak [--minutes M] [--scene NAME]... [-- GAME OPTIONS...]
//
// Without --scene it runs the sandbox and every stage of the level sequence. A stage is played as
// the game plays it: the progress file stands at the stage's step and the run starts in the
// level's base scene, which loads the stage. The game options after "--" go to every run (an
// autoplay switch, for instance). Prints one line a run and exits non-zero when a run fails or
// its memory grows by 2 % or more.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "persistence/help_lib_level.h"

namespace {

constexpr double c_growth_limit = 0.02;

// Resident memory in bytes, from /proc/self/statm.
long resident_bytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Reads the resident memory once the first simulated minute has gone (the scene loaded, its
// caches warm) and after the run's last frame, and writes both to the parent's pipe.
class memory_probe : public engine::system {
public:
    memory_probe(int64_t _frames, int64_t _minute, int _out) : m_frames(_frames), m_minute(_minute), m_out(_out) {}
    const char* name() const override { return "soak memory probe"; }
    engine::system_slot slot() const override { return engine::system_slot::scene_dumps; }
    void end_frame(engine::runtime&) override {
        ++m_frame;
        if (m_frame == m_minute) m_start = resident_bytes();
        if (m_frame == m_frames) {
            const long figures[2] = {m_start, resident_bytes()};
            if (write(m_out, figures, sizeof figures) != sizeof figures) std::_Exit(3);
        }
    }

private:
    int64_t m_frames;
    int64_t m_minute;
    int m_out;
    int64_t m_frame = 0;
    long m_start = 0;
};

// The step of the level sequence that plays stage `_scene`, or -1.
int stage_step(const std::string& _scene) {
    const auto& sequence = game::help_lib::s_level_sequence;
    for (size_t i = 0; i < sequence.size(); ++i)
        if (sequence[i].size() == 3 && sequence[i][1] == _scene) return int(i);
    return -1;
}

struct run_result {
    bool ok = false;
    long start = 0, end = 0;
};

struct soak_mode {
    const char* option;
    float frame_dt;
};
constexpr soak_mode c_modes[] = {{"--headless", 1.0f / 60.0f}, {"--offscreen", 0.25f}};

run_result soak_one(const std::string& _scene, const soak_mode& _mode, double _minutes,
                    const std::vector<std::string>& _extra) {
    const int64_t frames = int64_t(std::llround(_minutes * 60.0 / _mode.frame_dt));
    const int64_t minute = int64_t(std::llround(60.0 / _mode.frame_dt));
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(pipe_fds[0]);
        const int out = pipe_fds[1];
        // The game's log would drown the figures; its errors still reach the terminal.
        if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDOUT_FILENO);
        engine::register_system_factory(engine::system_slot::scene_dumps,
                                        [frames, minute, out](const engine::app_options&, std::string&) {
                                            return std::make_unique<memory_probe>(frames, minute, out);
                                        });
        const std::string data_dir = (std::filesystem::temp_directory_path() /
                                      ("peristalsis_soak_" + std::to_string(getpid())))
                                         .string();
        char dt[32];
        std::snprintf(dt, sizeof dt, "%.9g", double(_mode.frame_dt));
        std::string start = _scene;
        const int step = stage_step(_scene);
        if (step >= 0) {
            std::filesystem::create_directories(data_dir);
            std::ofstream progress(std::filesystem::path(data_dir) / "pdata.colon");
            progress << "{\"seq\": " << step << R"(, "prog0": [0, 0], "prog1": [0, 0], "prog2": [0, 0], "prog3": [0, 0],)"
                     << R"( "prog4": [0, 0], "wh": [0, 0, 0, 0, 0], "sa": [0)";
            for (int i = 1; i < 45; ++i) progress << ", 0";
            progress << "]}\n";
            // No timed advert: its eye-rest pause waits for a press, and would hold the stage
            // still for most of the hour.
            std::ofstream(std::filesystem::path(data_dir) / "prefs.json") << "{\"ADInterval\": 0}\n";
            start = game::help_lib::s_level_sequence[size_t(step)][0];
        }
        std::vector<std::string> args = {"peristalsis", _mode.option, "--scene",          start,
                                         "--frames",    std::to_string(frames), "--fixed-frame-dt", dt,
                                         "--data-dir",  data_dir};
        args.insert(args.end(), _extra.begin(), _extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int code = engine::run_app(int(args.size()), argv.data());
        std::error_code ec;
        std::filesystem::remove_all(data_dir, ec);
        std::_Exit(code);
    }
    close(pipe_fds[1]);
    run_result r;
    long figures[2] = {0, 0};
    const bool read_them = read(pipe_fds[0], figures, sizeof figures) == sizeof figures;
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    r.ok = read_them && WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures[0] > 0;
    r.start = figures[0];
    r.end = figures[1];
    return r;
}

// The sandbox and every stage of the level sequence whose scene file exists.
std::vector<std::string> default_scenes() {
    std::vector<std::string> scenes = {"sandbox_scene"};
    const std::filesystem::path dir = std::filesystem::path(PERISTALSIS_SOURCE_RESOURCES) / "scenes";
    for (const auto& step : game::help_lib::s_level_sequence)
        if (step.size() == 3 && std::filesystem::exists(dir / (step[1] + ".json"))) scenes.push_back(step[1]);
    return scenes;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 60.0;
    std::vector<std::string> scenes, extra;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--minutes" && i + 1 < argc) minutes = std::atof(argv[++i]);
        else if (a == "--scene" && i + 1 < argc) scenes.push_back(argv[++i]);
        else if (a == "--") {
            extra.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr, "usage: bench_soak [--minutes M] [--scene NAME]... [-- GAME OPTIONS...]\n");
            return 2;
        }
    }
    if (!(minutes >= 2.0)) {
        std::fprintf(stderr, "bench_soak: a soak runs for two simulated minutes or more\n");
        return 2;
    }
    if (scenes.empty()) scenes = default_scenes();
    bool all_ok = true;
    std::printf("%-28s %-11s %12s %12s %8s\n", "scene", "mode", "start MB", "end MB", "growth");
    for (const std::string& scene : scenes)
        for (const soak_mode& mode : c_modes) {
            std::fflush(stdout);
            const run_result r = soak_one(scene, mode, minutes, extra);
            if (!r.ok) {
                std::printf("%-28s %-11s the run failed\n", scene.c_str(), mode.option + 2);
                all_ok = false;
                continue;
            }
            const double growth = double(r.end - r.start) / double(r.start);
            std::printf("%-28s %-11s %12.1f %12.1f %+7.2f%%\n", scene.c_str(), mode.option + 2, r.start / 1048576.0,
                        r.end / 1048576.0, growth * 100.0);
            std::fflush(stdout);
            if (growth >= c_growth_limit) all_ok = false;
        }
    return all_ok ? 0 : 1;
}
