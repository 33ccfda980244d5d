// help_lib's tables. They are defined in this one file so that they are initialised in the order
// written here, before main() runs.
#include <cstdint>
#include <string_view>

#include "core/help_lib.h"
#include "engine/render.h"

namespace game {

// 1. menu text colours
const engine::color help_lib::s_ui_text_default_col{0.2924528f, 0.2924528f, 0.2924528f, 1.0f};
// Equal channels make this a neutral grey, about three times as bright as the default entry
// colour.
const engine::color help_lib::s_ui_text_highlight_col{0.9245283f, 0.9245283f, 0.9245283f, 1.0f};
const engine::color help_lib::s_ui_text_locked_col{0.1f, 0.1f, 0.1f, 1.0f};
const engine::color help_lib::s_ui_text_yellow_col{1.0f, 0.8823529f, 0.666f, 1.0f};

// 2. material property ids
const int32_t help_lib::s_shader_color_prop = engine::material::property_to_id("_Color");
// The id comes from a call made during start-up, so it is not a compile-time constant. An
// initialiser in another source file may run before this one and must not rely on it.
const int32_t help_lib::s_shader_maintex_prop = engine::material::property_to_id("_MainTex");

// 3. storefront and fire control state
bool help_lib::s_steam = false;
// Starting as not held means that a fire control already down at the first get_fire_button_input
// call is reported as pressed, and as held from the second call on.
bool help_lib::s_fire_button_held = false;

// 4. achievement identifiers
const std::string help_lib::s_ach_good_end = "ACH_GOOD_ENDING";
const std::string help_lib::s_ach_bad_end = "ACH_BAD_ENDING";
const std::string help_lib::s_ach_oops = "ACH_OOPS";
// try_clear_all_achievements names the four identifiers one by one, so a fifth defined here is not
// covered until it is added there.
const std::string help_lib::s_ach_scanners = "ACH_SCANNERS";

// 5. the level sequence: per patient an intro dialogue (or the previous level's outcome), the
// level intro and three stages; the last stage of level 5 leads to the final scene.
const std::vector<std::vector<std::string>> help_lib::s_level_sequence = {
    {"level_intro_outro_scene", "0"},
    {"level_intro_scene", "0"},
    {"level_base_scene", "level_1_1_scene", "0"},
    {"level_base_scene", "level_1_2_scene", "0"},
    {"level_base_scene", "level_1_3_scene", "0"},
    {"level_intro_outro_scene", "0"},
    {"level_intro_scene", "1"},
    {"level_base_scene", "level_2_1_scene", "1"},
    {"level_base_scene", "level_2_2_scene", "1"},
    {"level_base_scene", "level_2_3_scene", "1"},
    {"level_intro_outro_scene", "1"},
    {"level_intro_scene", "2"},
    {"level_base_scene", "level_3_1_scene", "2"},
    {"level_base_scene", "level_3_2_scene", "2"},
    {"level_base_scene", "level_3_3_scene", "2"},
    {"level_intro_outro_scene", "2"},
    {"level_intro_scene", "3"},
    {"level_base_scene", "level_4_1_scene", "3"},
    {"level_base_scene", "level_4_2_scene", "3"},
    {"level_base_scene", "level_4_3_scene", "3"},
    {"level_intro_outro_scene", "3"},
    {"level_intro_scene", "4"},
    {"level_base_scene", "level_5_1_scene", "4"},
    {"level_base_scene", "level_5_2_scene", "4"},
    {"level_base_scene", "level_5_3_scene", "4"},
    {"final_scene"},
};

// then the clip-name tables
const std::vector<std::string> help_lib::s_doctor_clips = {
    "doctor_listen_0_anim_clip", "doctor_listen_1_anim_clip", "doctor_listen_2_anim_clip",
    "doctor_talk_0_anim_clip",   "doctor_talk_1_anim_clip",   "doctor_talk_2_anim_clip"};
// Indexes 0 to 2 are listen clips and 3 to 5 talk clips, the same layout as the doctor's list.
const std::vector<std::string> help_lib::s_old_lady_clips = {
    "old_lady_listen_0_anim_clip", "old_lady_listen_1_anim_clip", "old_lady_listen_2_anim_clip",
    "old_lady_talk_0_anim_clip",   "old_lady_talk_1_anim_clip",   "old_lady_talk_2_anim_clip"};
const std::vector<std::string> help_lib::s_pica_clips = {
    "pica_listen_0_anim_clip", "pica_listen_1_anim_clip", "pica_listen_2_anim_clip",
    "pica_talk_0_anim_clip",   "pica_talk_1_anim_clip",   "pica_talk_2_anim_clip"};
const std::vector<std::string> help_lib::s_fisherman_clips = {
    "fisherman_listen_0_anim_clip", "fisherman_listen_1_anim_clip", "fisherman_listen_2_anim_clip",
    "fisherman_talk_0_anim_clip",   "fisherman_talk_1_anim_clip",   "fisherman_talk_2_anim_clip"};
// Shorter than the lists above: index 0 listens, 1 and 2 talk. Code that assumes three listen
// clips would pick talk clips here and then run past the end.
const std::vector<std::string> help_lib::s_tubby_clips = {
    "tubby_man_listen_0_anim_clip", "tubby_man_talk_0_anim_clip", "tubby_man_talk_1_anim_clip"};
// One clip of each sort, so the talk clip is at index 1 and is also the last.
const std::vector<std::string> help_lib::s_funny_clips = {
    "funny_man_listen_0_anim_clip", "funny_man_talk_0_anim_clip"};
const std::vector<std::string> help_lib::s_tick_clips = {"tick_anim_idle", "tick_anim_squirm"};
const std::vector<std::string> help_lib::s_worm_clips = {"worm_anim_idle", "worm_anim_idle2"};
// A single entry, so index 0 is the only valid one; the tick and worm lists above also have an
// index 1.
const std::vector<std::string> help_lib::s_egg_larvae_clips = {"egg_larvae_anim_idle"};
const std::vector<std::string> help_lib::s_fish_clips = {"fish_anim_idle", "fish_anim_panic"};
const std::vector<std::string> help_lib::s_louse_clips = {"louse_anim_idle", "louse_anim_panic"};
const std::vector<std::string> help_lib::s_finger_clips = {
    "finger_anim_twitch", "finger_anim_twitch2", "finger_anim_twitch3"};
const std::vector<std::string> help_lib::s_ear_clips = {"ear_anim_idle"};
// The order does not group related clips: retreat is at 2 and retreat_pain at 5, waiting at 8 and
// death at 9. Append new names, since an insertion moves the later ones to other indexes.
const std::vector<std::string> help_lib::s_clown_clips = {
    "funny_anim_chase",   "funny_anim_roar",         "funny_anim_retreat",
    "funny_anim_chewing", "funny_anim_pain",         "funny_anim_retreat_pain",
    "funny_anim_pain2",   "funny_anim_roar2",        "funny_anim_waiting",
    "funny_anim_death"};
const std::vector<std::string> help_lib::s_tubby_end_clips = {"tubby_end_anim_idle",
                                                             "tubby_end_anim_pain"};
// The order matches the numbers that end the rows of s_level_sequence: level_4_1_scene carries
// "3", and s_patient_clips[3] is the tubby man's list. Reordering one without the other would pair
// a level with the wrong patient. The lists are copied here, so this definition has to stay below
// all five; placed above them, it would read vectors that are not yet constructed.
const std::vector<std::vector<std::string>> help_lib::s_patient_clips = {
    s_old_lady_clips, s_pica_clips, s_fisherman_clips, s_tubby_clips, s_funny_clips};

}  // namespace game
