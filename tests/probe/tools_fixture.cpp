/*
 * Builds a small stage as JSON text, loads it and steps it at a fixed frame time, so a test can
 * work one tool through simulated input. The tube mesh and the driver component register
 * themselves during static initialisation, under the names the JSON refers to. A test loads a
 * stage, hands drive() a function, then alternates input changes with run(); the driver component
 * calls that function once per frame. The function sits in static state shared by the fixture and
 * the component, so it is cleared on both sides of a test.
 */
#include "tools_fixture.h"

#include <cmath>

#include "engine/math.h"
#include "engine/mesh.h"
#include "straight_tube.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "probe/gameplay_camera.h"
#include "probe/servo_sound_audio_source.h"

namespace tools_test {

// The level controller's per-frame call to the tool in hand, late in the frame order.
class tool_driver : public engine::component {
public:
    // Static, so drive() can set it without finding the component, and it outlives any one scene.
    static inline std::function<void()> s_update;
    void update() override {
        // Calling an empty std::function throws, and it is empty until a test calls drive().
        if (s_update) s_update();
    }
};

namespace {

// The name must match the driver's "type" in load_stage; the order value 100 puts its update after
// the tools' own.
engine::component_registrar<tool_driver> s_driver_reg{"tools_test_driver", 100};

std::shared_ptr<engine::mesh> make_tube() { return test_support::straight_tube(40, 32, true); }

engine::resources::registrar s_tube{[] { engine::resources::register_generator<engine::mesh>("models/tools_test_tube", make_tube); }};

}  // namespace

// Statics outlive a test, so each is put back to a known value here; the fixed seed makes random
// draws repeat from run to run. Some tests call TearDown and SetUp again inside a loop, so the
// pair must work repeatedly.
void tools_fixture::SetUp() {
    engine::physics::reset_settings();
    headless_test::SetUp();
    engine::random::seed(11);
    game::game_options::s_sound_volume = 10;
    game::game_options::s_language = 0;
    game::help_lib::s_fire_button_held = false;
    feed().m_raw = {};
    feed().set_keyboard_present(true);
    feed().set_mouse_present(true);
    feed().set_gamepad_present(false);
    tool_driver::s_update = nullptr;
}

// The driver function goes first because it usually captures a pointer or reference to a tool in
// the scene.
void tools_fixture::TearDown() {
    tool_driver::s_update = nullptr;
    feed().m_raw = {};
    game::help_lib::s_fire_button_held = false;
    headless_test::TearDown();
    engine::physics::reset_settings();
}

// The arguments are spliced in as raw JSON: `_tool` becomes a sibling of hit_target under the
// camera, `_hud` a child of the canvas, `_objects` root objects. Several entries need commas
// between them but none at either end, as the leading comma is added here. An empty argument adds
// nothing, which keeps the array valid.
void tools_fixture::load_stage(const std::string& _tool, const std::string& _objects, const std::string& _hud) {
    std::string o =
        "{ \"name\": \"asset_tables\", \"components\": [ { \"type\": \"sound_clips\" }, { \"type\": \"particle_fx\" },"
        " { \"type\": \"gameplay_gameobjects\" }, { \"type\": \"gameplay_physics_materials\" } ] },"
        "{ \"name\": \"language_strings\", \"components\": [ { \"type\": \"language_strings\" } ] },"
        "{ \"name\": \"persistent_data\", \"components\": [ { \"type\": \"persistent_data\" } ] },"
        "{ \"name\": \"servo\", \"components\": [ { \"type\": \"servo_sound_audio_source\" } ] },"
        "{ \"name\": \"colon\", \"layer\": 3, \"components\": ["
        " { \"type\": \"mesh_collider\", \"mesh\": \"models/tools_test_tube\" },"
        " { \"type\": \"mesh_renderer\", \"mesh\": \"models/tools_test_tube\", \"material\": \"materials/colon_flesh\" },"
        " { \"type\": \"colon\", \"m_elastic_curve\": [[0, 1], [1, 0]] } ] },"
        "{ \"name\": \"3d_camera\", \"layer\": 8, \"tag\": \"MainCamera\", \"components\": ["
        " { \"type\": \"rigidbody\", \"use_gravity\": false, \"freeze_rotation\": true, \"drag\": 0 },"
        " { \"type\": \"sphere_collider\", \"radius\": 0.3 }, { \"type\": \"gameplay_camera\" },"
        " { \"type\": \"camera\", \"field_of_view\": 60 } ],"
        " \"children\": [ { \"name\": \"hit_target\", \"position\": [0, 0, 3] }";
    if (!_tool.empty()) o += ", { \"template\": \"" + _tool + "\" }";
    o += "] },"
         "{ \"name\": \"hud\", \"components\": [ { \"type\": \"canvas\" } ], \"children\": ["
         " { \"name\": \"crosshair\", \"components\": [ { \"type\": \"rect_transform\" }, { \"type\": \"image\" },"
         "   { \"type\": \"crosshair_ui\" } ] },"
         " { \"name\": \"scan_progress\", \"components\": [ { \"type\": \"rect_transform\" }, { \"type\": \"scan_progress_ui\" } ],"
         "   \"children\": [ { \"name\": \"text\", \"components\": [ { \"type\": \"rect_transform\" }, { \"type\": \"text_label\" } ] },"
         "     { \"name\": \"frame\", \"components\": [ { \"type\": \"rect_transform\" }, { \"type\": \"image\" } ] },"
         "     { \"name\": \"progress_bar\", \"components\": [ { \"type\": \"rect_transform\", \"anchor_min\": [0, 0.5],"
         "       \"anchor_max\": [0, 0.5], \"size_delta\": [590, 20] }, { \"type\": \"image\" } ] } ] }";
    if (!_hud.empty()) o += "," + _hud;
    o += "] },"
         "{ \"name\": \"driver\", \"components\": [ { \"type\": \"tools_test_driver\" } ] }";
    if (!_objects.empty()) o += "," + _objects;
    load_json("stage", "{ \"objects\": [" + o + "] }");
    run(2);
}

void tools_fixture::run(int _frames) {
    for (int i = 0; i < _frames; ++i) rt().step_frame(c_dt);
}

// The button keeps its state across frames until the next call, so one call covers a whole run().
void tools_fixture::hold_fire(bool _down) { feed().set_mouse_button(engine::input::mouse_button::left, _down); }

// Replaces any earlier function; passing nullptr stores an empty one, which stops the calls.
void tools_fixture::drive(std::function<void()> _update) { tool_driver::s_update = std::move(_update); }

// Any non-zero length will do, since the vector is normalised; a zero vector has no direction to
// give. A failed assertion returns from this helper only, and the calling test goes on.
void tools_fixture::look(engine::vec3 _forward) {
    game::gameplay_camera* cam = game::help_lib::get_gameplay_camera();
    ASSERT_NE(cam, nullptr);
    cam->get_transform().set_rotation(engine::math::look_rotation(glm::normalize(_forward)));
}

engine::audio_source* tools_fixture::servo_audio() {
    game::servo_sound_audio_source* s = game::help_lib::get_servo_sound();
    return s ? s->m_audio : nullptr;
}

// Matches only objects that carry a thing component; with duplicate names the first found wins, in
// scene order, then root order.
game::thing* tools_fixture::thing_named(const std::string& _name) {
    for (int i = 0; i < rt().scene_count(); ++i)
        for (auto& root : rt().get_scene_at(i).roots())
            for (game::thing* t : root->get_components_in_children<game::thing>(true))
                if (t->object().name() == _name) return t;
    return nullptr;
}

// Call after load_stage, which creates the camera.
engine::vec3 tools_fixture::camera_position() {
    return game::help_lib::get_gameplay_camera()->get_transform().position();
}

}  // namespace tools_test
