#pragma once
// Small scenes for the story controllers: the objects the intro and the dialogue scene look up,
// with models whose players carry empty clips of the names the clip tables give, and progress
// written to the test's data folder before the scene loads.
#include <string>
#include <vector>

#include "core/help_lib_clips.h"
#include "engine/animation.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "persistence/game_options.h"
#include "test_support.h"

namespace story_fixture {

// An animation player holding an empty one-second clip for every name of `_clips`.
inline std::string player(const std::vector<std::string>& _clips) {
    std::string s = R"({"type": "animation", "clips": [)";
    for (size_t i = 0; i < _clips.size(); ++i)
        s += (i ? "," : "") + std::string(R"({"name": ")") + _clips[i] + R"(", "length": 1, "tracks": []})";
    return s + "]}";
}

inline std::string label(const std::string& _name) {
    return R"({"name": ")" + _name + R"(", "components": [{"type": "rect_transform"}, {"type": "text_label"}]})";
}

// The objects of "level_intro_scene" that its controller finds.
inline std::string intro_scene() {
    using namespace game::help_lib;
    std::string patients;
    const char* names[5] = {"old_lady_model", "pica_model", "fisherman_model", "tubby_man_model", "funny_man_model"};
    for (int i = 0; i < 5; ++i)
        patients += R"({"name": ")" + std::string(names[i]) + R"(", "components": [)" + player(s_patient_clips[size_t(i)]) +
                    "]},";
    return R"({"objects": [
      {"name": "managers", "components": [{"type": "persistent_data"}, {"type": "language_strings"},
        {"type": "cinematic_data"}, {"type": "music_player"}]},
      {"name": "3d_camera", "components": [{"type": "camera"}, {"type": "cinematic_camera"}]},
      {"name": "2d_camera", "components": [{"type": "camera"}]},
      {"name": "doctor_model", "components": [)" + player(s_doctor_clips) + R"(]},)" + patients + R"(
      {"name": "ui_canvas", "components": [{"type": "canvas"}], "children": [)" + label("text") + "," +
           label("continue") + R"(,
        {"name": "delay", "components": [{"type": "rect_transform"}, {"type": "image", "image_type": "filled"}]}]},
      {"name": "title_canvas", "components": [{"type": "canvas", "enabled": false}], "children": [)" + label("day") +
           "," + label("title") + "," + label("continue") + R"(]},
      {"name": "horror_whoosh_sound", "components": [{"type": "audio_source", "clip": "sounds/whoosh"},
        {"type": "audio_controller"}]},
      {"name": "music_audio", "components": [{"type": "audio_source", "clip": "sounds/music_consultation", "loop": true},
        {"type": "audio_controller"}]},
      {"name": "fade", "components": [{"type": "canvas", "enabled": false}, {"type": "fade_to_black_graphic"}],
        "children": [{"name": "black", "components": [{"type": "rect_transform"}, {"type": "image"}]}]},
      {"name": "controller", "components": [{"type": "level_intro_controller"}]}]})";
}

// The objects of "level_intro_outro_scene".
inline std::string dialogue_scene() {
    return R"({"objects": [
      {"name": "managers", "components": [{"type": "persistent_data"}, {"type": "language_strings"}]},
      {"name": "2d_camera", "components": [{"type": "camera"}]},
      {"name": "2d_canvas", "components": [{"type": "canvas"}], "children": [)" + label("text") + "," +
           label("continue") + R"(,
        {"name": "delay", "components": [{"type": "rect_transform"}, {"type": "image", "image_type": "filled"}]}]},
      {"name": "music", "components": [{"type": "audio_source", "clip": "sounds/music_consultation", "loop": true}]},
      {"name": "controller", "components": [{"type": "level_intro_outro_controller"}]}]})";
}

// A progress file at step `_seq` with the given rows (missing rows are [0, 0]).
inline std::string progress(int _seq, std::vector<std::vector<int>> _rows = {}) {
    _rows.resize(5, {0, 0});
    std::string s = "{\"seq\": " + std::to_string(_seq);
    for (int i = 0; i < 5; ++i) {
        s += ", \"prog" + std::to_string(i) + "\": [" + std::to_string(_rows[size_t(i)][0]) + ", " +
             std::to_string(_rows[size_t(i)][1]) + "]";
    }
    s += ", \"wh\": [0, 0, 0, 0, 0], \"sa\": [";
    for (int i = 0; i < 45; ++i) s += i ? ", 0" : "0";
    return s + "]}";
}

class story_test : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        game::game_options::set_default_values();
        // The loading screen moves on to the next step after its delay: remember it was there.
        m_saw_loading_screen = false;
        rt().add_frame_hook([this](engine::runtime& _rt) {
            if (_rt.find_scene("loading_screen_scene")) m_saw_loading_screen = true;
        });
    }
    void write_progress(const std::string& _text) {
        test_support::write_file(m_data.path / "pdata.colon", _text);
    }
    std::string read_progress() { return test_support::read_file(m_data.path / "pdata.colon"); }
    // The step saved in the progress file. After the loading screen was asked for, the story
    // scene may be gone (a loading screen that exists replaces it), so results are read here.
    int saved_step() {
        const auto j = nlohmann::json::parse(read_progress(), nullptr, false);
        return j.is_object() && j.contains("seq") ? j["seq"].get<int>() : -1;
    }

    // Presses (this frame) and releases (next frame) a key: one continue press.
    void press_key(engine::input::key _k) {
        feed().set_key(_k, true);
        frames(1);
        feed().set_key(_k, false);
    }
    // Steps whole frames of 1/60 s for `_seconds`.
    void wait(float _seconds) { frames(int(_seconds * 60.0f + 0.5f)); }

    engine::text_label* label_at(const char* _path) {
        engine::game_object* o = engine::find_object(_path);
        return o ? o->get_component<engine::text_label>() : nullptr;
    }
    // The scene the story scenes go on to was asked for: loaded, or refused because it does not
    // exist (yet) in this build.
    bool loading_screen_requested() {
        return m_saw_loading_screen || rt().find_scene("loading_screen_scene") != nullptr ||
               rt().last_load_error().find("\"loading_screen_scene\"") != std::string::npos;
    }
    // Lines of the log that are the serialised progress record (one per write).
    bool m_saw_loading_screen = false;
    static int progress_writes(const test_support::log_capture& _log) {
        int n = 0;
        for (const std::string& l : _log.out)
            if (l.find("\"seq\"") != std::string::npos) ++n;
        return n;
    }
};

}  // namespace story_fixture
