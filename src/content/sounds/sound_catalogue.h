#pragma once
// Every sound of the game, made by code. Each entry names a clip (its resource path is
// "sounds/" + name), says whether it is meant to loop and how to make it. The catalogue
// registers every entry as a lazy generator of engine::audio_clip, so a clip is made the first
// time something loads it and is cached by the resource loader after that.
//
// For scene authors, the clips besides the sound table's (loops marked *; all effects are mono
// at 44.1 kHz, all music stereo and longer than a minute):
//   blood fountains      blood_fountain_spurt*          death explosions  blood_burst,
//   splats               wet_splat_0..3                                    fatberg_burst, cream_burst
//   worms                worm_pluck_0..2, worm_squirm_0..1*
//   lice, ticks          louse_scream (2.0 s), tick_scream
//   tubby                tubby_squirm*, tubby_scream (3.0 s)
//   the monster, 5_2     clown_roar, runup_sniff, clown_first_bite, clown_first_retreat,
//                        clown_chewing*
//   the monster, 5_3     clown_roar2, clown_pain, clown_cry*, clown_death, cream_spray*,
//                        eye_blood_spurt
//   doors, scallop       door_creak (exactly 2.0 s), scallop_open
//   title cards          whoosh
//   music                music_menu_theme, music_consultation, music_stage_ambience,
//                        music_monster, music_ending_good, music_ending_bad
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
