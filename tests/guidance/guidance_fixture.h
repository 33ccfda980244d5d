#pragma once
// A teaching stage in miniature: the language tables, a probe (a kinematic sphere tagged as the
// camera) that a test moves along z, and whatever triggers and panels a test adds. The probe
// enters a trigger on the physics step after it is moved into it.
#include <string>

#include "engine/input.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "persistence/game_options.h"
#include "persistence/language_strings.h"
#include "test_support.h"

namespace guidance_test {

class guidance_fixture : public test_support::headless_test {
protected:
    void SetUp() override {
        engine::physics::reset_settings();
        headless_test::SetUp();
        game::game_options::s_language = 0;
        feed().m_raw = {};
        feed().set_keyboard_present(true);
        feed().set_mouse_present(true);
        feed().set_gamepad_present(false);
        feed().set_touch_present(false);
    }
    void TearDown() override {
        feed().m_raw = {};
        headless_test::TearDown();
        engine::physics::reset_settings();
    }

    // Loads the tables, the probe at the origin and `_objects` (JSON object texts, comma led).
    void load_stage(const std::string& _objects) {
        load_json("guidance_stage",
                  R"({ "objects": [
            { "name": "language_strings", "components": [ { "type": "language_strings" } ] },
            { "name": "probe", "tag": "MainCamera", "layer": 8, "components": [
                { "type": "rigidbody", "is_kinematic": true, "use_gravity": false },
                { "type": "sphere_collider", "radius": 0.3 } ] })" +
                      _objects + "] }");
        frames(2);
    }
    // A box trigger across the route at `_z` with a component of type `_type`.
    static std::string trigger(const std::string& _name, float _z, const std::string& _type) {
        return R"(, { "name": ")" + _name + R"(", "layer": 10, "position": [0, 0, )" + std::to_string(_z) +
               R"(], "components": [ { "type": "box_collider", "is_trigger": true, "size": [4, 4, 0.5] }, { "type": ")" +
               _type + R"(" } ] })";
    }
    // Puts the probe at `_z` on the centre line; the next frames' physics steps notice it.
    void move_probe(float _z) {
        engine::game_object* probe = engine::find_object("probe");
        ASSERT_NE(probe, nullptr);
        probe->get_transform().set_position({0.0f, 0.0f, _z});
        frames(3);
    }
    void run_seconds(float _s) { frames(int(_s * 60.0f + 0.5f)); }

    const game::language_strings& strings() const { return *game::language_strings::get(); }
};

}  // namespace guidance_test
