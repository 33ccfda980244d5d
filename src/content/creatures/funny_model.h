#pragma once
// The clown-faced monster's model, made by code: a white-painted face as wide as the colon,
// grown out of a trunk of the colon's own flesh, with a hinged lower jaw full of teeth and two
// rolling eyes on the joints the fight aims at.
//
//   funny (animation, body, collider; the stage's script component)
//     model           "models/funny_monster_head": face, trunk, nose, sockets, upper teeth
//       jaw           the hinge of the lower jaw (opens by turning about +x)
//         mesh        "models/funny_monster_jaw"
//       left_eye_jnt  the monster's own left (-x)
//         eye         "models/funny_monster_eye"
//       right_eye_jnt
//         eye
//
// Every clip of help_lib::s_clown_clips is made by the clip generator "funny_motion" from the
// clip's name and registered as "animations/<clip name>"; the templates "monster/funny_5_2" and
// "monster/funny_5_3" carry the model with the stage's script.
#include <string>

#include "engine/math.h"

namespace content::creatures::funny_model {

// Where the joints sit in the model's space.
inline constexpr engine::vec3 c_jaw_hinge{0.0f, -0.3f, 0.35f};
inline constexpr engine::vec3 c_left_eye{-0.74f, 0.46f, 0.8f};
inline constexpr engine::vec3 c_right_eye{0.74f, 0.46f, 0.8f};
// The body's collider: a ball round the face.
inline constexpr float c_collider_radius = 1.45f;

// The pose a clip holds at a moment: the head's offset and turn, the jaw's opening, the eyes.
struct pose {
    engine::vec3 head_offset{0.0f};
    engine::vec3 head_euler{0.0f};  // degrees
    float head_swell = 0.0f;        // added to the head's scale
    float jaw_open = 0.0f;          // how wide the jaw gapes (60 is wide open)
    float jaw_grind = 0.0f;         // degrees about +y
    engine::vec3 eye_euler{0.0f};   // both eyes, degrees
    float eye_squeeze = 0.0f;       // eyes flattened (0 wide open, 1 shut)
};

// The pose of clip `_clip` (a name of s_clown_clips) at `_t` seconds; false for an unknown name.
bool sample(const std::string& _clip, float _t, pose& _out);
// The clip's length in seconds and whether it plays once (0 for an unknown name).
float clip_length(const std::string& _clip);
bool plays_once(const std::string& _clip);

}  // namespace content::creatures::funny_model
