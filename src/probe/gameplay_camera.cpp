/*
 * Turns player input into a smoothed movement command and a view rotation, then into motion of a
 * physics body. on_update() reads the devices, turns the view at once through rotation_step() and
 * eases m_movement towards the wanted velocity; on_fixed_update() later imposes that command on
 * the body. m_movement is the link between the two, so stopping the probe means clearing it as
 * well as the body's velocity. The view is rebuilt from m_start_rotation and the summed angles, so
 * start() has to run before the first look.
 */
#include "probe/gameplay_camera.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "persistence/help_lib_options.h"


namespace game {

using namespace engine;

namespace {

// Opposite buttons held together cancel to 0.
float axis_of(bool positive, bool negative) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }

}  // namespace

void gameplay_camera::awake() {
    generic_singleton::awake();
    m_ctransform = &get_transform();
    m_rigidbody = object().get_component<rigidbody>();
    m_camera = object().get_component<camera>();
    if (transform* child = m_ctransform->find("spot_light")) {
        spot_light = child->object().get_component<light>();
        if (spot_light) spot_light->m_range = c_spot_light_range;
    }
}

void gameplay_camera::start() {
    m_rotation = vec2(0.0f);
    // Each look is composed from this fixed rotation and the two stored angles, so rounding errors
    // do not pile up in the transform.
    m_start_rotation = m_ctransform->local_rotation();
}

void gameplay_camera::on_update() {
    const float dt = clock::delta_time();
    vec3 target(0.0f);
    // A connected gamepad takes over completely: the keyboard and mouse are not read while it is
    // present.
    if (input::gamepad_present()) {
        // The look speed multiplier is sticky: it keeps the last trigger's value.
        if (input::gamepad_axis_value(input::gamepad_axis::right_trigger) > 0.0f) roatSpeed = 1.0f;
        // Tested second, so the left trigger wins when both are pulled.
        if (input::gamepad_axis_value(input::gamepad_axis::left_trigger) > 0.0f) roatSpeed = 3.8f;
        const float dpad_x = axis_of(input::gamepad_held(input::gamepad_button::dpad_right),
                                     input::gamepad_held(input::gamepad_button::dpad_left));
        const float dpad_y = axis_of(input::gamepad_held(input::gamepad_button::dpad_up),
                                     input::gamepad_held(input::gamepad_button::dpad_down));
        // Each axis clamped on its own, not normalised: diagonals are faster.
        const float sx = std::clamp(input::gamepad_axis_value(input::gamepad_axis::left_x) + dpad_x, -1.0f, 1.0f);
        const float sy = std::clamp(input::gamepad_axis_value(input::gamepad_axis::left_y) + dpad_y, -1.0f, 1.0f);
        if (input::gamepad_held(input::gamepad_button::left_shoulder)) target.y = speed;
        else if (input::gamepad_held(input::gamepad_button::right_shoulder)) target.y = -speed;
        // A stick gives a rate, hence the frame time: full deflection for half a second feeds in
        // 17.5 degrees before the multipliers. The mouse delta below is already a distance per
        // frame and must not be scaled by it.
        rotation_step(input::gamepad_axis_value(input::gamepad_axis::right_x) * c_stick_scale * dt,
                      input::gamepad_axis_value(input::gamepad_axis::right_y) * c_stick_scale * dt);
        target.x = speed * sx;
        target.z = speed * sy;
    } else {
        if (input::keyboard_present()) {
            using input::key;
            // In these chains opposite keys do not cancel as the d-pad does; the first one tested
            // wins, so W with S moves forward.
            if (input::key_held(key::w) || input::key_held(key::up)) target.z = speed;
            else if (input::key_held(key::s)) target.z = -speed;
            else if (input::key_held(key::down)) target.z = -speed;
            if (input::key_held(key::d) || input::key_held(key::right)) target.x = speed;
            else if (input::key_held(key::a)) target.x = -speed;
            else if (input::key_held(key::left)) target.x = -speed;
            if (input::key_held(key::e) || input::key_held(key::del)) target.y = speed;
            else if (input::key_held(key::q)) target.y = -speed;
            else if (input::key_held(key::pagedown)) target.y = -speed;
        }
        if (input::mouse_present()) {
            const vec2 d = input::mouse_delta();
            rotation_step(d.x * c_mouse_scale, d.y * c_mouse_scale);
        }
    }
    // Gives the probe its inertia: from rest, a single axis needs 1.5 s to reach the default speed
    // of 3, and as long to coast to a stop.
    m_movement = math::move_towards(m_movement, target, c_acceleration * dt);
}

void gameplay_camera::rotation_step(float _ax, float _ay) {
    const float s = help_lib::get_look_sensitivity();
    const float r1 = random::range(-c_jitter_range, c_jitter_range);
    // Jitter is added per call, even for zero input, so the view shakes with the hands still. At a
    // weight of 1 it is at most 0.6 degrees per axis and call.
    m_rotation.x += _ax * s * help_lib::get_invert_x() * roatSpeed + r1 * m_jitter_weight;
    const float r2 = random::range(-c_jitter_range, c_jitter_range);
    float p = m_rotation.y + _ay * s * help_lib::get_invert_y() * roatSpeed + r2 * m_jitter_weight;
    // The stored pitch stays within 80 degrees, so this wrap matters only for a single step of
    // more than 280 degrees; the clamp then sets the final limit.
    if (p < -360.0f) p += 360.0f;
    if (p > 360.0f) p -= 360.0f;
    m_rotation.y = std::clamp(p, -c_pitch_limit, c_pitch_limit);
    // Yaw about the world's up, then pitch about the world's left (positive looks up).
    const quat yaw = math::angle_axis(m_rotation.x, vec3(0, 1, 0));
    const quat pitch = math::angle_axis(m_rotation.y, vec3(-1, 0, 0));
    m_ctransform->set_rotation(m_start_rotation * yaw * pitch);
}

void gameplay_camera::on_fixed_update() {
    if (!m_rigidbody) return;
    // The transform's scale applies: a direction through the whole local-to-world matrix.
    const vec3 v = vec3(m_ctransform->local_to_world() * vec4(m_movement * c_velocity_scale, 0.0f));
    // Adding the difference as a velocity change replaces the current velocity whatever the mass.
    // At scale 1 a command of 3 asks for 2.25 units a second.
    m_rigidbody->add_force(v - m_rigidbody->velocity(), force_mode::velocity_change);
}

ray gameplay_camera::get_ray_from_cam_centre() const {
    const vec3 origin = m_rigidbody ? m_rigidbody->position() : m_ctransform->position();
    return ray{origin, m_ctransform->forward()};
}

void gameplay_camera::stop_probe() {
    // Without this the next physics step would impose the old command again.
    m_movement = vec3(0.0f);
    if (m_rigidbody) m_rigidbody->set_velocity(vec3(0.0f));
}

namespace {
component_registrar<gameplay_camera> s_reg{"gameplay_camera", 0, [](fields<gameplay_camera>& f) {
    f.field("speed", &gameplay_camera::speed);
    f.field("roatSpeed", &gameplay_camera::roatSpeed);
    f.field("m_jitter_weight", &gameplay_camera::m_jitter_weight);
}};
}  // namespace

}  // namespace game
