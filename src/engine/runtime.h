#pragma once
// The runtime: owns the loaded scenes, the systems (backends), the clock, the input devices and
// the random generator, and runs the frame. One runtime exists at a time; the game reaches it
// through the facility headers, tests create one per case.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/system.h"

namespace engine {

class game_object;
class component;
class prefab;
using json = nlohmann::ordered_json;

// A loaded scene: a named list of root objects.
class scene {
public:
    const std::string& name() const { return m_name; }
    int build_index() const { return m_build_index; }  // -1 when not in the build list
    const std::vector<std::unique_ptr<game_object>>& roots() const { return m_roots; }
    game_object* find_root(std::string_view name) const;  // active or not

private:
    friend class runtime;
    friend class game_object;
    friend class transform;
    std::string m_name;
    int m_build_index = -1;
    std::vector<std::unique_ptr<game_object>> m_roots;
};

enum class load_mode { single, additive };

struct runtime_config {
    bool simulated_clock = true;        // frames advance by fixed_frame_dt, not the wall clock
    float fixed_frame_dt = 1.0f / 60.0f;
    float fixed_step = 0.02f;           // physics step
    uint32_t seed = 12345;
};

class runtime {
public:
    explicit runtime(runtime_config cfg = {});
    ~runtime();
    runtime(const runtime&) = delete;
    runtime& operator=(const runtime&) = delete;

    static runtime& get();      // the current runtime; asserts that one exists
    static runtime* current();  // or null
    const runtime_config& config() const { return m_config; }
    // The simulated clock's step for the frames run() makes from now on (replays of recordings).
    void set_fixed_frame_dt(float dt) {
        if (dt > 0.0f) m_config.fixed_frame_dt = dt;
    }

    // ---- systems
    // Adds a system at its place among the others (system_slot order, then the order added).
    system& add_system(std::unique_ptr<system> s);
    template <class S>
    S* get_system() const {
        for (const auto& s : m_systems)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }

    // ---- frames
    // Runs one frame whose frame time is `dt` (capped at 1/3 s).
    void step_frame(float dt);
    // Runs n frames of the configured simulated frame time.
    void step_frames(int n);
    // Runs until quit (or max_frames > 0 frames): simulated clock, or the wall clock.
    void run(int64_t max_frames = 0);
    void request_quit() { m_quit = true; }
    bool quit_requested() const { return m_quit; }
    // The process's exit code when the run ends (0 unless a tool says otherwise: the QA player
    // exits 3 when it is stuck).
    void set_exit_code(int code) { m_exit_code = code; }
    int exit_code() const { return m_exit_code; }
    // Called at the start of every frame (input scripts, tools), before the devices are polled.
    void add_frame_hook(std::function<void(runtime&)> fn) { m_frame_hooks.push_back(std::move(fn)); }

    // ---- scenes
    // The build's scene list; entry 0 is the scene the game starts with.
    void set_build_scenes(std::vector<std::string> names) { m_build_scenes = std::move(names); }
    const std::vector<std::string>& build_scenes() const { return m_build_scenes; }
    int build_index_of(std::string_view name) const;
    // Queues a load; it takes effect at the end of the frame. Unknown scenes log an error.
    void load_scene(std::string_view name, load_mode mode = load_mode::single);
    void load_scene(int build_index, load_mode mode = load_mode::single);
    // Loads at once (tools, tests, start-up); returns null (and logs) when the scene fails.
    scene* load_scene_now(std::string_view name, load_mode mode = load_mode::single);
    // An empty scene, loaded now (tests build scenes by code or from JSON text).
    scene& create_scene(std::string name);
    // Builds a scene from JSON text into a new, additionally loaded scene (at once); null and a
    // logged error on failure.
    scene* load_scene_from_json(std::string name, std::string_view json_text,
                                std::string_view file_label = "(text)");
    int scene_count() const { return int(m_scenes.size()); }
    // Scene loads completed so far (a scene replacing itself counts too).
    uint64_t scene_loads() const { return m_scene_loads; }
    scene& get_scene_at(int i) const { return *m_scenes[size_t(i)]; }
    scene* find_scene(std::string_view name) const;
    // The scene new objects go to: the first loaded scene, or the one set explicitly.
    scene* active_scene() const;
    void set_active_scene(scene* s) { m_active_scene = s; }
    // The error text of the last failed scene load (empty after a success).
    const std::string& last_load_error() const { return m_last_load_error; }

    // ---- walking live objects
    // Every active object of every loaded scene, depth first; the visitor returns false to stop.
    void for_each_active_object(const std::function<bool(game_object&)>& fn) const;
    game_object* find_object(std::string_view name_or_path) const;

    // ---- dumps: every loaded scene's objects with every registered field
    json dump_scenes() const;

    // ---- engine internals used by game_object and component
    void on_component_added(component& c);
    void on_object_attached(game_object& o);  // created or re-parented into a loaded scene
    void queue_destroy(game_object* o);
    void queue_destroy(component* c);
    uint64_t next_object_id() { return ++m_object_ids; }
    void activate_hierarchy(game_object& o);
    void deactivate_hierarchy(game_object& o);
    void component_enabled_changed(component& c);

    struct impl;
    impl& internals() { return *m_impl; }

private:
    // The steps of the frame, in the order step_frame runs them.
    void advance_clock(float dt);
    void latch_input();
    void run_fixed_steps();
    void run_starts();
    void run_updates();
    void run_routines();
    void run_animation();
    void run_late_updates();
    void run_ui_events();
    void mix_audio();
    void render();
    void end_of_frame();
    void run_destructions();
    template <class F>
    void each_system(F&& f);
    void apply_pending_loads();
    // Puts roots built by the scene loader into a new scene and activates them.
    scene* attach_scene(std::string_view name, std::vector<std::unique_ptr<game_object>> roots, load_mode mode);
    scene* refuse_load(const std::string& error);  // records and logs a failed load; null
    void activate_roots(const std::vector<game_object*>& roots);
    void unload_scene(scene& s);

    runtime_config m_config;
    std::unique_ptr<impl> m_impl;
    std::vector<std::unique_ptr<system>> m_systems;
    std::vector<std::unique_ptr<scene>> m_scenes;
    std::vector<std::string> m_build_scenes;
    std::vector<std::function<void(runtime&)>> m_frame_hooks;
    scene* m_active_scene = nullptr;
    std::string m_last_load_error;
    uint64_t m_object_ids = 0;
    bool m_quit = false;
    int m_exit_code = 0;
    uint64_t m_scene_loads = 0;
};

}  // namespace engine
