/*
 * Builds the QA player's log lines as strings; nothing here prints or keeps state, so the caller
 * decides where a line goes. The short lines are joined from strings, while those with decimals go
 * through snprintf into a fixed local buffer.
 */
#include "autoplay/autoplay_log.h"

#include <cstdio>

#include "autoplay/target_choice.h"

namespace game::autoplay::log_lines {

std::string scene(const std::string& _name, const std::string& _stage, int32_t _step) {
    std::string s = "autoplay: scene " + _name;
    if (!_stage.empty()) s += " (" + _stage + ", step " + std::to_string(_step) + ")";
    return s;
}

std::string stage(const std::string& _stage, double _seconds, int32_t _removed, int32_t _total, int32_t _left,
                  int32_t _outside, uint32_t _tools, const std::string& _still_there) {
    char b[200];
    std::snprintf(b, sizeof b, "autoplay: stage %s took %.1f s, removed %d/%d (%d left alone, %d outside the tube), tools",
                  _stage.c_str(), _seconds, int(_removed), int(_total), int(_left), int(_outside));
    // The tool names and leftovers are appended to the string, so the buffer's size does not limit
    // them.
    std::string s = b;
    bool any = false;
    // Bit t stands for tool t and bit 0 is not read: a mask of 18 (bits 1 and 4) lists tools 1 and
    // 4.
    for (int32_t t = 1; t <= 5; ++t)
        if (_tools & (1u << t)) {
            s += std::string(" ") + tool_name(t);
            any = true;
        }
    if (!any) s += " none";
    if (!_still_there.empty()) s += "; still there: " + _still_there;
    return s;
}

std::string reached(const std::string& _goal) { return "autoplay: reached " + _goal; }

std::string stuck(const std::string& _scene, bool _has_probe, engine::vec3 _where, int _waypoint,
                  const std::string& _doing, double _for) {
    // Holds 399 characters and the terminator; snprintf cuts a longer text at its end, so the time
    // would be lost first.
    char b[400];
    if (_has_probe)
        std::snprintf(b, sizeof b, "autoplay: stuck in %s at (%.2f, %.2f, %.2f) near waypoint %d: %s, no progress for %.0f s",
                      _scene.c_str(), _where.x, _where.y, _where.z, _waypoint, _doing.c_str(), _for);
    else
        std::snprintf(b, sizeof b, "autoplay: stuck in %s: %s, no progress for %.0f s", _scene.c_str(), _doing.c_str(),
                      _for);
    return b;
}

}  // namespace game::autoplay::log_lines
