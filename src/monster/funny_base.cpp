/*
 * Moves and turns the monster's body in small steps that a subclass requests from its physics
 * update, and looks up the scene objects its script needs. Pose reads and writes go through the
 * rigidbody when there is one and through the transform otherwise, so walking and turning work on
 * the same pose. The lookups log what is missing and return a fallback, so an incomplete stage
 * still runs.
 */
#include "monster/funny_base.h"

#include "audio/audio_controller.h"
#include "creatures/creature_anim.h"
#include "engine/animation.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "probe/gameplay_camera.h"
#include "probe/rotation_waypoint_manager.h"
#include "things/instancer_base.h"

namespace game {

using engine::vec3;

void play_sound(audio_controller* _ac, float _fade_in) {
    if (_ac) _ac->play(_fade_in);
}

void stop_sound(audio_controller* _ac, float _fade_out) {
    if (_ac) _ac->stop(_fade_out);
}

void funny_base::awake() {
    thing::awake();
    m_anim = object().get_component_in_children<engine::animation>(true);
    // Nothing pushes the monster about: it walks where its script sends it.
    if (m_rigidbody) m_rigidbody->set_kinematic(true);
}

vec3 funny_base::body_position() const { return m_rigidbody ? m_rigidbody->position() : m_ctransform->position(); }

engine::quat funny_base::body_rotation() const {
    return m_rigidbody ? m_rigidbody->rotation() : m_ctransform->rotation();
}

void funny_base::set_body_rotation(const engine::quat& _rotation) {
    if (m_rigidbody) m_rigidbody->set_rotation(_rotation);
    else m_ctransform->set_rotation(_rotation);
}

bool funny_base::move_towards_position(vec3 _target, float _speed) {
    const vec3 p = body_position();
    // Scaled by the physics step, so it belongs in fixed_update(): at speed 3 and a 0.02 s step
    // the body moves at most 0.06.
    const vec3 next = engine::math::move_towards(p, _target, _speed * engine::clock::fixed_delta_time());
    if (m_rigidbody) m_rigidbody->set_position(next);
    else m_ctransform->set_position(next);
    // Tests the distance before this move. With those numbers, a body 0.1 away moves to 0.04 and
    // gets false, then lands and gets true. A slow walk can report arrival a little short of the
    // target.
    return glm::length(p - _target) < 0.05f;
}

bool funny_base::move_through_position_list(std::vector<vec3>& _list, float _speed) {
    if (_list.empty()) return true;
    if (!move_towards_position(_list.front(), _speed)) return false;
    _list.erase(_list.begin());
    // Reaching a marker that is not the last returns false, and the next call heads for the new
    // front. The caller's list is emptied, so it must be refilled to be walked again.
    return _list.empty();
}

void funny_base::rotate_to_look_at_player(float _speed) {
    const gameplay_camera* cam = help_lib::get_gameplay_camera();
    if (!cam) return;
    const vec3 d = cam->get_transform().position() - body_position();
    // Normalizing a vector of almost no length would give no usable direction, so the body keeps
    // its rotation.
    if (glm::length(d) < 1e-4f) return;
    const engine::quat target = engine::math::look_rotation(glm::normalize(d));
    set_body_rotation(engine::math::nlerp(body_rotation(), target, engine::clock::delta_time() * _speed));
}

void funny_base::rotate_to_match_reverse_wp_direction(float _speed) {
    const vec3 p = body_position();
    const engine::transform* n = help_lib::find_nearest_waypoint(p);
    if (!n) return;
    const engine::transform* m = help_lib::find_second_nearest_waypoint(p, n);
    const engine::quat qn = engine::math::look_rotation(-n->forward());
    engine::quat target = qn;
    if (m) {
        const engine::quat qm = engine::math::look_rotation(-m->forward());
        const float span = glm::length(n->position() - m->position());
        // The weight of the nearest waypoint: 1 on top of it, falling with distance. With
        // waypoints 10 apart and the body 2 from the nearest, it is 0.8. The cap keeps it from
        // going negative, and waypoints at the same spot give 1 rather than a division by zero.
        const float f = span > 1e-5f ? 1.0f - std::min(glm::length(n->position() - p) / span, 1.0f) : 1.0f;
        target = creature_anim::lerp_unclamped(qm, qn, f);
    }
    // Turns by a share of what remains, so the motion eases out: speed 4 with a 0.02 s step covers
    // 8% each time.
    set_body_rotation(engine::math::nlerp(body_rotation(), target, engine::clock::fixed_delta_time() * _speed));
}

vec3 funny_base::find_pos(std::string_view _path) {
    if (engine::game_object* o = engine::find_object(_path)) return o->get_transform().position();
    engine::log("funny: no marker " + std::string(_path));
    return m_ctransform->position();
}

instancer_base* funny_base::find_inst(std::string_view _path) {
    engine::game_object* o = engine::find_object(_path);
    instancer_base* i = o ? o->get_component<instancer_base>() : nullptr;
    if (!i) engine::log("funny: no instancer " + std::string(_path));
    return i;
}

audio_controller* funny_base::find_sound(std::string_view _path) {
    engine::game_object* o = engine::find_object(_path);
    audio_controller* a = o ? o->get_component<audio_controller>() : nullptr;
    if (!a) engine::log("funny: no sound " + std::string(_path));
    return a;
}

std::vector<vec3> funny_base::find_positions(int _first, int _last) {
    std::vector<vec3> out;
    // Both ends are included, so (13, 13) gives one position. They are copied as values, and
    // markers moved later do not change the walk.
    for (int i = _first; i <= _last; ++i) {
        const std::string path = "/position_" + std::to_string(i);
        if (engine::game_object* o = engine::find_object(path)) out.push_back(o->get_transform().position());
        else engine::log("funny: no marker " + path);
    }
    return out;
}

}  // namespace game
