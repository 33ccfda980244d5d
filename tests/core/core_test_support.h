#pragma once
// A headless runtime with a simulated clock, an empty scene and a private data folder per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace core_test {

class runtime_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/peristalsis_core_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        engine::files::set_data_folder(m_folder);
        engine::set_log_sink([this](bool is_error, std::string_view line) {
            (is_error ? m_errors : m_lines).emplace_back(line);
        });
        m_runtime = std::make_unique<engine::runtime>();
        m_scene = &m_runtime->create_scene("test_scene");
    }
    void TearDown() override {
        m_runtime.reset();
        engine::input::feed() = engine::input::device_feed{};
        engine::platform::set_preferred_locale_override(std::nullopt);
        engine::platform::set_desktop_resolution_override(std::nullopt);
        engine::set_log_sink({});
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

public:
    engine::game_object* make(const std::string& name) { return engine::game_object::create(name, m_scene); }
    void step(int frames = 1) { m_runtime->step_frames(frames); }

    std::filesystem::path m_folder;
    std::unique_ptr<engine::runtime> m_runtime;
    engine::scene* m_scene = nullptr;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_errors;
};

}  // namespace core_test
