#pragma once
// The fixture of the game's frame scenes (start-up, exterior, menus, loading, end): a headless
// runtime over the shipped resources, a private data folder, a fixed display, and the scene
// loads that the scenes ask for.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/window.h"
#include "engine/input.h"
#include "persistence/game_options.h"
#include "persistence/persistent_data.h"
#include "test_support.h"

namespace frame_test {

class frame_fixture : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        engine::platform::set_desktop_resolution_override(engine::platform::resolution{1600, 900});
        engine::window::set_resolution(1280, 720, false);
    }
    void TearDown() override {
        headless_test::TearDown();
        engine::platform::set_desktop_resolution_override(std::nullopt);
    }

    // Writes "options.json" with these window settings and everything else at its default.
    void write_options(int _windowed, int _width, int _height, int _vsync = 1) {
        game_options::set_default_values();
        game_options::s_windowed = _windowed;
        game_options::s_window_width = _width;
        game_options::s_window_height = _height;
        game_options::s_vsync = _vsync;
        ASSERT_TRUE(game_options::write_options_file());
    }

    // Writes "pdata.colon" at step `_seq` with these level rows (two zeros each when not given),
    // no tool descriptions seen and the kinds of `_scanned` marked as scanned.
    void write_progress(int _seq, std::vector<std::vector<int>> _rows = {}, std::vector<int> _scanned = {}) {
        _rows.resize(5, {0, 0});
        std::vector<int> sa(45, 0);
        for (int k : _scanned) sa[size_t(k)] = 1;
        nlohmann::json j = {{"seq", _seq},       {"prog0", _rows[0]}, {"prog1", _rows[1]}, {"prog2", _rows[2]},
                            {"prog3", _rows[3]}, {"prog4", _rows[4]}, {"wh", {0, 0, 0, 0, 0}}, {"sa", sa}};
        test_support::write_file(game::persistent_data::p_file_path(), j.dump(2));
    }
    // The progress file as it is on disk (null when there is none).
    nlohmann::json progress_on_disk() const {
        const auto path = game::persistent_data::p_file_path();
        if (!std::filesystem::exists(path)) return nullptr;
        return nlohmann::json::parse(test_support::read_file(path));
    }

    // One frame with a key tapped (down this frame, up the next).
    void tap_key(engine::input::key _k) {
        feed().set_key(_k, true);
        frames(1);
        feed().set_key(_k, false);
        frames(1);
    }
    void tap_pad(engine::input::gamepad_button _b) {
        feed().set_gamepad_button(_b, true);
        frames(1);
        feed().set_gamepad_button(_b, false);
        frames(1);
    }

    // Replaces the test's scenes with a shipped one, as the game loads it.
    engine::scene* open_scene(const std::string& _name) {
        engine::scene* s = rt().load_scene_now(_name);
        EXPECT_NE(s, nullptr) << rt().last_load_error();
        return s;
    }
    bool scene_loaded(const std::string& _name) const { return m_rt->find_scene(_name) != nullptr; }

    // Steps `_dt` frames until `_done`; the seconds of game time it took, or -1 after `_limit` s.
    template <class F>
    float seconds_until(F _done, float _dt, float _limit) {
        float t = 0.0f;
        while (t < _limit) {
            rt().step_frame(_dt);
            t += _dt;
            if (_done()) return t;
        }
        return -1.0f;
    }

    using game_options = game::game_options;
};

}  // namespace frame_test
