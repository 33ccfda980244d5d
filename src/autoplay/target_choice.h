#pragma once
// What to do about each thing, by the thing rules: scan a kind not yet scanned (a curious
// player looks first), drill what bursts, burn fat and cauterise fountains, pull loose what
// can be plucked, and wash away what lies loose. The shotgun shell is washed away too unless
// the run is told to burst it (the worst ending). Things that end the stage when they go are
// kept for last; kinds no tool removes are passed by.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

class route_map;

// Where the loose things were seen, frame by frame. A loose thing that falls through the wall
// is put back by the game where it was made, again and again: it jumps there, drops out of the
// tube and comes back a moment later. Such a thing is worth waiting for at the place it comes
// back to, with the tool already streaming there; and a thing that was just seen outside the
// tube stays out of reach a while, so the choice does not flicker between things that slip in
// and out of the wall.
class sightings {
public:
    // A jump of more than this between two frames, landing within c_made_near of where the
    // thing was first seen, is a thing put back (units). A jump elsewhere is a pull or a push.
    static constexpr float c_jump = 1.0f;
    static constexpr float c_made_near = 0.25f;
    // Seen outside the tube this recently (game seconds): still out of reach.
    static constexpr double c_outside_memory = 3.0;
    // Outside this long on end, a thing that came back before is no longer waited for: it
    // stays where it fell.
    static constexpr double c_back_wait = 8.0;

    // Takes this frame's things; each loose thing outside the tube that has a place it comes
    // back to is moved there (m_position) and marked m_waiting, for a while; the others outside
    // are marked m_outside.
    void see(std::vector<thing_view>& _things, const route_map& _route, double _now);

private:
    struct memory {
        bool m_known = false;
        engine::vec3 m_made{0.0f};  // where it was first seen, fixed or loose
        engine::vec3 m_last{0.0f};
        double m_inside_at = 0.0;
        bool m_comes_back = false;
        engine::vec3 m_back{0.0f};
        double m_outside_at = -1e9;
    };
    std::map<const void*, memory> m_seen;
};

}  // namespace game::autoplay
