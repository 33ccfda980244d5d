// The tools' templates "tools/<name>", made by code from their models: the object the game's
// tool component sits on with the children it looks up by name, and the textures the blade
// switches between. The base scene places them under "/3d_camera".
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefab.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace {

using json = nlohmann::ordered_json;
using engine::color;

json mesh_renderer(const std::string& _model, const std::string& _material) {
    return json{{"type", "mesh_renderer"}, {"mesh", "models/" + _model}, {"material", "materials/" + _material}};
}

json quiet_source() { return json{{"type", "audio_source"}, {"play_on_awake", false}}; }

json part(const char* _name, const std::string& _model, const std::string& _material, json _position,
          bool _with_audio = false) {
    json components = json::array({mesh_renderer(_model, _material)});
    if (_with_audio) components.push_back(quiet_source());
    return json{{"name", _name}, {"layer", 8}, {"position", std::move(_position)}, {"components", std::move(components)}};
}

// The saw on its arm; the blade and its axle sit in the fork 0.2 ahead of the arm's origin, so
// that a thrust stopping 0.25 short of the aimed point touches it with the teeth.
json cutter_template() {
    json o = json::object();
    o["name"] = "cutter";
    o["layer"] = 8;
    o["components"] = json::array({
        json{{"type", "cutter"},
             {"m_material", "materials/cutter_blade"},
             {"m_clean_texture", "textures/cutter_clean"},
             {"m_bloody_texture", "textures/cutter_bloody"}},
        mesh_renderer("cutter_arm", "tool_metal"),
    });
    o["children"] = json::array({
        part("cutter_blade", "cutter_blade", "cutter_blade", json::array({0, 0, 0.2}), true),
        part("cutter_bolt", "cutter_bolt", "cutter_blade", json::array({0, 0, 0.2}), true),
    });
    return o;
}

// Steel with a little grain, and the same steel smeared with blood.
std::shared_ptr<engine::texture2d> blade_texture(bool _bloody) {
    auto t = std::make_shared<engine::texture2d>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const float grain = 0.9f + 0.1f * float((x * 7 + y * 13) % 5) / 4.0f;
            const color c = _bloody ? color{0.62f * grain, 0.08f * grain, 0.08f * grain, 1.0f}
                                    : color{0.92f * grain, 0.94f * grain, 0.97f * grain, 1.0f};
            t->set_pixel(x, y, c);
        }
    return t;
}

// The cone's light: strongest at the lens (v = 0), gone at the mouth.
std::shared_ptr<engine::texture2d> cone_texture() {
    auto t = std::make_shared<engine::texture2d>(1, 16);
    for (int y = 0; y < 16; ++y) {
        const float k = 1.0f - float(y) / 15.0f;
        t->set_pixel(0, y, color{k, k, k, 1.0f});
    }
    return t;
}

const engine::resources::registrar s_tool_templates{[] {
    engine::resources::register_generator<engine::prefab>(
        "tools/cutter", [] { return std::make_shared<engine::prefab>("tools/cutter", cutter_template()); });
    engine::resources::register_generator<engine::texture2d>("textures/cutter_clean", [] { return blade_texture(false); });
    engine::resources::register_generator<engine::texture2d>("textures/cutter_bloody", [] { return blade_texture(true); });
    engine::resources::register_generator<engine::texture2d>("textures/scanner_cone", cone_texture);
}};

}  // namespace
