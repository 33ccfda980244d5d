#pragma once
// The last stage's fight, as the QA player plays it: it reads the monster as an aimbot would
// (where it is, which of its weak zones still lives, whether it waits, backs off or is dead),
// stands off in front of it at each waiting place, swings the crosshair onto the zone with the
// mouse and holds the laser on it until it goes, then follows it down the tube to the next
// place. While the monster lives, nothing beyond it can be reached, so the stage player leaves
// those things alone; its remains are kept for last, once the dying monster has thrown every
// worm it is going to throw.
//
// Everything it does goes through the controls; it only reads the stage.
#include <cstdint>
#include <set>
#include <string>

#include "autoplay/controls.h"
#include "autoplay/perception.h"

namespace game {
class funny_5_3;
}

namespace game::autoplay {

class route_map;

class monster_fight {
public:
    // What the stage holds this frame (the monster, its remains, what it keeps out of reach);
    // call before the others.
    void read(const stage_view& _v);

    // True while the monster still fights: the stage player should leave `_t` alone (the
    // monster itself, anything lying beyond it, and its remains).
    bool holds_back(const thing_view& _t) const;
    // The remains: washing them away ends the stage, so they come last.
    static bool is_remains(const thing* _t);

    // One frame of the fight; false when there is none to fight (no monster, or it is dead)
    // and the stage player goes on by itself.
    bool drive(const stage_view& _v, controls& _c, double _now);

    double last_progress() const { return m_last_progress; }
    const std::string& doing() const { return m_doing; }
    uint32_t tools_used() const { return m_tools_used; }

    // The weak zone to work on, in the order the fight takes them.
    enum class zone : int32_t { none, left_eye, right_eye, face, kill };
    static zone zone_to_hit(float _left_eye_hp, float _right_eye_hp, float _face_hp);
    // Script steps in which damage counts (the waiting places) and in which it is dead.
    static bool waiting(int32_t _state) { return _state == 0 || _state == 2 || _state == 4 || _state == 6; }
    static bool fighting(int32_t _state) { return _state >= 0 && _state <= 6; }

private:
    engine::vec3 aim_point(zone _z) const;
    bool on_zone(const probe_view& _p, zone _z, engine::vec3 _hit) const;

    funny_5_3* m_funny = nullptr;
    const thing* m_funny_thing = nullptr;
    int32_t m_state = -1;
    // What lies beyond the monster or against its face; kept until it moves on, so that a thing
    // washed a little nearer is not taken up and dropped again over and over.
    std::set<const void*> m_out_of_reach;
    float m_hp_seen = 1e9f;      // the sum of the zones' seconds when last seen
    int32_t m_state_seen = -1;
    double m_last_progress = 0.0;
    double m_last_on_zone = -10.0;
    double m_last_tool_press = -10.0;
    uint32_t m_tools_used = 0;
    std::string m_doing;
};

}  // namespace game::autoplay
