#pragma once
// The QA player's log lines, one per scene change and one per stage (README, "Autoplay"):
//   autoplay: scene NAME [(STAGE, step N)]
//   autoplay: stage STAGE took T s, removed R/N (L left alone, O outside the tube), tools A B C[; still there: X, Y]
//   autoplay: reached GOAL
//   autoplay: stuck in SCENE at (X, Y, Z) near waypoint W: WHAT, no progress for S s
#include <cstdint>
#include <string>

#include "engine/math.h"

namespace game::autoplay::log_lines {

std::string scene(const std::string& _name, const std::string& _stage, int32_t _step);
std::string stage(const std::string& _stage, double _seconds, int32_t _removed, int32_t _total, int32_t _left,
                  int32_t _outside, uint32_t _tools, const std::string& _still_there);
std::string reached(const std::string& _goal);
std::string stuck(const std::string& _scene, bool _has_probe, engine::vec3 _where, int _waypoint,
                  const std::string& _doing, double _for);

}  // namespace game::autoplay::log_lines
