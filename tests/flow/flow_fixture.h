#pragma once
// Headless runs of "level_base_scene" with its stage. The stage scenes of the first level are the
// shipped test stage ("flow_test_stage_scene": a short tube ending in a transition trigger) and
// the loading screen a tiny marker scene, so a test can play stages through and see where the
// sequence goes next. The stand-ins answer only while a stage_fixture test runs; the other
// tests of this folder see the real scenes (or none).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "flow/level_controller.h"
#include "flow/level_links.h"
#include "persistence/persistent_data.h"
#include "test_support.h"

namespace flow_test {

using game::level_controller;

// The text of a progress file at `_seq`, level rows `_prog` (missing rows are [0, 0]).
inline std::string progress_file(int _seq, std::vector<std::vector<int>> _prog = {}) {
    _prog.resize(5, {0, 0});
    nlohmann::ordered_json j;
    j["seq"] = _seq;
    for (int i = 0; i < 5; ++i) j["prog" + std::to_string(i)] = _prog[size_t(i)];
    j["wh"] = std::vector<int>(5, 0);
    j["sa"] = std::vector<int>(45, 0);
    return j.dump(2);
}

class stage_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
        engine::files::set_data_folder(m_data.path);
        engine::prefs::reload();
        for (int level = 1; level <= 5; ++level)
            for (int stage = 1; stage <= 3; ++stage)
                stand_in("level_" + std::to_string(level) + "_" + std::to_string(stage) + "_scene", "flow_test_stage_scene");
        engine::resources::register_generator<engine::scene_source>(
            "scenes/loading_screen_scene", []() -> std::shared_ptr<engine::scene_source> {
                if (!s_stand_ins) return nullptr;
                auto s = std::make_shared<engine::scene_source>();
                s->doc = nlohmann::ordered_json::parse(R"({"objects":[{"name":"loading_marker"}]})");
                return s;
            });
        s_stand_ins = true;
        m_rt = std::make_unique<engine::runtime>(engine::runtime_config{});
    }
    void TearDown() override {
        m_rt.reset();
        s_stand_ins = false;
        engine::resources::clear_cache();
        engine::files::set_data_folder({});
        engine::prefs::reload();
        for (int t = 1; t <= 5; ++t) game::level_links::set_tool(t, {});
    }

    // Scene `_name` loads as the shipped scene `_source`.
    static void stand_in(const std::string& _name, const std::string& _source) {
        engine::resources::register_generator<engine::scene_source>(
            "scenes/" + _name, [_source]() -> std::shared_ptr<engine::scene_source> {
            if (!s_stand_ins) return nullptr;
            auto s = std::make_shared<engine::scene_source>();
            if (auto text = engine::resources::load_text("scenes/" + _source)) s->doc = nlohmann::ordered_json::parse(*text);
            return s;
        });
    }

    void write_progress(int _seq, std::vector<std::vector<int>> _prog = {}) {
        test_support::write_file(m_data.path / "pdata.colon", progress_file(_seq, std::move(_prog)));
    }
    nlohmann::json read_progress() const {
        return nlohmann::json::parse(test_support::read_file(m_data.path / "pdata.colon"));
    }

    // Loads the base scene alone, as the game does at a stage.
    void start_base_scene() { ASSERT_NE(m_rt->load_scene_now("level_base_scene"), nullptr) << m_rt->last_load_error(); }
    level_controller* controller() const { return level_controller::get(); }

    void step(int _n = 1) { m_rt->step_frames(_n); }
    void step_seconds(float _s) { step(int(_s * 60.0f + 0.5f)); }
    // Steps until `_done` or `_limit` frames; the frames stepped, or -1.
    int step_until(const std::function<bool()>& _done, int _limit = 2000) {
        for (int n = 1; n <= _limit; ++n) {
            step();
            if (_done()) return n;
        }
        return -1;
    }
    // From a lone base scene to the play state.
    void reach_play_state() {
        ASSERT_GT(step_until([this] { return controller() && controller()->m_game_state == level_controller::c_play_state; }), 0)
            << "the stage never reached the play state";
    }
    std::vector<std::string> scene_names() const {
        std::vector<std::string> out;
        for (int i = 0; i < m_rt->scene_count(); ++i) out.push_back(m_rt->get_scene_at(i).name());
        return out;
    }

    // One frame with a key tapped (down this frame, up the next).
    void tap_key(engine::input::key _k) {
        engine::input::feed().set_key(_k, true);
        step();
        engine::input::feed().set_key(_k, false);
    }

    // The stand-in scenes answer (a generator giving nothing falls back to the scene's file).
    inline static bool s_stand_ins = false;

    test_support::temp_folder m_data;
    test_support::log_capture m_log;
    std::unique_ptr<engine::runtime> m_rt;
};

}  // namespace flow_test
