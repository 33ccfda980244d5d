// Soak: the game run for an hour of simulated time in one scene, headless and offscreen, with its
// resident memory read at the start and at the end. Each run is a child process of its own.
// Headless frames are a sixtieth of a second; offscreen frames a quarter of a second (software
// rendering draws a few dozen frames a second, and an hour at sixty would take hours), while the
// physics keeps its own fixed step in both.
//
//   bench_soak [--minutes M] [--scene NAME]... [-- GAME OPTIONS...]
//
// Without --scene it runs the sandbox and every stage file of the resources. The game options
// after "--" go to every run (an autoplay switch, for instance). Prints one line a run and exits
// non-zero when a run fails or its memory grows by 2 % or more.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/runtime.h"
#include "engine/system.h"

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
        engine::register_system_factory(engine::system_slot::scene_dumps,
                                        [frames, minute, out](const engine::app_options&, std::string&) {
                                            return std::make_unique<memory_probe>(frames, minute, out);
                                        });
        const std::string data_dir = (std::filesystem::temp_directory_path() /
                                      ("peristalsis_soak_" + std::to_string(getpid())))
                                         .string();
        char dt[32];
        std::snprintf(dt, sizeof dt, "%.9g", double(_mode.frame_dt));
        std::vector<std::string> args = {"peristalsis", _mode.option, "--scene",          _scene,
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

// The sandbox and every scene file of the resources that holds a stage.
std::vector<std::string> default_scenes() {
    std::vector<std::string> scenes = {"sandbox_scene"};
    const std::filesystem::path dir = std::filesystem::path(PERISTALSIS_SOURCE_RESOURCES) / "scenes";
    std::vector<std::string> stages;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("\"stage\"") != std::string::npos) stages.push_back(e.path().stem().string());
    }
    std::sort(stages.begin(), stages.end());
    scenes.insert(scenes.end(), stages.begin(), stages.end());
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
