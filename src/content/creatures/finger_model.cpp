#include "content/creatures/finger_model.h"

#include <cmath>
#include <memory>

#include "content/models/model_builders.h"
#include "engine/resources.h"

namespace content::creatures::finger_model {

namespace {

using json = nlohmann::ordered_json;
using namespace content::models;

// Where the bones meet, along the finger (the stump at -0.12, the tip at 0.118).
constexpr float c_knuckle_1_y = -0.03f;
constexpr float c_knuckle_2_y = 0.045f;
constexpr float c_stump_y = -0.12f;
constexpr float c_tip_y = 0.118f;

// The finger's radius at height y: knuckles swell a little, the tip rounds off.
float radius_at(float _y) {
    if (_y > 0.095f) return 0.024f * std::sqrt(std::max(0.0f, (c_tip_y - _y) / (c_tip_y - 0.095f)));
    return 0.026f + 0.003f * std::exp(-std::pow((_y - c_knuckle_1_y) / 0.012f, 2.0f)) +
           0.003f * std::exp(-std::pow((_y - c_knuckle_2_y) / 0.012f, 2.0f));
}

color skin(const vec3& p, const color& c) {
    if (p.y < c_stump_y + 0.005f) return glm::length(vec2{p.x, p.z}) < 0.01f ? c_bone : c_blood;
    const float crease = std::exp(-std::pow((p.y - c_knuckle_1_y) / 0.006f, 2.0f)) +
                         std::exp(-std::pow((p.y - c_knuckle_2_y) / 0.006f, 2.0f));
    const color out = mix(c, rgb(180, 120, 110), crease * 0.6f);
    // Dead skin goes blue-grey towards the cut end.
    return mix(out, rgb(170, 160, 180), std::clamp(-p.y * 3.0f, 0.0f, 0.4f));
}

// One bone from y0 to y1 (in the finger's space), its ends rounded into the knuckles; the bones
// past the stump are moved so that their own knuckle (y0) is at the origin.
mesh bone(float _y0, float _y1, bool _flat_start) {
    std::vector<vec2> profile;
    profile.push_back({0.0f, _flat_start ? _y0 : _y0 - 0.012f});
    const int steps = 8;
    for (int i = 0; i <= steps; ++i) {
        const float y = _y0 + (_y1 - _y0) * float(i) / float(steps);
        profile.push_back({std::max(radius_at(y), 0.002f), y});
    }
    if (_y1 < c_tip_y) profile.push_back({0.0f, _y1 + 0.012f});
    else profile.back().x = 0.0f;
    mesh m = lathe(profile, 10, c_pale_skin);
    paint(m, skin);
    smooth_shade(m);
    if (!_flat_start) transform(m, trs({0.0f, -_y0, 0.0f}));
    return m;
}

mesh make_base() {
    mesh m = bone(c_stump_y, c_knuckle_1_y, true);
    finish(m, "finger_base");
    return m;
}

mesh make_middle() {
    mesh m = bone(c_knuckle_1_y, c_knuckle_2_y, false);
    finish(m, "finger_middle");
    return m;
}

mesh make_tip() {
    mesh m = bone(c_knuckle_2_y, c_tip_y, false);
    mesh nail = sphere(0.02f, 8, 4, rgb(236, 206, 196));
    transform(nail, trs({0, 0, 0}, {0, 0, 0}, {0.85f, 1.3f, 0.3f}));
    smooth_shade(nail);
    // On the back of the tip (+z; the finger curls towards -z).
    merge(m, nail, trs({0.0f, 0.085f - c_knuckle_2_y, 0.021f}, {-8.0f, 0.0f, 0.0f}));
    finish(m, "finger_tip");
    return m;
}

json renderer(const char* _mesh) { return json{{"type", "mesh_renderer"}, {"mesh", _mesh}}; }

}  // namespace

void joint_bones(json& _model_child) {
    for (json& c : _model_child["components"])
        if (c.value("type", std::string()) == "mesh_renderer") c["mesh"] = "models/finger_base";
    json tip{{"name", "knuckle_2"},
             {"position", {0.0, c_knuckle_2_y - c_knuckle_1_y, 0.0}},
             {"children", json::array({json{{"name", "mesh"}, {"components", json::array({renderer("models/finger_tip")})}}})}};
    json middle{{"name", "knuckle_1"},
                {"position", {0.0, c_knuckle_1_y, 0.0}},
                {"children", json::array({json{{"name", "mesh"}, {"components", json::array({renderer("models/finger_middle")})}},
                                          std::move(tip)})}};
    _model_child["children"] = json::array({std::move(middle)});
}

namespace {
const engine::resources::registrar s_finger_meshes{[] {
    engine::resources::register_generator<mesh>("models/finger_base", [] { return std::make_shared<mesh>(make_base()); });
    engine::resources::register_generator<mesh>("models/finger_middle", [] { return std::make_shared<mesh>(make_middle()); });
    engine::resources::register_generator<mesh>("models/finger_tip", [] { return std::make_shared<mesh>(make_tip()); });
}};
}  // namespace

}  // namespace content::creatures::finger_model
