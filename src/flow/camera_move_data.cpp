/*
 * Turns a camera move from its JSON form into the playable form and words what is wrong with a bad
 * one. The order matters: check_json_move looks at array lengths, the converting constructor then
 * indexes those arrays without bounds checks, and check() judges the resulting values. Both checks
 * stop at the first fault and return its text, empty meaning none.
 */
#include "flow/camera_move_data.h"

#include <cmath>

namespace game {

namespace {

bool finite(const engine::vec3& _v) { return std::isfinite(_v.x) && std::isfinite(_v.y) && std::isfinite(_v.z); }
bool finite(const engine::quat& _q) {
    return std::isfinite(_q.x) && std::isfinite(_q.y) && std::isfinite(_q.z) && std::isfinite(_q.w);
}

std::string check_fov(const char* _name, float _fov) {
    // Both ends are excluded, so 0 and 180 are refused while 179.9 passes.
    if (!std::isfinite(_fov) || !(_fov > 0.0f) || !(_fov < 180.0f))
        return std::string(_name) + " is " + std::to_string(_fov) + ", not a field of view between 0 and 180 degrees";
    return {};
}

std::string check_array(const char* _name, const std::vector<float>& _array, size_t _needed) {
    // Surplus numbers pass and are ignored by the conversion; a rotation of three gives
    // "rotation_a has 3 numbers, needs 4".
    if (_array.size() < _needed)
        return std::string(_name) + " has " + std::to_string(_array.size()) + " numbers, needs " +
               std::to_string(_needed);
    return {};
}

}  // namespace

// The quaternion constructor takes w first, so element 3 leads: [0, 0, 0, 1] becomes the identity.
// Nothing is normalised here.
camera_move_data::camera_move_data(const camera_move_json& _json)
    : dialogue_index(_json.dialogue_index),
      position_a(_json.position_a[0], _json.position_a[1], _json.position_a[2]),
      rotation_a(_json.rotation_a[3], _json.rotation_a[0], _json.rotation_a[1], _json.rotation_a[2]),
      fov_a(_json.fov_a),
      position_b(_json.position_b[0], _json.position_b[1], _json.position_b[2]),
      rotation_b(_json.rotation_b[3], _json.rotation_b[0], _json.rotation_b[1], _json.rotation_b[2]),
      fov_b(_json.fov_b),
      duration(_json.duration),
      doctor_anim(_json.doctor_anim),
      patient_anim(_json.patient_anim) {}

std::string camera_move_data::check() const {
    if (!finite(position_a)) return "position_a is not a finite point";
    if (!finite(position_b)) return "position_b is not a finite point";
    // The finite test is needed because a NaN length compares false with 1e-6 and would pass.
    if (!finite(rotation_a) || glm::length(rotation_a) < 1e-6f) return "rotation_a is not a rotation";
    if (!finite(rotation_b) || glm::length(rotation_b) < 1e-6f) return "rotation_b is not a rotation";
    if (auto e = check_fov("fov_a", fov_a); !e.empty()) return e;
    if (auto e = check_fov("fov_b", fov_b); !e.empty()) return e;
    // A negative or zero duration is a cut and fine; NaN or infinity are not lengths.
    if (!std::isfinite(duration)) return "duration is not a finite number of seconds";
    return {};
}

std::string check_json_move(const camera_move_json& _json) {
    if (auto e = check_array("position_a", _json.position_a, 3); !e.empty()) return e;
    if (auto e = check_array("rotation_a", _json.rotation_a, 4); !e.empty()) return e;
    if (auto e = check_array("position_b", _json.position_b, 3); !e.empty()) return e;
    if (auto e = check_array("rotation_b", _json.rotation_b, 4); !e.empty()) return e;
    return {};
}

}  // namespace game
