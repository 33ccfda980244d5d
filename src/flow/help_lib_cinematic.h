#pragma once
// help_lib's cinematic topic: the line-based text form of the intro's camera moves.
//
// The text holds 11 lines per move: a heading (ignored), then `dialogue_index`, `position_a`,
// `rotation_a`, `fov_a`, `position_b`, `rotation_b`, `fov_b`, `duration`, `doctor_anim`,
// `patient_anim`, each written "label: value". Lines are split at line feeds only; there are
// (line count) / 11 moves, rounded down, so a last group cut short is not read. Integers are
// decimal; the three plain numbers follow the current number format (the C library's locale);
// vector components are "x, y, z" or "x, y, z, w" with a point as the decimal separator whatever
// the locale.
#include <string>
#include <string_view>
#include <vector>

#include "flow/camera_move_data.h"

namespace game::help_lib {

// The moves of a text-form resource's contents. A bad line (no colon, a number that does not
// parse, too few vector components) or a move that cannot be played gives no moves at all, and
// the reason, naming the line, in `_error`.
std::vector<camera_move_data> cinematic_file_data_to_camera_move_data(std::string_view _text,
                                                                      std::string* _error = nullptr);

}  // namespace game::help_lib
