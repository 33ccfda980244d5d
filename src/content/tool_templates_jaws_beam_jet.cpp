// The templates "tools/grabber", "tools/laser" and "tools/flusher", made by code from their
// models: the object the tool component sits on, with the audio source its loop or grip sounds
// play on, and the children it looks up (the two jaws; the beam's line renderer; the stream's
// particle system with its emission controller). The base scene places them under "/3d_camera".
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefab.h"
#include "engine/resources.h"

namespace {

using json = nlohmann::ordered_json;

json mesh_renderer(const std::string& _model, const std::string& _material) {
    return json{{"type", "mesh_renderer"}, {"mesh", "models/" + _model}, {"material", "materials/" + _material}};
}

json quiet_source() { return json{{"type", "audio_source"}, {"play_on_awake", false}}; }

json tool_root(const char* _name, const std::string& _model) {
    json o = json::object();
    o["name"] = _name;
    o["layer"] = 8;
    o["components"] = json::array({json{{"type", _name}}, mesh_renderer(_model, "tool_metal"), quiet_source()});
    return o;
}

// The jaws hinge on the wrist's pin, 0.1 ahead of the arm's origin.
json grabber_template() {
    json o = tool_root("grabber", "grabber_arm");
    auto jaw = [](const char* _name, const char* _model) {
        return json{{"name", _name},
                    {"layer", 8},
                    {"position", json::array({0, 0, 0.1})},
                    {"components", json::array({mesh_renderer(_model, "tool_metal")})}};
    };
    o["children"] = json::array({jaw("grabber_upper_jaw_mesh", "grabber_upper_jaw"),
                                 jaw("grabber_lower_jaw_mesh", "grabber_lower_jaw")});
    return o;
}

// The beam: a line from the emitter's origin to the hit target, drawn in world space; its
// width is the laser's multiplier (0 .. 0.11) at the far end and narrower at the lens, so the
// beam does not fill the view close up.
json laser_template() {
    json o = tool_root("laser", "laser_emitter");
    o["children"] = json::array({json{
        {"name", "laser_beam"},
        {"layer", 8},
        {"components", json::array({json{{"type", "line_renderer"},
                                          {"material", "materials/laser_beam"},
                                          {"use_world_space", true},
                                          {"start_width", 0.3},
                                          {"end_width", 1.0},
                                          {"width_multiplier", 0.0},
                                          {"start_color", json::array({1.0, 0.35, 0.25, 1.0})},
                                          {"end_color", json::array({1.0, 0.1, 0.08, 0.8})}}})}}});
    return o;
}

// The jet leaves the nozzle's mouth along +z: fast, thin drops that reach the 5.5 units of the
// flusher's range in their lifetime and sag a little.
json flusher_template() {
    json o = tool_root("flusher", "flusher_nozzle");
    json stream = json{{"type", "particle_system"},
                       {"material", "materials/fx_alpha"},
                       {"play_on_awake", true},
                       {"looping", true},
                       {"emission_rate", 160},
                       {"max_particles", 300},
                       {"start_lifetime_min", 0.45},
                       {"start_lifetime_max", 0.6},
                       {"start_speed_min", 9.0},
                       {"start_speed_max", 10.5},
                       {"start_size_min", 0.03},
                       {"start_size_max", 0.07},
                       {"start_color_min", json::array({0.55, 0.7, 0.8, 0.6})},
                       {"start_color_max", json::array({0.8, 0.9, 1.0, 0.85})},
                       {"end_color", json::array({1, 1, 1, 0.2})},
                       {"gravity", 0.25},
                       {"shape", "cone"},
                       {"cone_angle", 2.5},
                       {"shape_radius", 0.01},
                       {"world_space", true}};
    o["children"] = json::array({json{{"name", "flusher_stream"},
                                      {"layer", 8},
                                      {"position", json::array({0, 0, 0.14})},
                                      {"components", json::array({stream, json{{"type", "particle_emission_controller"}}})}}});
    return o;
}

const engine::resources::registrar s_templates{[] {
    engine::resources::register_generator<engine::prefab>(
        "tools/laser", [] { return std::make_shared<engine::prefab>("tools/laser", laser_template()); });
    engine::resources::register_generator<engine::prefab>(
        "tools/flusher", [] { return std::make_shared<engine::prefab>("tools/flusher", flusher_template()); });
    engine::resources::register_generator<engine::prefab>(
        "tools/grabber", [] { return std::make_shared<engine::prefab>("tools/grabber", grabber_template()); });
}};

}  // namespace
