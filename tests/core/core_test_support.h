#pragma once
// The shared headless fixture (simulated clock, private data folder) plus what the game's core
// tests also need: captured log lines. Input and the platform's answers start clean with each
// runtime.
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/platform.h"
#include "test_support.h"

namespace core_test {

class runtime_fixture : public test_support::headless_test {
public:
    void SetUp() override {
        headless_test::SetUp();
        m_folder = m_data.path;
    }

    void step(int frames = 1) { m_rt->step_frames(frames); }

    std::filesystem::path m_folder;
    test_support::log_capture m_log;
    std::vector<std::string>& m_lines = m_log.out;
    std::vector<std::string>& m_errors = m_log.err;
};

}  // namespace core_test
