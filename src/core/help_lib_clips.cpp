// help_lib's clip-name tables, in one file so that s_patient_clips is filled after the tables
// it copies.
#include "core/help_lib_clips.h"

namespace game::help_lib {

// Fills the animation clip-name lists of the speaking characters and the creatures, then gathers
// the five patients' lists into s_patient_clips. In the characters' lists the listen clips come
// before the talk clips, but the lists differ in length, so an index has to fit the list it is
// used on. Variables of one file are initialised from top to bottom, which is why the gathering
// list stands last.
const std::vector<std::string> s_doctor_clips = {
    "doctor_listen_0_anim_clip", "doctor_listen_1_anim_clip", "doctor_listen_2_anim_clip",
    "doctor_talk_0_anim_clip",   "doctor_talk_1_anim_clip",   "doctor_talk_2_anim_clip"};
const std::vector<std::string> s_old_lady_clips = {
    "old_lady_listen_0_anim_clip", "old_lady_listen_1_anim_clip", "old_lady_listen_2_anim_clip",
    "old_lady_talk_0_anim_clip",   "old_lady_talk_1_anim_clip",   "old_lady_talk_2_anim_clip"};
const std::vector<std::string> s_pica_clips = {
    "pica_listen_0_anim_clip", "pica_listen_1_anim_clip", "pica_listen_2_anim_clip",
    "pica_talk_0_anim_clip",   "pica_talk_1_anim_clip",   "pica_talk_2_anim_clip"};
const std::vector<std::string> s_fisherman_clips = {
    "fisherman_listen_0_anim_clip", "fisherman_listen_1_anim_clip", "fisherman_listen_2_anim_clip",
    "fisherman_talk_0_anim_clip",   "fisherman_talk_1_anim_clip",   "fisherman_talk_2_anim_clip"};
// One listen clip, then two talk clips: talking starts at index 1 here, against index 3 in the
// six-entry lists.
const std::vector<std::string> s_tubby_clips = {
    "tubby_man_listen_0_anim_clip", "tubby_man_talk_0_anim_clip", "tubby_man_talk_1_anim_clip"};
const std::vector<std::string> s_funny_clips = {
    "funny_man_listen_0_anim_clip", "funny_man_talk_0_anim_clip"};
const std::vector<std::string> s_tick_clips = {"tick_anim_idle", "tick_anim_squirm"};
const std::vector<std::string> s_worm_clips = {"worm_anim_idle", "worm_anim_idle2"};
const std::vector<std::string> s_egg_larvae_clips = {"egg_larvae_anim_idle"};
const std::vector<std::string> s_fish_clips = {"fish_anim_idle", "fish_anim_panic"};
const std::vector<std::string> s_louse_clips = {"louse_anim_idle", "louse_anim_panic"};
const std::vector<std::string> s_finger_clips = {
    "finger_anim_twitch", "finger_anim_twitch2", "finger_anim_twitch3"};
const std::vector<std::string> s_ear_clips = {"ear_anim_idle"};
// Roar is at index 1 and its second variant at 7, pain at 4 and its second at 6. Inserting a name
// in the middle shifts the indexes behind it.
const std::vector<std::string> s_clown_clips = {
    "funny_anim_chase",   "funny_anim_roar",         "funny_anim_retreat",
    "funny_anim_chewing", "funny_anim_pain",         "funny_anim_retreat_pain",
    "funny_anim_pain2",   "funny_anim_roar2",        "funny_anim_waiting",
    "funny_anim_death"};
const std::vector<std::string> s_tubby_end_clips = {"tubby_end_anim_idle",
                                                             "tubby_end_anim_pain"};
// Holds copies of the lists, with sizes 6, 6, 6, 3 and 2: index 2 is a clip in s_patient_clips[3]
// but past the end in s_patient_clips[4].
const std::vector<std::vector<std::string>> s_patient_clips = {
    s_old_lady_clips, s_pica_clips, s_fisherman_clips, s_tubby_clips, s_funny_clips};

}  // namespace game::help_lib
