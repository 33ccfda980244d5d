#pragma once
// Every sound of the game, made by code. Each entry names a clip (its resource path is
// "sounds/" + name), says whether it is meant to loop and how to make it. The catalogue
// registers every entry as a lazy generator of engine::audio_clip, so a clip is made the first
// time something loads it and is cached by the resource loader after that.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"

namespace content::sounds {

enum class clip_kind { one_shot, loop, music };

struct sound_recipe {
    std::string m_name;  // without the "sounds/" folder
    clip_kind m_kind = clip_kind::one_shot;
    std::function<std::shared_ptr<engine::audio_clip>()> m_make;
};

// All recipes, in a fixed order (built on first use).
const std::vector<sound_recipe>& sound_catalogue();
// The recipe called `_name`, or null.
const sound_recipe* find_sound(const std::string& _name);

// Resource folder of every clip.
inline constexpr const char* c_sound_folder = "sounds/";

}  // namespace content::sounds
