#pragma once
// help_lib's level sequence: the steps of a play-through and the current one. The progress file
// checks its step against the table, and the level flow reads the current step.
#include <string>
#include <vector>

namespace game::help_lib {

// The 26 steps of a play-through: ["level_base_scene", stage, level], ["level_intro_scene",
// level], ["level_intro_outro_scene", level] or ["final_scene"].
extern const std::vector<std::vector<std::string>> s_level_sequence;

// The current step of the level sequence: s_level_sequence[m_seq] of the progress singleton.
// A step outside the table, or no progress singleton, logs an error and gives the nearest valid
// row (the first without progress).
const std::vector<std::string>& get_level_sequence();

}  // namespace game::help_lib
