#pragma once
// A stage in miniature for the tools: the asset tables, a straight colon tube of radius 2 along
// z, the probe camera at the origin looking down the tube with the hit target, the servo, the
// crosshair and the scan progress bar, a tool from its template under the camera, and whatever
// things a test places. A driver component stands in for the level controller: each frame it
// runs the current tool's use update, after the tools' own updates.
#include <functional>
#include <string>

#include "audio/particle_emission_controller.h"
#include "core/help_lib.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "persistence/game_options.h"
#include "test_support.h"
#include "things/thing.h"

namespace tools_test {

// Powers of two add up exactly: 64 frames are one second, 96 are 1.5 s.
constexpr float c_dt = 1.0f / 64.0f;

inline std::string vec_json(engine::vec3 _p) {
    return "[" + std::to_string(_p.x) + ", " + std::to_string(_p.y) + ", " + std::to_string(_p.z) + "]";
}

// A thing from its kind's template at `_p` (on the centre ray when x and y are 0).
inline std::string thing_at(const std::string& _kind, engine::vec3 _p, const std::string& _name = "") {
    return "{ \"template\": \"things/" + _kind + "\", \"name\": \"" + (_name.empty() ? _kind : _name) +
           "\", \"position\": " + vec_json(_p) + " }";
}

class tool_driver;

class tools_fixture : public test_support::headless_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the stage with `_tool` ("tools/cutter" ...) under the camera and `_objects`, runs
    // two frames (everything starts, then what it cloned).
    void load_stage(const std::string& _tool, const std::string& _objects = "", const std::string& _hud = "");
    // Frames of c_dt, with the fire control held or not.
    void run(int _frames);
    void hold_fire(bool _down);
    // The use update called each frame (the level controller's call), or none.
    void drive(std::function<void()> _update);
    // Turns the probe to look along `_forward`.
    void look(engine::vec3 _forward);

    template <class T>
    T* component_of(const std::string& _name) {
        engine::game_object* o = engine::find_object(_name);
        return o ? o->get_component<T>() : nullptr;
    }
    engine::audio_source* servo_audio();
    // The thing called `_name` in any loaded scene, active or not; null when there is none.
    game::thing* thing_named(const std::string& _name);
    // Where the probe's camera is now.
    engine::vec3 camera_position();
};

}  // namespace tools_test
