// The tools' templates "tools/<name>", made by code from their models: the object the game's
// tool component sits on with the children it looks up by name, the textures the blade switches
// between and the light cones' glow, and the outline of the scan progress bar. The base scene
// places the tools under "/3d_camera".
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/models/model_builders.h"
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

// The lamp head: three rings round the lens, the blue light and two light cones (the spinners
// and cones all turn about their own forward axes), all at the lamp.
json at_lamp(double _z) {
    const engine::vec3& l = content::models::c_scanner_lamp;
    return json::array({l.x, l.y, l.z + _z});
}

json scanner_template() {
    json o = json::object();
    o["name"] = "scanner";
    o["layer"] = 8;
    o["components"] = json::array({
        json{{"type", "scanner"}},
        mesh_renderer("scanner_head", "tool_metal"),
        quiet_source(),
    });
    json children = json::array();
    for (int i = 0; i < 3; ++i) {
        const std::string n = "spinner_" + std::to_string(i) + "_mesh";
        children.push_back(part(n.c_str(), "scanner_spinner_" + std::to_string(i), "tool_metal",
                                at_lamp(0.07 + 0.006 * i)));
    }
    children.push_back(part("volume_light_mesh", "scanner_light_cone", "scanner_cone", at_lamp(0.08)));
    json cone2 = part("volume_light_mesh_01", "scanner_light_cone", "scanner_cone", at_lamp(0.08));
    cone2["scale"] = json::array({0.6, 0.6, 0.8});
    children.push_back(std::move(cone2));
    children.push_back(json{{"name", "scanner_light"},
                            {"layer", 8},
                            {"position", at_lamp(0.12)},
                            {"components", json::array({json{{"type", "light"},
                                                             {"kind", "point"},
                                                             {"color", json::array({0, 0.5, 1, 1})},
                                                             {"intensity", 2.5},
                                                             {"range", 4}}})}});
    o["children"] = std::move(children);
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

// The outline round the scan progress bar: a one-pixel border, drawn stretched.
std::shared_ptr<engine::sprite> progress_frame_sprite() {
    auto t = std::make_shared<engine::texture2d>(150, 7, color::clear());
    for (int x = 0; x < 150; ++x) {
        t->set_pixel(x, 0, color::white());
        t->set_pixel(x, 6, color::white());
    }
    for (int y = 0; y < 7; ++y) {
        t->set_pixel(0, y, color::white());
        t->set_pixel(149, y, color::white());
    }
    auto s = std::make_shared<engine::sprite>();
    s->name = "sprites/scan_progress_frame";
    s->tex = std::move(t);
    return s;
}

const engine::resources::registrar s_tool_templates{[] {
    engine::resources::register_generator<engine::prefab>(
        "tools/cutter", [] { return std::make_shared<engine::prefab>("tools/cutter", cutter_template()); });
    engine::resources::register_generator<engine::prefab>(
        "tools/scanner", [] { return std::make_shared<engine::prefab>("tools/scanner", scanner_template()); });
    engine::resources::register_generator<engine::texture2d>("textures/cutter_clean", [] { return blade_texture(false); });
    engine::resources::register_generator<engine::texture2d>("textures/cutter_bloody", [] { return blade_texture(true); });
    engine::resources::register_generator<engine::texture2d>("textures/scanner_cone", cone_texture);
    engine::resources::register_generator<engine::sprite>("sprites/scan_progress_frame", progress_frame_sprite);
}};

}  // namespace
