/*
 * Registers the script actions aim, goto and state, and holds the functions behind them. Each
 * registered handler checks its argument count and then calls aim, go_to or state_line. The two
 * that move the probe first fetch it and the target through helpers that log what is missing.
 * go_to then takes a direction from the route's waypoints, and place and face write the result
 * into both the probe's transform and, if there is one, its rigid body. state_line only reads the
 * level controller.
 */
#include "flow/qa_actions.h"

#include <cmath>

#include "core/help_lib.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "flow/level_controller.h"
#include "probe/gameplay_camera.h"
#include "probe/rotation_waypoint_manager.h"

namespace game::qa_actions {

namespace {

constexpr float c_rad_to_deg = 57.29577951308232f;

// A probe without a transform counts as no probe, so callers may use m_ctransform without testing
// it again.
gameplay_camera* probe_or_complain(const char* _action) {
    gameplay_camera* cam = gameplay_camera::get();
    if (!cam || !cam->m_ctransform) engine::log_error(std::string("input script: ") + _action + ": there is no probe in this scene");
    return cam && cam->m_ctransform ? cam : nullptr;
}

engine::game_object* target_or_complain(const char* _action, const std::string& _path) {
    engine::game_object* go = engine::find_object(_path);
    if (!go) engine::log_error(std::string("input script: ") + _action + ": no active object \"" + _path + "\"");
    return go;
}

// Turns the probe to look along `_forward`, keeping its look state consistent so that play
// goes on from the new view.
void face(gameplay_camera& _cam, engine::vec3 _forward) {
    // A direction of almost no length names no view; the probe keeps the one it has, and the
    // division below cannot blow up.
    const float len = glm::length(_forward);
    if (len < 1e-6f) return;
    // Yaw and pitch are measured from the start rotation, so the direction is brought into that
    // frame first. There (1, 0, 0) gives yaw 90 and pitch 0, and (0, 0.5, 0.866) gives yaw 0 and
    // pitch 30.
    const engine::vec3 local = glm::inverse(_cam.m_start_rotation) * (_forward / len);
    const float yaw = std::atan2(local.x, local.z) * c_rad_to_deg;
    // Rounding can leave the y of a unit vector just above 1, for which asin would return NaN.
    float pitch = std::asin(std::clamp(local.y, -1.0f, 1.0f)) * c_rad_to_deg;
    // A target steeper than the pitch limit is faced only as far as the limit allows.
    pitch = std::clamp(pitch, -gameplay_camera::c_pitch_limit, gameplay_camera::c_pitch_limit);
    _cam.m_rotation = {yaw, pitch};
    // Yaw turns about up, then pitch about negative x, so a positive pitch looks up. This must
    // match the signs used to derive the two angles above.
    const engine::quat q = _cam.m_start_rotation * engine::math::angle_axis(yaw, engine::vec3(0, 1, 0)) *
                           engine::math::angle_axis(pitch, engine::vec3(-1, 0, 0));
    _cam.m_ctransform->set_rotation(q);
    if (_cam.m_rigidbody) _cam.m_rigidbody->set_rotation(q);
}

// Moves transform and body together so that they agree on the position, then takes away the spin
// and stops the probe, so no earlier motion carries it off the new spot.
void place(gameplay_camera& _cam, engine::vec3 _position) {
    _cam.m_ctransform->set_position(_position);
    if (_cam.m_rigidbody) {
        _cam.m_rigidbody->set_position(_position);
        _cam.m_rigidbody->set_angular_velocity(engine::vec3(0.0f));
    }
    _cam.stop_probe();
}

// Reads the optional second argument; without it the default distance is used and `_ok` is true,
// even for an empty list, so the caller checks the count itself.
float parse_distance(const std::vector<std::string>& _args, bool& _ok) {
    _ok = true;
    if (_args.size() < 2) return c_default_goto_distance;
    try {
        size_t used = 0;
        const float d = std::stof(_args[1], &used);
        // The whole word must be a number: "2.5x" uses 3 of 4 characters and is refused. Negative
        // values and NaN fail the comparison too.
        _ok = used == _args[1].size() && d >= 0.0f;
        return d;
    } catch (...) {
        _ok = false;
        return 0.0f;
    }
}

}  // namespace

bool nearest_centre_line_point(const engine::vec3& _position, engine::vec3& _point, engine::vec3& _direction) {
    rotation_waypoint_manager* m = rotation_waypoint_manager::get();
    if (!m || m->m_rotation_waypoints.size() < 2) return false;
    // A negative value means that no segment has been measured yet, as a squared distance cannot
    // be below zero.
    float best = -1.0f;
    for (size_t i = 0; i + 1 < m->m_rotation_waypoints.size(); ++i) {
        const engine::vec3 a = m->m_rotation_waypoints[i]->position();
        const engine::vec3 b = m->m_rotation_waypoints[i + 1]->position();
        const engine::vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // Projects the position on the segment and keeps the result between its ends. With a at
        // the origin, b at (0, 0, 10) and the position (3, 0, 4), t is 40 / 100 = 0.4 and the
        // point is (0, 0, 4). Two waypoints in one place give t = 0 instead of a division by zero.
        const float t = len2 > 0.0f ? std::clamp(glm::dot(_position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const engine::vec3 p = a + ab * t;
        const float d2 = glm::dot(_position - p, _position - p);
        // The strict comparison keeps the earlier segment when two are equally near, as at a
        // shared waypoint.
        if (best < 0.0f || d2 < best) {
            best = d2;
            _point = p;
            _direction = len2 > 0.0f ? ab / std::sqrt(len2) : engine::vec3(0, 0, 1);
        }
    }
    return true;
}

bool aim(const std::string& _path) {
    gameplay_camera* cam = probe_or_complain("aim");
    engine::game_object* target = target_or_complain("aim", _path);
    // Tested only after both lookups, so a missing probe and a missing target are both logged in
    // one run.
    if (!cam || !target) return false;
    face(*cam, target->get_transform().position() - cam->m_ctransform->position());
    return true;
}

bool go_to(const std::string& _path, float _distance) {
    gameplay_camera* cam = probe_or_complain("goto");
    engine::game_object* target = target_or_complain("goto", _path);
    if (!cam || !target) return false;
    const engine::vec3 at = target->get_transform().position();
    engine::vec3 centre{0.0f};
    engine::vec3 along{0.0f, 0.0f, 1.0f};
    engine::vec3 away{0.0f};
    // On false the call leaves its outputs alone, so `along` keeps its +z default and `away` stays
    // zero, which leads to the fallback below.
    if (nearest_centre_line_point(at, centre, along)) away = centre - at;
    // An object on the centre line itself (or a stage without waypoints) is approached from
    // behind, along the route.
    if (glm::length(away) < 1e-3f) away = -along;
    // An object at (3, 0, 4) with its centre point at (0, 0, 4) and distance 2.5 puts the probe at
    // (0.5, 0, 4). A distance of 0 puts it on the object, and face then leaves the view unchanged.
    const engine::vec3 spot = at + glm::normalize(away) * _distance;
    place(*cam, spot);
    face(*cam, at - spot);
    return true;
}

std::string state_line() {
    const level_controller* lc = level_controller::get();
    if (!lc) return "state none";
    return "state " + std::to_string(lc->m_game_state) + " tool " + std::to_string(lc->m_current_weapon) + " ailments " +
           std::to_string(lc->count_removed_ailments()) + "/" + std::to_string(lc->count_total_ailments());
}

namespace {

const engine::resources::registrar s_qa_actions{[] {
    engine::input_script::register_action("aim", [](engine::runtime&, const std::vector<std::string>& _args) {
        if (_args.size() != 1) {
            engine::log_error("input script: expected: aim PATH");
            return;
        }
        aim(_args[0]);
    });
    engine::input_script::register_action("goto", [](engine::runtime&, const std::vector<std::string>& _args) {
        bool ok = false;
        const float distance = parse_distance(_args, ok);
        if (_args.empty() || _args.size() > 2 || !ok) {
            engine::log_error("input script: expected: goto PATH [DISTANCE]");
            return;
        }
        go_to(_args[0], distance);
    });
    engine::input_script::register_action("state", [](engine::runtime&, const std::vector<std::string>&) {
        engine::log(state_line());
    });
}};

}  // namespace

}  // namespace game::qa_actions
