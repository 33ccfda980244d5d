#pragma once
// A stage in miniature for the creatures: the asset tables, the straight test colon and the
// things a test places from their templates, stepped frame by frame on the simulated clock.
#include <string>

#include "engine/clock.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "persistence/game_options.h"
#include "test_support.h"

namespace creatures_test {

inline std::string vec(engine::vec3 _p) {
    return "[" + std::to_string(_p.x) + ", " + std::to_string(_p.y) + ", " + std::to_string(_p.z) + "]";
}

// An instance of the template "things/<kind>" (or any template path) named `_name`.
inline std::string placed(const std::string& _template, const std::string& _name, engine::vec3 _p,
                          const std::string& _extra = "") {
    return "{ \"template\": \"" + _template + "\", \"name\": \"" + _name + "\", \"position\": " + vec(_p) +
           (_extra.empty() ? "" : ", " + _extra) + " }";
}

class creatures_fixture : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        engine::physics::reset_settings();
        engine::random::seed(11);
        // Half volume, so that the volume factors show.
        game::game_options::s_sound_volume = 5;
    }
    void TearDown() override {
        headless_test::TearDown();
        engine::physics::reset_settings();
    }

    // Loads the tables, the colon and `_objects`, and runs the first two frames (everything
    // starts in the first, what it cloned in the second).
    void load_stage(const std::string& _objects) {
        // As in the base scene: the tutorial layer's triggers see only the probe (layer 8).
        std::string pairs;
        for (int l = 0; l < 32; ++l)
            if (l != 8) pairs += std::string(pairs.empty() ? "" : ", ") + "[10, " + std::to_string(l) + "]";
        std::string objects =
            "{ \"name\": \"physics_settings\", \"components\": [ { \"type\": \"physics_settings\", "
            "\"ignore_layer_pairs\": [" + pairs + "] } ] },"
            "{ \"name\": \"asset_tables\", \"components\": [ { \"type\": \"sound_clips\" }, "
            "{ \"type\": \"particle_fx\" }, { \"type\": \"gameplay_gameobjects\" }, "
            "{ \"type\": \"gameplay_physics_materials\" } ] },"
            "{ \"name\": \"colon\", \"layer\": 3, \"components\": [ "
            "{ \"type\": \"mesh_collider\", \"mesh\": \"models/colon_test_tube\" }, "
            "{ \"type\": \"colon\", \"m_elastic_curve\": [[0, 1], [1, 0]] } ] }";
        if (!_objects.empty()) objects += "," + _objects;
        load_json("stage", "{ \"objects\": [" + objects + "] }");
        frames(2);
    }

    template <class T>
    T* component_of(const std::string& _name) {
        engine::game_object* o = engine::find_object(_name);
        return o ? o->get_component<T>() : nullptr;
    }

    // Steps frames until `_done()` or `_seconds` of game time have passed; the time it took.
    template <class F>
    float run_until(F _done, float _seconds) {
        const float start = engine::clock::time();
        while (!_done() && engine::clock::time() - start < _seconds) frames(1);
        return engine::clock::time() - start;
    }
};

}  // namespace creatures_test
