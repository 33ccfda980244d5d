#include "autoplay/stage_driver.h"

#include <algorithm>
#include <cmath>

#include "autoplay/aiming.h"
#include "autoplay/steering.h"
#include "creatures/tubby_end.h"
#include "engine/scene.h"
#include "flow/level_controller.h"
#include "probe/grabber.h"
#include "things/thing.h"

namespace game::autoplay {

using engine::vec3;
namespace in = engine::input;

namespace {

// How long one thing may take before it is passed by, and how often the approach changes.
constexpr double c_target_time_limit = 40.0;
constexpr double c_scan_time_limit = 20.0;
constexpr double c_variant_time = 8.0;
// Turning speed of the hand, degrees per frame at most.
constexpr float c_turn_step = 6.0f;
// Within this many waypoint steps of a thing the probe leaves the centre line for it.
constexpr float c_near_steps = 2.2f;
constexpr double c_key_repeat = 0.6;
// Close to a thing and nothing of it in sight this long: look for another place to see it from,
// again each interval. After so many searches find none, it is passed by for a while (the wall
// moves, what came loose settles) and the rest are worked on; hidden so many times, it is given up.
constexpr double c_blind_time = 1.0;
constexpr double c_search_interval = 1.0;
constexpr int32_t c_searches = 3;
constexpr double c_hidden_wait = 20.0;
constexpr int32_t c_hidden_tries = 3;

const in::key c_tool_keys[6] = {in::key::d0, in::key::d1, in::key::d2, in::key::d3, in::key::d4, in::key::d5};

const char* plan_verb(plan _p) {
    switch (_p) {
        case plan::scan: return "scanning";
        case plan::cut: return "drilling";
        case plan::burn: return "burning";
        case plan::pull: return "pulling";
        case plan::flush: return "flushing";
        default: return "passing";
    }
}

}  // namespace

stage_driver::stage_driver(stage_settings _s) : m_settings(_s), m_rng(_s.m_seed * 2654435761u + 17u) {}

bool stage_driver::ends_stage_thing(const thing& _t) const {
    return ends_stage(_t.m_thing_type) || monster_fight::is_remains(&_t);
}

bool stage_driver::needed_to_end(const thing& _t) const {
    // The tubby's remains show only once it is burst.
    return ends_stage_thing(_t) || dynamic_cast<const tubby_end*>(&_t) != nullptr;
}

bool stage_driver::stage_end_in_the_way(const stage_view& _v, const thing_view& _t) const {
    const probe_view& p = _v.m_probe;
    if (p.m_ray_hit && p.m_ray_thing && p.m_ray_thing != _t.m_thing && ends_stage_thing(*p.m_ray_thing)) return true;
    // The view turns between this reading and the tool's, so near the line of fire is too near.
    for (const thing_view& o : _v.m_things) {
        if (o.m_thing == _t.m_thing || !o.m_thing || !ends_stage_thing(*o.m_thing)) continue;
        const vec3 d = o.m_position - p.m_position;
        const float along = glm::dot(d, p.m_forward);
        if (along > 0.0f && along < 6.0f && glm::length(d - p.m_forward * along) < o.m_size + 0.2f) return true;
    }
    return false;
}

bool stage_driver::scanned(thing_type _kind) const {
    return kind_scanned(_kind) || m_scanned_here.count(int32_t(_kind)) > 0;
}

void stage_driver::update(const stage_view& _v, controls& _c, double _now) {
    if (m_started < 0.0) {
        m_started = _now;
        m_last_progress = _now;
    }
    if (_v.m_removed > m_removed) progress(_now);
    m_removed = _v.m_removed;
    m_total = _v.m_total;
    m_still_there.clear();
    m_out_of_reach = 0;
    for (const thing_view& t : _v.m_things) m_out_of_reach += !m_left.count(t.m_object) && m_outside.count(t.m_object);
    for (const thing_view& t : _v.m_things)
        if (!m_left.count(t.m_object))
            m_still_there += (m_still_there.empty() ? "" : ", ") + t.m_object->name() +
                             (m_outside.count(t.m_object) ? " (outside the tube)" : "");
    if (_v.m_game_state != m_last_state) {
        progress(_now);
        m_last_state = _v.m_game_state;
    }
    switch (_v.m_game_state) {
        case level_controller::c_play_state: play(_v, _c, _now); break;
        case level_controller::c_wait_state:
            // A panel wants the player: a tool's description, a scan result, the shell's end.
            m_doing = "waiting for a panel to close";
            _c.fire(false);
            if (m_plan == plan::scan && m_target) {
                for (const thing_view& t : _v.m_things)
                    if (t.m_object == m_target) m_scanned_here.insert(int32_t(t.m_kind));
            }
            if (_now - m_last_continue > 0.5) {
                _c.tap(in::key::enter);
                m_last_continue = _now;
            }
            break;
        case level_controller::c_pause_state:
            m_doing = "leaving the pause menu";
            _c.fire(false);
            if (_now - m_last_continue > 1.0) {
                _c.tap(in::key::escape);
                m_last_continue = _now;
            }
            break;
        default:
            m_doing = "waiting for the stage to fade";
            _c.fire(false);
            break;
    }
}

void stage_driver::play(const stage_view& _v, controls& _c, double _now) {
    if (!_v.m_probe.m_present) return;
    for (const thing_view& t : _v.m_things) {
        if (m_seen.insert(t.m_object).second) {
            std::uniform_real_distribution<float> u(0.0f, 1.0f);
            // What ends the stage is never left: a player who leaves things still wants the
            // stage over. The draw is made for it all the same, so the others' lots stay put.
            const bool lot = u(m_rng) < m_settings.m_leave;
            if (lot && !(t.m_thing && needed_to_end(*t.m_thing))) m_left.insert(t.m_object);
        }
    }
    m_fight.read(_v);
    const route_map route(_v.m_route);
    const float here = route.progress(_v.m_probe.m_position);
    if (here > m_best_progress + 1.0f) {
        m_best_progress = here;
        progress(_now);
    }
    // What the player remembers of where loose things went and come back to.
    stage_view seen = _v;
    m_sightings.see(seen.m_things, route, _now);
    const thing_view* t = pick_target(seen, _now);
    if (t) {
        work_on(seen, *t, _c, _now);
    } else if (m_fight.drive(seen, _c, _now)) {
        m_doing = m_fight.doing();
        m_last_progress = std::max(m_last_progress, m_fight.last_progress());
    } else {
        go_to_exit(seen, _c, _now);
    }
}

const thing_view* stage_driver::pick_target(const stage_view& _v, double _now) {
    const route_map route(_v.m_route);
    const float here = route.progress(_v.m_probe.m_position);
    // The current one while it is still there and something can be done about it.
    const thing_view* current = nullptr;
    for (const thing_view& t : _v.m_things)
        if (t.m_object == m_target) current = &t;
    // Only what lies loose can have fallen through the wall; fixed things sit in it.
    if (current && current->m_outside) {
        m_outside.insert(m_target);
        current = nullptr;
    }
    if (current && (m_fight.holds_back(*current) || hidden_now(m_target, _now))) current = nullptr;
    if (current) {
        const plan p = plan_for(*current, scanned(current->m_kind), m_settings.m_burst_shell);
        const double limit = p == plan::scan ? c_scan_time_limit : c_target_time_limit;
        if (p != plan::none && _now - m_target_since < limit) {
            if (p != m_plan) {
                // Same thing, next step (scanned, then removed; pulled loose, then washed away).
                if (m_steps.insert({m_target, int32_t(p)}).second) progress(_now);
                m_plan = p;
                m_target_since = _now;
                m_pulling = false;
                new_sight();
            }
            return current;
        }
        if (p == plan::scan) {
            m_scanned_here.insert(int32_t(current->m_kind));  // looked at long enough
        } else if (p != plan::none && kept_for_last(*current)) {
            // The way out of the stage: try again from the start, other approaches and all.
            m_target_since = _now;
            return current;
        } else if (p != plan::none) {
            // Tried long enough: on to the rest rather than sitting still.
            m_given_up.insert(m_target);
            progress(_now);
        }
    }
    // The nearest along the tube, a little in favour of what lies ahead; what was out of sight a
    // moment ago, and things that end the stage, only when nothing else is left.
    const thing_view* best = nullptr;
    float best_cost = 1e30f;
    for (int pass = 0; pass < 4 && !best; ++pass)
        for (const thing_view& t : _v.m_things) {
            if (m_left.count(t.m_object) || m_given_up.count(t.m_object) || m_fight.holds_back(t)) continue;
            if (pass % 2 == 0 && hidden_now(t.m_object, _now)) continue;
            // Fallen through the wall: out of every tool's reach.
            if (t.m_outside) {
                m_outside.insert(t.m_object);
                continue;
            }
            m_outside.erase(t.m_object);
            if ((pass >= 2) != kept_for_last(t)) continue;
            if (plan_for(t, scanned(t.m_kind), m_settings.m_burst_shell) == plan::none) continue;
            const float along = route.progress(t.m_position) - here;
            const float cost = std::abs(along) + (along < -1.5f ? 4.0f : 0.0f) +
                               0.3f * glm::length(t.m_position - _v.m_probe.m_position);
            if (cost < best_cost) {
                best_cost = cost;
                best = &t;
            }
        }
    if (best && best->m_object != m_target) {
        m_target = best->m_object;
        m_plan = plan_for(*best, scanned(best->m_kind), m_settings.m_burst_shell);
        m_target_since = _now;
        m_pulling = false;
        new_sight();
        // Taking on something new is progress; going back to an old one is not.
        if (m_taken.insert(m_target).second) progress(_now);
    }
    if (!best) m_target = nullptr;
    return best;
}

bool stage_driver::hidden_now(const void* _object, double _now) const {
    const auto h = m_hidden_until.find(_object);
    return h != m_hidden_until.end() && _now < h->second;
}

void stage_driver::new_sight() {
    m_blind_since = -1.0;
    m_last_search = -10.0;
    m_failed_searches = 0;
    m_has_vantage = false;
}

void stage_driver::travel(const stage_view& _v, float _to_progress, controls& _c) {
    const route_map route(_v.m_route);
    const probe_view& p = _v.m_probe;
    const float here = route.progress(p.m_position);
    const float dir = _to_progress > here ? 1.0f : -1.0f;
    const float step = std::min(2.0f, std::abs(_to_progress - here));
    const int i = int(std::floor(here + dir * step + (dir > 0 ? 0.999f : 0.0f)));
    const vec3 goal = route.point(i);
    // Look where it goes; move once it faces roughly that way.
    _c.move_mouse(mouse_towards(p, goal - p.m_position, c_turn_step));
    if (aim_error(p, goal) < 35.0f) move_to(_c, p, goal, 2.6f, 0.4f);
    else move_to(_c, p, p.m_position, 2.6f, 0.4f);
}

void stage_driver::work_on(const stage_view& _v, const thing_view& _t, controls& _c, double _now) {
    const route_map route(_v.m_route);
    const probe_view& p = _v.m_probe;
    const float here = route.progress(p.m_position);
    const float there = route.progress(_t.m_position);
    const int32_t tool = tool_for(m_plan);
    m_doing = std::string(plan_verb(m_plan)) + " " + _t.m_object->name();

    // The tool first (a switch takes half a second; a first use shows its description).
    if (_v.m_weapon != tool && !_v.m_switching) {
        _c.fire(false);
        if (_now - m_last_tool_press > c_key_repeat) {
            _c.tap(c_tool_keys[tool]);
            m_last_tool_press = _now;
        }
    }
    if (std::abs(there - here) > c_near_steps && !m_pulling) {
        _c.fire(false);
        travel(_v, there, _c);
        return;
    }
    const int variant = int((_now - m_target_since) / c_variant_time);
    vec3 spot = approach_point(route, _t.m_position, standoff_of(m_plan), variant);
    // Close by, aim at what can be seen of it. When nothing of it can (sunk in the wall, hidden
    // behind it, straight below), work from a place where some of it can; when there is no
    // such place, it is passed by for a while.
    vec3 aim_at = _t.m_position;
    const float reach = reach_of(m_plan);
    if (!m_pulling && glm::length(_t.m_position - p.m_position) <= reach + 1.0f) {
        vec3 seen;
        if (visible_point(p, p.m_position, _t, reach, seen)) {
            aim_at = seen;
            m_blind_since = -1.0;
        } else {
            if (m_blind_since < 0.0) m_blind_since = _now;
            if (_now - m_blind_since > c_blind_time && _now - m_last_search > c_search_interval) {
                m_last_search = _now;
                vec3 vantage;
                if (find_vantage(route, p, _t, standoff_of(m_plan), reach, vantage)) {
                    m_vantage = vantage;
                    m_has_vantage = true;
                    m_failed_searches = 0;
                } else if (++m_failed_searches >= c_searches) {
                    // Moving on is progress only so many times; the way out of the stage is
                    // never given up (hidden for good, it leaves the run stuck).
                    const int32_t hidden = ++m_hidden_count[m_target];
                    if (hidden >= c_hidden_tries && !kept_for_last(_t)) m_given_up.insert(m_target);
                    if (hidden <= c_hidden_tries) progress(_now);
                    m_hidden_until[m_target] = _now + c_hidden_wait;
                    m_target = nullptr;
                    new_sight();
                    _c.fire(false);
                    return;
                }
            }
        }
    }
    if (m_has_vantage) spot = m_vantage;
    _c.move_mouse(mouse_towards(p, aim_at - p.m_position, c_turn_step));

    const bool ready = _v.m_weapon == tool && !_v.m_switching;
    const bool on_target = p.m_ray_hit && p.m_ray_thing == _t.m_thing && p.m_ray_distance <= reach_of(m_plan);
    if (on_target) m_last_hit = _now;

    if (m_plan == plan::pull) {
        grabber* g = grabber::get();
        const bool gripping = g && g->m_active_thing == _t.m_thing && g->m_is_deforming_colon;
        if (m_pulling) {
            // Hold on and back away down the line of the grip until the wall lets it go.
            _c.fire(true);
            const vec3 away = glm::normalize(p.m_position - _t.m_position + vec3(1e-6f));
            move_to(_c, p, m_pull_from + away * 2.5f, 2.0f, 0.2f);
            if (!gripping || glm::length(p.m_position - m_pull_from) > 2.4f) {
                m_pulling = false;
                _c.fire(false);
            }
            return;
        }
        move_to(_c, p, spot, 2.0f, 0.35f);
        if (ready && on_target && !_c.fire_held()) {
            _c.fire(true);
            m_fire_for = m_target;
            m_tools_used |= 1u << tool;
        } else if (_c.fire_held() && gripping) {
            m_pulling = true;
            m_pull_from = p.m_position;
            _c.fire(true);
        } else {
            _c.fire(false);
        }
        return;
    }

    // The drill's arm needs room to thrust: too close, back off first.
    if (m_plan == plan::cut && p.m_ray_hit && p.m_ray_distance < 1.25f) {
        _c.fire(false);
        move_to(_c, p, p.m_position - p.m_forward * 0.6f, 1.5f, 0.1f);
        return;
    }
    move_to(_c, p, spot, 2.0f, 0.35f);
    // A new thing gets a new press: the tools act on the press (the drill's thrust).
    if (_c.fire_held() && m_fire_for != m_target) {
        _c.fire(false);
        return;
    }
    // The flusher's jet takes a moment to reach what it is aimed at: at something loose it
    // streams on the spot already, so whatever comes into the jet goes at once.
    const bool streaming = m_plan == plan::flush && p.m_ray_hit && p.m_ray_distance <= reach_of(m_plan) &&
                           aim_error(p, aim_at) < 4.0f &&
                           glm::length(_t.m_position - p.m_position) <= reach_of(m_plan) + 0.5f;
    // Keep firing through a moment's wobble off the target (the drill shakes the view), but
    // never onto what ends the stage when that is not the target.
    const bool fire = ready && !stage_end_in_the_way(_v, _t) && (on_target || streaming || (_c.fire_held() && _now - m_last_hit < 0.3));
    _c.fire(fire);
    if (fire) {
        m_tools_used |= 1u << tool;
        m_fire_for = m_target;
    }
}

void stage_driver::go_to_exit(const stage_view& _v, controls& _c, double _now) {
    _c.fire(false);
    const route_map route(_v.m_route);
    const probe_view& p = _v.m_probe;
    if (_v.m_next_level_panel) {
        m_doing = "taking the next-level panel";
        if (_now - m_last_continue > 0.5) {
            _c.tap(in::key::enter);
            m_last_continue = _now;
        }
        move_to(_c, p, p.m_position, 2.0f, 0.3f);
        return;
    }
    if (_v.m_exits.empty()) {
        m_doing = "nothing left it can remove, and the stage has no end trigger";
        move_to(_c, p, p.m_position, 2.0f, 0.3f);
        return;
    }
    // The nearest exit along the tube.
    vec3 exit = _v.m_exits.front();
    for (const vec3& e : _v.m_exits)
        if (glm::length(e - p.m_position) < glm::length(exit - p.m_position)) exit = e;
    m_doing = "flying to the end of the stage";
    const float there = route.progress(exit);
    if (std::abs(there - route.progress(p.m_position)) > 1.5f) {
        travel(_v, there, _c);
        return;
    }
    _c.move_mouse(mouse_towards(p, exit - p.m_position, c_turn_step));
    move_to(_c, p, exit, 2.0f, 0.2f);
}

}  // namespace game::autoplay
