// The audio output around the sources: no sound card, rendering a clip, WAV files, and the
// "--render-clip" tool of the program.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fcntl.h>
#include <fstream>

#include "engine/audio.h"
#include "test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with extra environment variables; returns its exit code (-1 if it did not run).
int run(const std::vector<std::string>& _argv, const std::vector<std::string>& _extra_env = {}) {
    std::vector<std::string> env_strings(_extra_env);
    for (char** e = environ; *e; ++e) {
        // Variables given here replace the inherited ones.
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& x : _extra_env) replaced |= x.rfind(key, 0) == 0;
        if (!replaced) env_strings.push_back(entry);
    }
    std::vector<char*> env, argv;
    for (auto& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> args(_argv);
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path self_path() { return fs::read_symlink("/proc/self/exe"); }

std::shared_ptr<engine::audio_clip> tone(float _freq, float _seconds) {
    auto c = std::make_shared<engine::audio_clip>();
    c->name = "tone";
    c->samples.resize(size_t(_seconds * 44100.0f));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = 0.5f * std::sin(6.2831853f * _freq * float(i) / 44100.0f);
    return c;
}

// The OpenAL library reads its driver list once per process, so the no-device case runs in a
// child process of this test program with a driver list that names nothing usable.
TEST(AudioOutput, WithoutASoundDeviceTheGameRunsSilentlyAndSaysSoOnce) {
    if (const char* marker = std::getenv("PERISTALSIS_AUDIO_CHILD")) {
        test_support::log_capture logs;
        engine::runtime rt;
        rt.add_system(engine::audio::make_system(engine::audio::output_mode::device));
        ASSERT_EQ(engine::audio::current_mode(), engine::audio::output_mode::silent);
        int lines = 0;
        for (const auto& l : logs.out) lines += l.find("audio: no sound output device") != std::string::npos;
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(logs.err.empty());
        // And sources still work in game time.
        auto* o = engine::game_object::create("speaker", &rt.create_scene("s"));
        auto* s = o->add_component<engine::audio_source>();
        s->set_clip(tone(300.0f, 1.0f));
        s->play();
        rt.step_frames(30);
        EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
        // Tells the parent that these checks really ran and passed.
        if (!::testing::Test::HasFailure()) std::ofstream(marker) << "ran";
        return;
    }
    test_support::temp_folder dir;
    const fs::path marker = dir.path / "child_ran";
    const int code = run({self_path().string(), "--gtest_filter=AudioOutput.WithoutASoundDeviceTheGameRunsSilentlyAndSaysSoOnce"},
                         {"PERISTALSIS_AUDIO_CHILD=" + marker.string(), "ALSOFT_DRIVERS=no_such_driver"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(marker));
}

// The real device path, on OpenAL's null driver (which opens like a sound card and discards the
// mix): clips are uploaded, voices start, follow and stop, and the sources keep game time.
TEST(AudioOutput, TheDeviceOutputPlaysOnOpenALsNullDriver) {
    if (const char* marker = std::getenv("PERISTALSIS_AUDIO_NULL_CHILD")) {
        engine::runtime rt;
        rt.add_system(engine::audio::make_system(engine::audio::output_mode::device));
        ASSERT_EQ(engine::audio::current_mode(), engine::audio::output_mode::device);
        auto& scene = rt.create_scene("s");
        auto* mono = engine::game_object::create("mono", &scene)->add_component<engine::audio_source>();
        mono->set_clip(tone(300.0f, 0.5f));
        mono->set_spatial_blend(1.0f);
        mono->play();
        auto stereo_clip = std::make_shared<engine::audio_clip>(*tone(200.0f, 1.0f));
        stereo_clip->channels = 2;
        auto* stereo = engine::game_object::create("stereo", &scene)->add_component<engine::audio_source>();
        stereo->set_clip(stereo_clip);
        stereo->set_loop(true);
        stereo->play();
        rt.step_frames(20);
        mono->set_time(0.1f);
        rt.step_frames(40);
        EXPECT_FALSE(mono->is_playing());
        EXPECT_TRUE(stereo->is_playing());
        EXPECT_GE(stereo->voice(), 0);
        stereo->set_clip(tone(100.0f, 0.2f));  // a new clip stops the old one
        EXPECT_FALSE(stereo->is_playing());
        rt.step_frames(130);  // long enough for unused buffers to be let go
        if (!::testing::Test::HasFailure()) std::ofstream(marker) << "ran";
        return;
    }
    test_support::temp_folder dir;
    const fs::path marker = dir.path / "child_ran";
    const int code = run({self_path().string(), "--gtest_filter=AudioOutput.TheDeviceOutputPlaysOnOpenALsNullDriver"},
                         {"PERISTALSIS_AUDIO_NULL_CHILD=" + marker.string(), "ALSOFT_DRIVERS=null"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(marker));
}

TEST(AudioOutput, RenderingAClipMixesItCentredIntoStereo) {
    std::string error;
    const auto mix = engine::audio::render_clip(*tone(440.0f, 0.5f), error);
    ASSERT_FALSE(mix.empty()) << error;
    // The clip and 50 ms after it, two channels.
    EXPECT_NEAR(float(mix.size()) / 2.0f / 44100.0f, 0.55f, 0.01f);
    double left = 0.0, right = 0.0;
    int crossings = 0;
    for (size_t i = 1; i < mix.size() / 2; ++i) {
        left += std::fabs(mix[2 * i]);
        right += std::fabs(mix[2 * i + 1]);
        if (i < size_t(0.5f * 44100) && mix[2 * (i - 1)] < 0.0f && mix[2 * i] >= 0.0f) ++crossings;
    }
    EXPECT_GT(left, 100.0);
    EXPECT_NEAR(left / right, 1.0, 0.01);
    EXPECT_NEAR(crossings, 220, 2);
    // Silence after the clip.
    for (size_t i = size_t(0.52f * 44100) * 2; i < mix.size(); ++i) ASSERT_LT(std::fabs(mix[i]), 1e-4f);
}

TEST(AudioOutput, WavFilesAreWrittenWholeOrNotAtAll) {
    test_support::temp_folder dir;
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.5f};
    std::string error;
    const auto path = (dir.path / "out.wav").string();
    ASSERT_TRUE(engine::audio::write_wav(path, samples, 2, 44100, error)) << error;
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    int16_t last = 0;
    std::memcpy(&last, bytes.data() + 44 + 6, 2);
    EXPECT_EQ(last, 32767);  // 1.5 is clipped to full scale
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    EXPECT_FALSE(engine::audio::write_wav((dir.path / "missing" / "out.wav").string(), samples, 2, 44100, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

TEST(AudioOutput, TheRenderClipToolWritesAnyClipToAWav) {
    const fs::path exe = self_path().parent_path() / "peristalsis";
    if (!fs::exists(exe)) GTEST_SKIP() << "no program beside the tests";
    test_support::temp_folder dir;
    const fs::path out = dir.path / "drill.wav";
    EXPECT_EQ(run({exe.string(), "--render-clip", "sounds/cutter_drill_drilling", out.string()}), 0);
    ASSERT_TRUE(fs::exists(out));
    // 1.5 s of drill and 50 ms after it, 16-bit stereo at 44.1 kHz.
    EXPECT_NEAR(double(fs::file_size(out) - 44) / (4.0 * 44100.0), 1.55, 0.01);
    EXPECT_EQ(run({exe.string(), "--render-clip", "sounds/no_such_clip", out.string()}), 2);
}

}  // namespace
