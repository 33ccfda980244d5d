#pragma once
// Shared fixtures for the tests: a headless runtime with a simulated clock, the source
// resources folder, a private data folder, and captured log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace test_support {

// A fresh temporary folder, removed when the object dies.
struct temp_folder {
    std::filesystem::path path;
    temp_folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "peristalsis_test_XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~temp_folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Whole-file read and plain (non-atomic) write, for setting up and inspecting fixtures.
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
inline void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Collects log lines while alive.
struct log_capture {
    std::vector<std::string> out, err;
    log_capture() {
        engine::set_log_sink([this](bool is_error, std::string_view line) {
            (is_error ? err : out).emplace_back(line);
        });
    }
    ~log_capture() { engine::set_log_sink({}); }
    bool has_out(std::string_view s) const {
        for (const auto& l : out)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
    bool has_err(std::string_view s) const {
        for (const auto& l : err)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
};

// Base fixture: one headless runtime per test.
class headless_test : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
        engine::files::set_data_folder(m_data.path);
        engine::prefs::reload();
        m_rt = std::make_unique<engine::runtime>(engine::runtime_config{});
        m_scene = &m_rt->create_scene("test_scene");
    }
    void TearDown() override {
        m_rt.reset();
        engine::files::set_data_folder({});
        engine::prefs::reload();
    }
    engine::runtime& rt() { return *m_rt; }
    void frames(int n) { m_rt->step_frames(n); }
    engine::input::device_feed& feed() { return engine::input::feed(); }
    engine::game_object* make(const std::string& name) { return engine::game_object::create(name, m_scene); }
    // Builds a scene from JSON text (additive, at once); fails the test when it does not load.
    engine::scene* load_json(const std::string& name, const std::string& text) {
        engine::scene* s = m_rt->load_scene_from_json(name, text, name + ".json");
        EXPECT_NE(s, nullptr) << m_rt->last_load_error();
        return s;
    }

    temp_folder m_data;
    std::unique_ptr<engine::runtime> m_rt;
    engine::scene* m_scene = nullptr;
};

}  // namespace test_support
