#pragma once
// The finger's jointed model: three bones, each on a knuckle of its own, so that the twitch clips
// curl it from the knuckles rather than swing it whole.
//
//   finger (animation)
//     model             "models/finger_base" (the stump end); the clips jerk it a little
//       knuckle_1       the first knuckle, turned by the clips about x (negative curls it in)
//         mesh          "models/finger_middle"
//         knuckle_2     the last knuckle
//           mesh        "models/finger_tip" (with the nail)
//
// "models/finger" (the finger in one mesh, slightly curled) stays for the scan card and the model
// gallery.
#include <nlohmann/json.hpp>

namespace content::creatures::finger_model {

// The knuckles' tracks' paths, from the hand outwards.
inline constexpr const char* c_knuckle_1 = "model/knuckle_1";
inline constexpr const char* c_knuckle_2 = "model/knuckle_1/knuckle_2";

// Replaces the finger template's single mesh on its "model" child by the three jointed bones.
void joint_bones(nlohmann::ordered_json& _model_child);

}  // namespace content::creatures::finger_model
