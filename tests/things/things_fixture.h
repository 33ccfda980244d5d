#pragma once
// A stage in miniature: the asset tables, a straight colon tube of radius 2 along z (from -10 to
// 10, on the colon layer with its mesh collider) and the things a test describes.
#include <memory>
#include <string>

#include "audio/gameplay_gameobjects.h"
#include "audio/particle_fx.h"
#include "audio/sound_clips.h"
#include "colon/colon.h"
#include "core/help_lib.h"
#include "engine/physics.h"
#include "engine/prefab.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "test_support.h"

namespace things_test {

constexpr float c_tube_radius = 2.0f;

// A thing on the floor of the tube (or loose, for kinds that start loose), named after its
// kind, with a blood_direction and a splat_origin pointing into the tube.
inline std::string thing_json(const std::string& _name, const std::string& _component, engine::vec3 _p,
                              const std::string& _model = "models/polyp") {
    auto v = [](engine::vec3 p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
    };
    return "{ \"name\": \"" + _name + "\", \"position\": " + v(_p) +
           ", \"components\": [ { \"type\": \"rigidbody\", \"mass\": 1 }, "
           "{ \"type\": \"box_collider\", \"size\": [0.3, 0.3, 0.3] }, "
           "{ \"type\": \"mesh_renderer\", \"mesh\": \"" + _model + "\" }, { \"type\": \"" + _component + "\" } ], "
           "\"children\": [ { \"name\": \"blood_direction\", \"position\": [0, 0.02, 0], \"components\": [ { \"type\": \"blood_direction\" } ] }, "
           "{ \"name\": \"splat_origin\", \"position\": [0, 0.3, 0], \"components\": [ { \"type\": \"splat_origin\" } ] } ] }";
}

class things_fixture : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        engine::physics::reset_settings();
        engine::random::seed(7);
    }
    void TearDown() override {
        headless_test::TearDown();
        engine::physics::reset_settings();
    }

    // Loads the tables, the tube and `_objects` (comma-separated object descriptions) and runs
    // the first frame, in which everything starts, and the second, in which what they cloned
    // starts (the splats hide themselves then).
    void load_stage(const std::string& _objects, bool _with_tables = true) {
        std::string objects;
        if (_with_tables)
            objects += "{ \"name\": \"asset_tables\", \"components\": [ { \"type\": \"sound_clips\" }, "
                       "{ \"type\": \"particle_fx\" }, { \"type\": \"gameplay_gameobjects\" }, "
                       "{ \"type\": \"gameplay_physics_materials\" } ] },";
        objects += "{ \"name\": \"colon\", \"layer\": 3, \"components\": [ "
                   "{ \"type\": \"mesh_collider\", \"mesh\": \"models/test_straight_tube\" }, "
                   "{ \"type\": \"mesh_renderer\", \"mesh\": \"models/test_straight_tube\", \"material\": \"materials/colon_flesh\" }, "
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
};

}  // namespace things_test
