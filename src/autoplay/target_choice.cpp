/*
 * Maps a plan to its tool, reach and standoff, and picks the plan for a thing by an ordered list
 * of rules. Between frames, sightings::see keeps a record for each object and rewrites the things
 * handed to it: a loose one may be marked m_outside, or marked m_waiting and moved to the place it
 * comes back to. Its tests compare this frame with the last, so it has to see the things frame by
 * frame.
 */
#include "autoplay/target_choice.h"

#include "autoplay/steering.h"

#include "core/help_lib_constants.h"
#include "core/help_lib_rules.h"

namespace game::autoplay {

int32_t tool_for(plan _p) {
    switch (_p) {
        case plan::scan: return help_lib::c_weapon_scanner;
        case plan::pull: return help_lib::c_weapon_grabber;
        case plan::cut: return help_lib::c_weapon_cutter;
        case plan::burn: return help_lib::c_weapon_laser;
        case plan::flush: return help_lib::c_weapon_flusher;
        default: return help_lib::c_weapon_none;
    }
}

const char* tool_name(int32_t _tool) {
    static const char* const c_names[] = {"none", "scanner", "grabber", "cutter", "laser", "flusher"};
    return _tool >= 0 && _tool <= 5 ? c_names[_tool] : "?";
}

float reach_of(plan _p) {
    switch (_p) {
        case plan::cut: return 2.9f;
        case plan::pull: return 2.9f;
        case plan::none: return 0.0f;
        default: return 5.4f;
    }
}

float standoff_of(plan _p) {
    switch (_p) {
        case plan::cut: return 1.5f;
        case plan::pull: return 1.5f;
        case plan::scan: return 2.2f;
        default: return 2.0f;
    }
}

bool ends_stage(thing_type _kind) {
    return _kind == thing_type::ring || _kind == thing_type::pearl || _kind == thing_type::shotgun_shell ||
           _kind == thing_type::tubby_gib;
}

// The first rule that fits wins. A thing being flushed or held gets no plan, even unscanned, and a
// loose thing of a kind that can be plucked is flushed, since the loose test stands before the
// pluck test.
plan plan_for(const thing_view& _t, bool _scanned, bool _burst_shell) {
    const thing_type k = _t.m_kind;
    if (k == thing_type::none || _t.m_flushing || _t.m_grabbed) return plan::none;
    if (!_scanned) return plan::scan;
    if (k == thing_type::shotgun_shell && _burst_shell) return plan::cut;
    if (k == thing_type::blood_fountain || k == thing_type::fatberg) return plan::burn;
    if (help_lib::can_gib(k)) return plan::cut;
    if (_t.m_loose || k == thing_type::pearl) return plan::flush;
    if (help_lib::is_pluckable(k)) return plan::pull;
    return plan::none;
}

void sightings::see(std::vector<thing_view>& _things, const route_map& _route, double _now) {
    for (thing_view& t : _things) {
        memory& m = m_seen[t.m_object];
        if (!m.m_known) {
            m.m_made = t.m_position;
            m.m_inside_at = _now;
        }
        if (!t.m_loose) {
            // Fixed in the wall it sits beyond its surface by nature; only where it was made counts.
            m.m_known = true;
            m.m_last = t.m_position;
            m.m_inside_at = _now;
            continue;
        }
        const bool outside = outside_tube(_route, t.m_position, 0.3f);
        // Needs m_last from the previous frame, so it runs before the update below. A thing last
        // seen 4 units from m_made and now 0.1 from it counts as put back.
        if (m.m_known && glm::length(t.m_position - m.m_last) > c_jump && !outside &&
            glm::length(t.m_position - m.m_made) < c_made_near) {
            m.m_comes_back = true;
            m.m_back = t.m_position;
        }
        m.m_known = true;
        m.m_last = t.m_position;
        if (outside) m.m_outside_at = _now;
        else m.m_inside_at = _now;
        // The starting value of -1e9 lets a thing never seen outside leave here. One last seen
        // outside at 10.0 goes on to the marks until 13.0, even if it has slipped back in.
        if (_now - m.m_outside_at > c_outside_memory) continue;
        // Where it comes back is worth waiting at only while it is not in the tube elsewhere,
        // and only while it does come back now and then.
        if (m.m_comes_back && _now - m.m_inside_at <= c_back_wait &&
            (outside || glm::length(t.m_position - m.m_back) > c_jump)) {
            t.m_position = m.m_back;
            t.m_waiting = true;
        } else if (!m.m_comes_back || outside) {
            // A returning thing that is inside and within c_jump of m_back gets neither mark, so
            // it can be worked on at once.
            t.m_outside = true;
        }
    }
}

}  // namespace game::autoplay
