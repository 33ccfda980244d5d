#pragma once
// The consulting room's people, made by code: seated, low-poly, jointed figures that share one
// skeleton, so one set of gesture clips fits them all.
//
//   <name>_model (animation; layer 6 doctor, 7 patient)
//     hips                      seat height; mesh: pelvis and both legs, seated
//       spine                   leans (the rest lean is the figure's posture); mesh: belly, waist
//         chest                 breathes; mesh: shoulders, collar, shawl, coat
//           neck / head         turns and nods; mesh: skull, hair, face, hat, glasses
//             jaw               opens while talking; mesh: chin, mouth, beard
//           arm_l, arm_r        shoulders; mesh: upper arm
//             forearm_l, _r     elbows; mesh: forearm and hand
//
// Each part is the mesh resource "models/<name>_<part>" (pelvis, torso, chest, head, jaw,
// upper_arm, forearm); the whole figure is the template "figures/<name>". Clips are made by the
// generator "figure_gesture" and registered as "animations/<clip name>".
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/models/mesh_kit.h"

namespace content::figures {

using models::color;
using models::mesh;
using models::vec3;

// The figure's proportions and posture, in metres and degrees.
struct body_plan {
    float seat_height = 0.48f;
    float hip_width = 0.11f;       // half the distance between the hip joints
    float thigh_length = 0.44f;
    float shin_length = 0.44f;
    float leg_radius = 0.07f;
    float spine_height = 0.05f;    // spine joint above the hips
    float chest_height = 0.30f;    // chest joint above the spine joint
    float neck_height = 0.24f;     // neck joint above the chest joint
    float head_height = 0.07f;     // head joint above the neck joint
    float shoulder_width = 0.19f;  // shoulder joint from the middle
    float shoulder_height = 0.19f; // shoulder joint above the chest joint
    float upper_arm_length = 0.28f;
    float forearm_length = 0.26f;
    float arm_radius = 0.045f;
    // Rest posture: forward lean of the spine, upper arms out from the body and forward, elbows.
    float hunch = 4.0f;
    float arm_out = 8.0f;
    float arm_forward = 25.0f;
    float elbow = 65.0f;
    // How much the gestures move (1 the doctor's measured calm).
    float energy = 1.0f;
    // The jaw joint under the head joint.
    vec3 jaw_offset{0.0f, 0.04f, 0.035f};
};

// A figure: its name (the model object is "<name>_model"), its plan, and the meshes of its parts.
struct figure {
    std::string name;
    body_plan plan;
    std::function<mesh()> pelvis, torso, chest, head, jaw, upper_arm, forearm;
    // The clips it carries: name, "talk" or "listen", and a gesture variant 0..2.
    struct clip {
        std::string name;
        bool talk = false;
        int variant = 0;
    };
    std::vector<clip> clips;
    int layer = 7;
};

// The six people of the consultations.
const std::vector<figure>& figures();
const figure* find_figure(const std::string& _name);

// The template description of a figure (as a template file would hold it).
nlohmann::ordered_json describe(const figure& _f);
// The parameters the clip generator takes for one clip of a figure.
nlohmann::ordered_json clip_params(const figure& _f, const figure::clip& _c);

// ---- mesh helpers shared by the figures
// A limb from the joint down -y, `length` long.
mesh limb(float _radius, float _length, const color& _c, int _sides = 6);
// The seated legs: thighs forward from the hips, shins down, shoes on the floor.
mesh seated_legs(const body_plan& _p, const color& _trousers, const color& _shoes, float _thigh_scale = 1.0f);
// A head: skull of radius `_r` (scaled), eyes, nose and ears in skin colour `_skin`.
mesh plain_head(float _r, const color& _skin, const color& _eyes, vec3 _scale = vec3{1.0f});
// A jaw under a head of radius `_r`: the chin and the mouth.
mesh plain_jaw(float _r, const color& _skin, const color& _lips);
// A forearm with its hand.
mesh forearm_with_hand(const body_plan& _p, const color& _sleeve, const color& _hand, float _hand_r = 0.045f);

}  // namespace content::figures
