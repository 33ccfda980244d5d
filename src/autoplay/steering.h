#pragma once
// Getting about the tube: the route map made of the rotation waypoints (the centre line, in
// route order), where a point lies along it, and the movement keys that carry the probe to a
// point. Movement is in the camera's own axes (W/S forward and back, D/A right and left, E/Q up
// and down); the keys are chosen so the probe slows in time to stop at the point, since the
// movement command only changes at the camera's acceleration.
#include <vector>

#include "autoplay/controls.h"
#include "autoplay/perception.h"

namespace game::autoplay {

class route_map {
public:
    explicit route_map(std::vector<engine::vec3> _points) : m_points(std::move(_points)) {}
    bool empty() const { return m_points.size() < 2; }
    int size() const { return int(m_points.size()); }
    engine::vec3 point(int _i) const;
    // The centre line's point nearest to `_p`, the index of the segment it lies on and the
    // route's direction there.
    engine::vec3 nearest(engine::vec3 _p, int& _segment, engine::vec3& _forward) const;
    // How far along the route `_p` lies, in waypoint steps (fractional).
    float progress(engine::vec3 _p) const;

private:
    std::vector<engine::vec3> m_points;
};

// A point `_standoff` units from `_target` towards the inside of the tube and a little back up
// the route, from where the probe looks at the target; kept clear of the wall. `_variant`
// turns the approach round the target for another try.
engine::vec3 approach_point(const route_map& _route, engine::vec3 _target, float _standoff, int _variant);

// True when `_p` lies beyond the tube's wall (more than `_margin` outside it, seen from the
// centre line): no tool ray from inside can reach it.
bool outside_tube(const route_map& _route, engine::vec3 _p, float _margin);

// `_p` pulled in towards the centre line until the probe's body keeps clear of the wall.
engine::vec3 clear_of_wall(const route_map& _route, engine::vec3 _p);

// Another place to work on `_t` from, for when no part of it can be seen from where the probe
// is: round the thing, at `_standoff` and further (within `_reach`), clear of the wall, where
// some part of it is in sight within the view's pitch; the nearest such place to the probe.
// False when there is none: nothing of it can be aimed at from inside the tube.
bool find_vantage(const route_map& _route, const probe_view& _probe, const thing_view& _t, float _standoff,
                  float _reach, engine::vec3& _spot);

// Presses the movement keys that bring the probe to `_goal` at no more than `_max_speed`
// (command units); true when it is there (within `_tolerance`).
bool move_to(controls& _c, const probe_view& _probe, engine::vec3 _goal, float _max_speed, float _tolerance);

}  // namespace game::autoplay
