#pragma once
// The tick's jointed model: the swollen bag and head as one mesh on the "model" child, and its
// eight legs each on a joint of its own at the hip, so that the clips scrabble them one by one.
//
//   tick (animation)
//     model            "models/tick_body"; the clips rock and swell it
//       leg_l0 .. leg_l3, leg_r0 .. leg_r3
//                      hip joints (front to back), turned by the clips: about y the leg swings
//                      forward and back, about z it lifts off the wall
//         mesh         "models/tick_leg", turned and stretched out to its foot
//
// "models/tick" (the whole tick in one mesh) stays for the scan card and the model gallery.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace content::creatures::tick_model {

struct leg {
    std::string name;   // "leg_l0"
    engine::vec3 hip;   // in the model's space
    float yaw_deg;      // the mesh child's turn from +x towards the foot
    float stretch;      // the mesh child's x scale (the foot's reach over the mesh's)
    float side;         // +1 right (+x), -1 left
    int gait_group;     // 0 or 1: the two alternating sets of four legs
};

const std::vector<leg>& legs();

// The clip tracks of the eight joints: each leg swings by `_swing_deg` and lifts by `_lift_deg`
// `_cycles` times per loop. With `_gait` the two sets of four step in turn; without it every
// leg feels about at its own phase.
nlohmann::ordered_json leg_tracks(float _swing_deg, float _lift_deg, float _cycles, bool _gait);

// Replaces the tick template's single mesh on its "model" child by the body and the eight
// jointed legs.
void joint_legs(nlohmann::ordered_json& _model_child);

}  // namespace content::creatures::tick_model
