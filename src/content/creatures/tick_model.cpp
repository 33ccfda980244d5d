#include "content/creatures/tick_model.h"

#include <cmath>
#include <memory>

#include "content/models/model_builders.h"
#include "engine/resources.h"

namespace content::creatures::tick_model {

namespace {

using json = nlohmann::ordered_json;
using namespace content::models;

constexpr float c_pi = engine::math::pi;
constexpr color c_leg = rgb(84, 44, 30);
// The leg mesh reaches this far out along +x (and down to the wall).
constexpr float c_leg_reach = 0.105f;
constexpr float c_leg_drop = 0.05f;

mesh make_body() {
    // The bag, its hard shield and the biting head, as the whole tick has them.
    mesh body = sphere(0.1f, 10, 8, rgb(128, 112, 138));
    transform(body, trs({0, 0, 0}, {0, 0, 0}, {1.0f, 0.72f, 1.25f}));
    paint(body, [](const vec3& p, const color& c) {
        if (p.z > 0.06f && p.y > -0.01f) return rgb(60, 36, 28);  // scutum
        const float fold = std::sin(p.x * 90.0f + p.z * 20.0f);
        return scale(mix(c, rgb(90, 60, 90), p.y < -0.03f ? 0.5f : 0.0f), 0.9f + 0.12f * fold);
    });
    smooth_shade(body);
    mesh m;
    merge(m, body, trs({0.0f, 0.075f, 0.0f}));
    mesh head = cone(0.03f, 0.06f, 6, rgb(70, 40, 30));
    smooth_shade(head);
    merge(m, head, trs({0.0f, 0.06f, 0.115f}, {80.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.6f}));
    finish(m, "tick_body");
    return m;
}

mesh make_leg() {
    // From the hip at the origin out along +x to the foot on the wall, the knee raised.
    const vec3 foot{c_leg_reach, -c_leg_drop, 0.0f};
    const vec3 knee = foot * 0.5f + vec3{0.0f, 0.05f, 0.0f};
    mesh m = tapered_tube({vec3(0.0f), knee, foot}, 0.009f, 0.0036f, 4, c_leg);
    finish(m, "tick_leg");
    return m;
}

std::vector<leg> make_legs() {
    std::vector<leg> out;
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 4; ++i) {
            const float z = 0.095f - 0.032f * float(i);
            const vec3 hip{side * 0.045f, 0.05f, z};
            const float dx = side * c_leg_reach;
            const float dz = 0.05f - 0.035f * float(i);
            leg l;
            l.name = std::string(side < 0.0f ? "leg_l" : "leg_r") + char('0' + i);
            l.hip = hip;
            // A turn about +y by a takes +x to (cos a, 0, -sin a).
            l.yaw_deg = std::atan2(-dz, dx) * 180.0f / c_pi;
            l.stretch = std::sqrt(dx * dx + dz * dz) / c_leg_reach;
            l.side = side;
            // Front left, second right, third left, back right step together; then the others.
            l.gait_group = (i + (side < 0.0f ? 0 : 1)) % 2;
            out.push_back(l);
        }
    }
    return out;
}

float r4(float _v) { return std::round(_v * 10000.0f) / 10000.0f; }

}  // namespace

const std::vector<leg>& legs() {
    static const std::vector<leg> s_legs = make_legs();
    return s_legs;
}

json leg_tracks(float _swing_deg, float _lift_deg, float _cycles, bool _gait) {
    json tracks = json::array();
    int k = 0;
    for (const leg& l : legs()) {
        const float phase = _gait ? (l.gait_group ? c_pi : 0.0f) : 1.7f * float(k) + (l.side > 0.0f ? 0.9f : 0.0f);
        ++k;
        // The swing about y; the lift about z, a quarter turn ahead so that the foot is up while
        // it swings forward and down while it pulls back. A turn about +z raises a right leg and
        // lowers a left one.
        json swing{{"amp", {0.0, _swing_deg * (l.side > 0.0f ? -1.0f : 1.0f), 0.0}}, {"cycles", _cycles},
                   {"phase", r4(phase)}};
        json lift{{"amp", {0.0, 0.0, _lift_deg * l.side}}, {"cycles", _cycles}, {"phase", r4(phase + 0.5f * c_pi)},
                  {"one_sided", true}};
        tracks.push_back(json{{"path", std::string("model/") + l.name},
                              {"rotation", json::array({std::move(swing), std::move(lift)})}});
    }
    return tracks;
}

void joint_legs(json& _model_child) {
    for (json& c : _model_child["components"])
        if (c.value("type", std::string()) == "mesh_renderer") c["mesh"] = "models/tick_body";
    json joints = json::array();
    for (const leg& l : legs()) {
        json renderer{{"type", "mesh_renderer"}, {"mesh", "models/tick_leg"}};
        json mesh_child{{"name", "mesh"},
                        {"rotation", {0.0, r4(l.yaw_deg), 0.0}},
                        {"scale", {r4(l.stretch), 1.0, 1.0}},
                        {"components", json::array({std::move(renderer)})}};
        joints.push_back(json{{"name", l.name},
                              {"position", {r4(l.hip.x), r4(l.hip.y), r4(l.hip.z)}},
                              {"children", json::array({std::move(mesh_child)})}});
    }
    _model_child["children"] = std::move(joints);
}

namespace {
const engine::resources::registrar s_tick_meshes{[] {
    engine::resources::register_generator<mesh>("models/tick_body", [] { return std::make_shared<mesh>(make_body()); });
    engine::resources::register_generator<mesh>("models/tick_leg", [] { return std::make_shared<mesh>(make_leg()); });
}};
}  // namespace

}  // namespace content::creatures::tick_model
