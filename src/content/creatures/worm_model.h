#pragma once
// The worm's model, made by code: a chain of twelve joints from tail to head, each bending the
// rest of the body, with a segment mesh under each joint, and the wiggle clips that bend it.
//
//   worm (animation)
//     seg_00            tail joint
//       mesh            "models/worm_tail" (material "materials/worm_flesh"), scaled by the
//                       body's taper
//       seg_01
//         mesh          "models/worm_segment"
//         ...
//           seg_11      head joint
//             mesh      "models/worm_head"
//
// Clips ("worm_anim_idle", "worm_anim_idle2") rotate the joints and squeeze the meshes; they are
// made by the clip generator "worm_wiggle" and registered as "animations/worm_anim_idle" and
// "animations/worm_anim_idle2". The template "things/worm_anim" holds the model.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine {
struct mesh;
class game_object;
class scene;
}

namespace game::worm_model {

constexpr int c_segment_count = 12;
// Distance between joints and the body's largest radius, in metres.
constexpr float c_segment_length = 0.075f;
constexpr float c_segment_radius = 0.03f;

// "seg_00/seg_01/.../seg_<i>": the joint of segment i relative to the worm's root.
std::string joint_path(int i);
// The joint's mesh object ("<joint_path>/mesh").
std::string mesh_path(int i);
// Thickness of segment i at rest (x and y scale of its mesh), thin at the tail, full behind the
// head.
float taper(int i);
// Where the tail joint sits under the root, so that the worm's middle is at the root.
engine::vec3 tail_offset();

// The meshes: one body ring, the pointed tail and the rounded head, along +z from the joint.
engine::mesh make_segment_mesh();
engine::mesh make_tail_mesh();
engine::mesh make_head_mesh();

// Builds the model's hierarchy by code (joints, mesh objects and the player with both idle
// clips), as a root of `s`; the template "things/worm_anim" describes the same hierarchy.
engine::game_object* build(const std::string& name, engine::scene* s);

// The wiggle parameters of the two idle clips (what the generator "worm_wiggle" reads).
nlohmann::ordered_json idle_params();
nlohmann::ordered_json idle2_params();

}  // namespace game::worm_model
