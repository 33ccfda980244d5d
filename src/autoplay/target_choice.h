#pragma once
// What to do about each thing, by the thing rules: scan a kind not yet scanned (a curious
// player looks first), drill what bursts, burn fat and cauterise fountains, pull loose what
// can be plucked, and wash away what lies loose. The shotgun shell is washed away too unless
// the run is told to burst it (the worst ending). Things that end the stage when they go are
// kept for last; kinds no tool removes are passed by.
#include <cstdint>
#include <string>

#include "autoplay/perception.h"

namespace game::autoplay {

enum class plan : int32_t { none, scan, cut, burn, pull, flush };

// The tool number a plan uses (0 for none).
int32_t tool_for(plan _p);
const char* tool_name(int32_t _tool);
// Reach of a plan's tool along the centre ray, and the distance to work it from.
float reach_of(plan _p);
float standoff_of(plan _p);

// The way to remove `_t` now; `_burst_shell` drills the shell instead of washing it away.
// Scanning comes first for a kind that `_scanned` says is not recorded yet.
plan plan_for(const thing_view& _t, bool _scanned, bool _burst_shell);
// Kinds whose removal ends the stage (a ring, a pearl, the shell, the tubby's remains).
bool ends_stage(thing_type _kind);

}  // namespace game::autoplay
