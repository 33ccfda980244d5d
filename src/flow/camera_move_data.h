#pragma once
// One scripted camera move of a level intro: the glide from pose a to pose b, the doctor's and the
// patient's clips to play while it runs, and the dialogue line it starts on. The intro's moves
// are data (one resource per level); camera_move_json is the form the JSON resources hold, and
// camera_move_data the form the cinematic camera plays.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json_map.h"
#include "engine/math.h"

namespace game {

// A move as the JSON resource spells it: vectors as arrays ([x, y, z]; rotations [x, y, z, w]).
struct camera_move_json {
    int32_t dialogue_index = 0;
    std::vector<float> position_a;
    std::vector<float> rotation_a;
    float fov_a = 0.0f;
    std::vector<float> position_b;
    std::vector<float> rotation_b;
    float fov_b = 0.0f;
    float duration = 0.0f;
    int32_t doctor_anim = 0;
    int32_t patient_anim = 0;
};
ENGINE_JSON_RECORD(camera_move_json, dialogue_index, position_a, rotation_a, fov_a, position_b, rotation_b, fov_b,
                   duration, doctor_anim, patient_anim)

// A whole resource: { "array": [ move, move, ... ] }.
struct cam_data_json_array {
    std::vector<camera_move_json> array;
};
ENGINE_JSON_RECORD(cam_data_json_array, array)

class camera_move_data {
public:
    // The move starts when the dialogue is about to show line `dialogue_index` (0-based).
    int32_t dialogue_index = 0;
    // World poses at the start and the end of the glide; fields of view are vertical degrees.
    engine::vec3 position_a{0.0f};
    engine::quat rotation_a{1.0f, 0.0f, 0.0f, 0.0f};
    float fov_a = 60.0f;
    engine::vec3 position_b{0.0f};
    engine::quat rotation_b{1.0f, 0.0f, 0.0f, 0.0f};
    float fov_b = 60.0f;
    // Seconds; 0 or less cuts straight to pose b.
    float duration = 1.0f;
    // Index into the doctor's clip list and into the current patient's clip list.
    int32_t doctor_anim = 0;
    int32_t patient_anim = 0;

    camera_move_data() = default;
    // Converts the JSON form: elements 0, 1, 2 of the position arrays, (x, y, z, w) = elements
    // 0..3 of the rotation arrays, numbers copied. The arrays must be long enough
    // (check_json_move says so first).
    explicit camera_move_data(const camera_move_json& _json);

    // "" when the move can be played: every number finite, both fields of view within (0, 180),
    // no rotation of zero length. Otherwise what is wrong, naming the field.
    std::string check() const;
};

// "" when the JSON form has arrays long enough to convert, otherwise what is wrong.
std::string check_json_move(const camera_move_json& _json);

}  // namespace game
