/*
 * Turns a rigid body by small steps towards a stored gaze rotation. The physics step counts a
 * timer down and, when it runs out, has choose_target store a new rotation from the camera body's
 * position. Between choices the stored rotation stays fixed, so the eye does not track a moving
 * probe.
 */
#include "creatures/eye_rotation_controller.h"

#include <algorithm>

#include "creatures/creature_anim.h"
#include "engine/clock.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "probe/gameplay_camera.h"
#include "things/thing.h"

namespace game {

namespace {
engine::component_registrar<eye_rotation_controller> s_reg{"eye_rotation_controller", 0};
}  // namespace

void eye_rotation_controller::start() {
    m_rb = object().get_component<engine::rigidbody>();
    m_timer = engine::random::range(0.5f, 3.0f);
}

void eye_rotation_controller::choose_target(engine::vec3 _probe) {
    if (!m_rb) return;
    const engine::vec3 d = _probe - m_rb->position();
    const float dist = glm::length(d);
    if (dist >= c_range) return;
    const engine::vec3 dir = normalise_or_zero(d);
    // At 7.5 units this is 0.5: half a random unit vector is added to the direction, and the
    // target lies at most half way to it. At 3 units the random part is 0.8 and the limit 0.2.
    const float a = dist / c_range;
    const engine::quat look = engine::math::look_rotation(dir + (1.0f - a) * engine::random::on_unit_sphere());
    m_target_rot = creature_anim::lerp_unclamped(m_rb->rotation(), look, std::min(a, engine::random::range(0.1f, 0.6f)));
}

void eye_rotation_controller::fixed_update() {
    if (!m_rb) return;
    m_timer -= engine::clock::fixed_delta_time();
    if (m_timer <= 0.0f) {
        m_timer = engine::random::range(0.5f, 3.0f);
        gameplay_camera* cam = help_lib::get_gameplay_camera();
        if (cam && cam->m_rigidbody) choose_target(cam->m_rigidbody->position());
    }
    // Until a first target exists the all-zero target would blend to nothing: keep the pose.
    const engine::quat& t = m_target_rot;
    if (t.w == 0.0f && t.x == 0.0f && t.y == 0.0f && t.z == 0.0f) return;
    // A step of 0.02 s gives a factor of 0.18 of what remains, so the turn slows as it nears the
    // target.
    m_rb->set_rotation(engine::math::nlerp(m_rb->rotation(), m_target_rot, engine::clock::fixed_delta_time() * c_turn_rate));
}

}  // namespace game
