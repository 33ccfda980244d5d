#pragma once
// help_lib's animation clip names of the intro scenes' characters and of the creatures. The
// tables are filled before main() runs, s_patient_clips last (it copies the others).
#include <string>
#include <vector>

namespace game::help_lib {

extern const std::vector<std::string> s_doctor_clips;
extern const std::vector<std::string> s_old_lady_clips;
extern const std::vector<std::string> s_pica_clips;
extern const std::vector<std::string> s_fisherman_clips;
extern const std::vector<std::string> s_tubby_clips;
extern const std::vector<std::string> s_funny_clips;
extern const std::vector<std::string> s_tick_clips;
extern const std::vector<std::string> s_worm_clips;
extern const std::vector<std::string> s_egg_larvae_clips;
extern const std::vector<std::string> s_fish_clips;
extern const std::vector<std::string> s_louse_clips;
extern const std::vector<std::string> s_finger_clips;
extern const std::vector<std::string> s_ear_clips;
extern const std::vector<std::string> s_clown_clips;
extern const std::vector<std::string> s_tubby_end_clips;
// The patient's clip list by level index: old lady, pica, fisherman, tubby man, funny man.
extern const std::vector<std::vector<std::string>> s_patient_clips;

}  // namespace game::help_lib
