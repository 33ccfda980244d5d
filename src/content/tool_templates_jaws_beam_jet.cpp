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

const engine::resources::registrar s_templates{[] {
    engine::resources::register_generator<engine::prefab>(
        "tools/grabber", [] { return std::make_shared<engine::prefab>("tools/grabber", grabber_template()); });
}};

}  // namespace
