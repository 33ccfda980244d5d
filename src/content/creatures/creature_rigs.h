#pragma once
// How the living things' templates are dressed: the model hung on a "model" child so that the
// clips can move it while the body on the root follows the wall, the animation player with the
// clips the game plays by name, and the sound sources the creatures find on creation.
//
// The clips are made by the clip generator "creature_motion" from a few harmonics per channel
// of the "model" child (position, Euler rotation, scale), and registered as
// "animations/<clip name>". The worm keeps its own jointed body (content/creatures/worm_model).
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace content::creatures {

struct clip_recipe {
    std::string name;               // "louse_anim_panic"
    nlohmann::ordered_json params;  // for "creature_motion"
};

struct creature_rig {
    std::string kind;  // the thing kind's name ("louse")
    std::vector<clip_recipe> clips;
};

// Every animated kind and its clips.
const std::vector<creature_rig>& rigs();
const creature_rig* find_rig(std::string_view kind);

// Gives the generated template `_o` of kind `_kind` its model child, player and sounds (nothing
// for a kind without a rig or sounds).
void dress_template(std::string_view _kind, nlohmann::ordered_json& _o);

// Child of the template that draws the model of an animated kind.
inline constexpr const char* c_model_child = "model";

}  // namespace content::creatures
