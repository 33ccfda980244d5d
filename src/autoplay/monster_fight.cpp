#include "autoplay/monster_fight.h"

#include <algorithm>
#include <cmath>

#include "autoplay/aiming.h"
#include "autoplay/steering.h"
#include "core/help_lib_constants.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "monster/funny_5_3.h"
#include "monster/funny_remains.h"
#include "probe/gameplay_camera.h"
#include "probe/laser.h"

namespace game::autoplay {

using engine::vec3;
namespace in = engine::input;

namespace {

// Where to stand: this far back down the tube from the monster's middle while it waits (its
// body is 1.45 across the middle, the beam reaches 5.5), and further while it backs off.
constexpr float c_stand_off = 3.8f;
constexpr float c_follow_off = 5.0f;
// Closer to its middle than this, a thing lies against its face (in the way of the beam).
constexpr float c_against = 3.2f;
// How near the crosshair's hit must land to an eye to burn that eye (it takes 1.05), and how
// far from a living eye to burn the face.
constexpr float c_eye_margin = 0.9f;
constexpr float c_face_margin = 1.2f;
// The face and the kill: the lower face, below the eyes.
const vec3 c_face_point{0.0f, -0.6f, 1.2f};
constexpr float c_turn_step = 4.0f;
constexpr double c_key_repeat = 0.6;
constexpr double c_hold_through = 0.25;

vec3 body_position(const thing& _t) {
    return _t.m_rigidbody ? _t.m_rigidbody->position() : _t.get_transform().position();
}

engine::quat body_rotation(const thing& _t) {
    return _t.m_rigidbody ? _t.m_rigidbody->rotation() : _t.get_transform().rotation();
}

// The point `_distance` units back up the route (towards its start) from where `_p` lies on it.
vec3 back_along(const route_map& _route, vec3 _p, float _distance) {
    int seg = 0;
    vec3 forward;
    vec3 at = _route.nearest(_p, seg, forward);
    float left = _distance;
    for (int i = seg; i >= 0 && left > 0.0f; --i) {
        const vec3 to = _route.point(i);
        const float l = glm::length(at - to);
        if (l >= left) return at + (to - at) * (left / std::max(l, 1e-6f));
        left -= l;
        at = to;
    }
    return at;
}

}  // namespace

monster_fight::zone monster_fight::zone_to_hit(float _left_eye_hp, float _right_eye_hp, float _face_hp) {
    if (_left_eye_hp > 0.0f) return zone::left_eye;
    if (_right_eye_hp > 0.0f) return zone::right_eye;
    if (_face_hp > 0.0f) return zone::face;
    return zone::kill;
}

void monster_fight::read(const stage_view& _v) {
    m_funny = nullptr;
    m_funny_thing = nullptr;
    int32_t state = -1;
    for (const thing_view& t : _v.m_things)
        if (auto* f = dynamic_cast<funny_5_3*>(t.m_thing)) {
            m_funny = f;
            m_funny_thing = t.m_thing;
            state = f->m_state;
        }
    if (state != m_state) m_out_of_reach.clear();
    m_state = state;
    const route_map route(_v.m_route);
    if (!m_funny || !fighting(m_state) || route.empty()) return;
    // Its body fills the tube: what lies beyond it is out of reach while it lives.
    const vec3 body = body_position(*m_funny);
    const float at = route.progress(body);
    for (const thing_view& t : _v.m_things)
        if (t.m_thing != m_funny_thing &&
            (route.progress(t.m_position) > at - 0.5f || glm::length(t.m_position - body) < c_against))
            m_out_of_reach.insert(t.m_object);
}

bool monster_fight::is_remains(const thing* _t) { return dynamic_cast<const funny_remains*>(_t) != nullptr; }

bool monster_fight::holds_back(const thing_view& _t) const {
    if (!m_funny) return false;
    // Nothing a tool does to the monster removes it; the fight is driven apart.
    if (_t.m_thing == m_funny_thing) return true;
    // The dying monster still throws worms: the stage ends only after the last of them.
    if (is_remains(_t.m_thing)) return m_state < 8;
    return fighting(m_state) && m_out_of_reach.count(_t.m_object) > 0;
}

vec3 monster_fight::aim_point(zone _z) const {
    const engine::transform* eye = _z == zone::left_eye ? m_funny->m_left_eye_tr
                                   : _z == zone::right_eye ? m_funny->m_right_eye_tr
                                                           : nullptr;
    if (eye) return eye->position();
    return body_position(*m_funny) + body_rotation(*m_funny) * c_face_point;
}

bool monster_fight::on_zone(const probe_view&, zone _z, vec3 _hit) const {
    auto near = [&](const engine::transform* _eye, float _r) {
        return _eye && glm::length(_hit - _eye->position()) < _r;
    };
    switch (_z) {
        case zone::left_eye: return near(m_funny->m_left_eye_tr, c_eye_margin);
        case zone::right_eye: return near(m_funny->m_right_eye_tr, c_eye_margin);
        case zone::face:
            return !(m_funny->m_left_eye_hp > 0.0f && near(m_funny->m_left_eye_tr, c_face_margin)) &&
                   !(m_funny->m_right_eye_hp > 0.0f && near(m_funny->m_right_eye_tr, c_face_margin));
        case zone::kill: return true;
        default: return false;
    }
}

bool monster_fight::drive(const stage_view& _v, controls& _c, double _now) {
    if (!m_funny || !fighting(m_state) || !_v.m_probe.m_present) return false;
    const probe_view& p = _v.m_probe;
    const route_map route(_v.m_route);
    const funny_5_3& f = *m_funny;
    const zone z = zone_to_hit(f.m_left_eye_hp, f.m_right_eye_hp, f.m_hp);
    static const char* const c_zone_names[] = {"", "its left eye", "its right eye", "its face", "what is left of it"};

    // Every second of damage dealt and every step of its script is the fight going on.
    const float hp = std::max(f.m_left_eye_hp, 0.0f) + std::max(f.m_right_eye_hp, 0.0f) + std::max(f.m_hp, 0.0f) +
                     std::max(f.m_final_hp, 0.0f);
    if (hp < m_hp_seen - 0.05f || m_state != m_state_seen) m_last_progress = _now;
    m_hp_seen = m_state != m_state_seen ? hp : std::min(m_hp_seen, hp);
    m_state_seen = m_state;

    // The laser in hand.
    const int32_t tool = help_lib::c_weapon_laser;
    const bool ready = _v.m_weapon == tool && !_v.m_switching;
    if (_v.m_weapon != tool && !_v.m_switching && _now - m_last_tool_press > c_key_repeat) {
        _c.tap(in::key::d4);
        m_last_tool_press = _now;
    }

    const vec3 body = body_position(f);
    const bool waits = waiting(m_state);
    const vec3 stand = route.empty() ? body + body_rotation(f) * vec3(0, 0, c_stand_off)
                                     : back_along(route, body, waits ? c_stand_off : c_follow_off);
    const vec3 target = aim_point(z);

    if (glm::length(stand - p.m_position) > 3.0f) {
        // On the way: look where it goes and move once facing roughly that way.
        m_doing = waits ? std::string("flying up to the monster") : std::string("following the monster down the tube");
        _c.fire(false);
        vec3 goal = stand;
        if (!route.empty()) {
            // The next waypoint towards the place, as long as the place is not nearer.
            const float here = route.progress(p.m_position), there = route.progress(stand);
            const float dir = there > here ? 1.0f : -1.0f;
            if (std::abs(there - here) > 1.5f)
                goal = route.point(int(std::floor(here + dir * 1.5f + (dir > 0.0f ? 0.999f : 0.0f))));
        }
        const vec3 look = waits ? target : goal;
        _c.move_mouse(mouse_towards(p, look - p.m_position, c_turn_step * 1.5f));
        if (aim_error(p, goal) < 50.0f || glm::length(goal - p.m_position) < 2.0f) move_to(_c, p, goal, 2.6f, 0.4f);
        else move_to(_c, p, p.m_position, 2.6f, 0.4f);
        return true;
    }

    move_to(_c, p, stand, 2.0f, 0.35f);
    _c.move_mouse(mouse_towards(p, target - p.m_position, c_turn_step));
    if (!waits) {
        m_doing = "following the monster down the tube";
        _c.fire(false);
        return true;
    }
    m_doing = std::string("burning ") + c_zone_names[int(z)];

    // What the crosshair lies on, along the beam's reach.
    bool on = false;
    if (gameplay_camera* cam = gameplay_camera::get()) {
        engine::raycast_hit hit;
        if (engine::physics::raycast(cam->get_ray_from_cam_centre(), hit, laser::c_raycast_distance - 0.1f,
                                     uint32_t(help_lib::c_scan_mask)) &&
            hit.hit_collider && hit.hit_collider->object().get_component_in_parent<thing>() == m_funny_thing)
            on = on_zone(p, z, hit.point);
    }
    if (on) m_last_on_zone = _now;
    const bool fire = ready && (on || (_c.fire_held() && _now - m_last_on_zone < c_hold_through));
    _c.fire(fire);
    if (fire) m_tools_used |= 1u << tool;
    return true;
}

}  // namespace game::autoplay
