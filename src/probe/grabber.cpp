/*
 * Seizes things or the wall with a pair of jaws, stretches the wall and plucks things off it.
 * on_weapon_state_update() casts the centre ray and hands each frame to press(), pull() or
 * let_go(), then advances the wall's recoil and the jaw animation. A press leads either to
 * carrying a loose thing, held in m_active_thing, or to a pull, marked by m_is_deforming_colon; a
 * pull ends in snap_back(), after which new presses wait until the recoil is over. The wall's
 * shape is driven through the colon's m_grab_vector and m_grab_elastic, which are written here.
 */
#include "probe/grabber.h"

#include <cmath>
#include <algorithm>
#include <limits>

#include "audio/sound_clips.h"
#include "colon/colon.h"
#include "core/help_lib_constants.h"
#include "core/help_lib_input.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_rules.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "flow/level_links.h"
#include "persistence/help_lib_options.h"
#include "probe/crosshair_ui.h"
#include "probe/gameplay_camera.h"
#include "probe/servo_sound_audio_source.h"
#include "things/thing.h"

namespace game {

using engine::vec3;
namespace math = engine::math;

namespace {
engine::component_registrar<grabber> s_reg{"grabber", 0};

// The tool switching writes the grabber's switch state and start time itself.
level_links::tool_calls grabber_calls() {
    // Each call looks the instance up when it runs, so the table can be registered before any
    // grabber exists and does nothing without one.
    level_links::tool_calls c;
    c.switch_weapon_in = [](bool _from_nothing) {
        if (grabber* g = grabber::s_instance) {
            // Coming in from nothing the arm moves at once; otherwise it starts in the waiting
            // state.
            g->m_switch_state = _from_nothing ? tool_motion::c_switch_moving_in : tool_motion::c_switch_waiting;
            g->m_start_time = engine::clock::time();
        }
    };
    c.switch_weapon_out = [] {
        if (grabber* g = grabber::s_instance) {
            g->m_switch_state = tool_motion::c_switch_moving_out;
            g->m_start_time = engine::clock::time();
        }
    };
    c.weapon_state_update = [] {
        if (grabber* g = grabber::s_instance) g->on_weapon_state_update();
    };
    c.on_game_pause = [] {
        if (grabber* g = grabber::s_instance) g->on_game_pause();
    };
    c.stop_all_sounds_and_particles = [] {
        if (grabber* g = grabber::s_instance) g->stop_all_sounds_and_particles();
    };
    return c;
}
level_links::tool_registrar s_link{help_lib::c_weapon_grabber, grabber_calls()};

constexpr uint32_t c_colon_mask = 1u << help_lib::c_physics_layer_colon;
constexpr float c_smallest_float = std::numeric_limits<float>::denorm_min();

servo_sound_audio_source* servo() { return help_lib::get_servo_sound(); }

vec3 normalised_or_zero(vec3 _v) {
    // Dividing by a length near zero would give NaN or huge components, which would spread into
    // the jaw pose.
    const float len = glm::length(_v);
    return len > 0.00001f ? _v / len : vec3(0.0f);
}
}  // namespace

grabber::grabber() : tool({0.5f, -0.25f, -0.7f}, {0.5f, -0.25f, 0.7f}) {}

// ======== life cycle

void grabber::awake() {
    generic_singleton::awake();
    m_ctransform = &get_transform();
    if (engine::game_object* t = engine::find_object("/3d_camera/hit_target")) m_target = &t->get_transform();
    m_upper_jaw = get_transform().find("grabber_upper_jaw_mesh");
    m_lower_jaw = get_transform().find("grabber_lower_jaw_mesh");
    m_audio = object().get_component<engine::audio_source>();
    if (m_audio) {
        m_audio->set_play_on_awake(false);
        m_audio->set_loop(false);
    }
}

void grabber::start() {
    m_last_grab_vector_mag = 0.0f;
    m_ctransform->set_local_position(m_start_position);
    m_ctransform->set_local_rotation(math::identity());
    set_jaws(c_jaw_angle_max);
    // jaw_animation_update() writes the pose every frame even when no animation runs, so start and
    // target are made equal to hold the jaws still.
    m_anim_start_position = m_anim_target_position = m_end_position;
    m_anim_start_rotation = m_anim_target_rotation = math::identity();
    m_anim_start_jaw_angle = m_anim_target_jaw_angle = c_jaw_angle_max;
    m_anim_state = c_anim_state_none;
    m_active_thing = nullptr;
    m_is_deforming_colon = false;
    m_is_snapping_back = false;
    m_switch_state = tool_motion::c_switch_idle;
}

void grabber::update() { switch_animation_update(); }

// ======== the tool pattern

void grabber::on_put_away() {
    // This goes first because it may start a jaw animation towards the origin; the lines below
    // cancel that and leave the jaws open and straight.
    let_go_of_everything();
    m_anim_state = c_anim_state_none;
    m_anim_start_position = m_anim_target_position = m_end_position;
    m_anim_start_rotation = m_anim_target_rotation = math::identity();
    m_anim_start_jaw_angle = m_anim_target_jaw_angle = c_jaw_angle_max;
    m_ctransform->set_local_rotation(math::identity());
    set_jaws(c_jaw_angle_max);
}

void grabber::on_game_pause() {
    let_go_of_everything();
    if (colon* c = help_lib::get_colon(); c && c->m_stretch_audio) c->m_stretch_audio->set_volume(0.0f);
    // Stopped last, since letting go can start a jaw animation and with it the servo sound.
    if (servo_sound_audio_source* s = servo()) s->stop_playing_if_already_playing();
}

void grabber::stop_all_sounds_and_particles() { on_game_pause(); }

void grabber::let_go_of_everything() {
    if (m_is_deforming_colon) {
        const colon* c = help_lib::get_colon();
        // There is no aiming ray here, so the pull length comes from the vector last given to the
        // wall.
        const float length = c ? glm::length(c->m_grab_vector) : 0.0f;
        snap_back(std::min(length / c_grab_length_max, 1.0f));
    } else if (m_active_thing && m_active_thing->m_is_grabbed) {
        // Dropped where it hangs.
        m_active_thing->release_from_grabber();
    }
    if (!m_active_thing) return;
    m_active_thing = nullptr;
    start_jaw_animation(m_end_position, math::identity(), c_jaw_angle_max, c_anim_state_to_origin);
}

// ======== use

void grabber::on_weapon_state_update() {
    if (!is_idle()) return;
    bool pressed = false, held = false, released = false;
    help_lib::get_fire_button_input(pressed, held, released);

    // While carrying, the ray sees only the wall: that is where the thing will be put down.
    const uint32_t mask =
        m_active_thing && m_active_thing->m_is_grabbed ? c_colon_mask : uint32_t(help_lib::c_scan_mask);
    engine::ray ray;
    if (gameplay_camera* cam = help_lib::get_gameplay_camera()) ray = cam->get_ray_from_cam_centre();
    engine::raycast_hit hit;
    // Without a camera the ray was never filled in, so it must not be cast.
    const bool on_hit = help_lib::get_gameplay_camera() && engine::physics::raycast(ray, hit, c_raycast_distance, mask);

    // A press during the recoil is ignored, because it would change the grab data the wall is
    // still springing back with.
    if (pressed && !m_is_deforming_colon && !m_is_snapping_back) press(on_hit, hit);
    else if (held) pull(ray);
    else if (released) let_go(ray, on_hit, hit);

    if (m_is_snapping_back) {
        // The elastic value runs from 0, fully stretched, to 1, recoiled; the grab vector itself
        // is left as the pull ended.
        const float t = math::clamp01((now() - m_snap_back_start_time) / c_snap_back_time);
        if (colon* c = help_lib::get_colon()) c->m_grab_elastic = t;
        if (math::approximately(t, 1.0f)) m_is_snapping_back = false;
    }
    jaw_animation_update(on_hit);
    // While fire is held the crosshair keeps the colour it had before.
    if (!held)
        if (crosshair_ui* x = help_lib::get_crosshair()) x->set_colour(on_hit);
}

vec3 grabber::grab_vector(const engine::ray& _ray) const {
    // The offset makes the vector zero at the moment of the press, wherever the thing was touched.
    // With the eye at z 0, a hit at 2 and the thing's centre at 2.3, the offset is -0.3 and 2 -
    // 2.3 + 0.3 = 0; backing off by 0.5 then gives -0.5.
    return (_ray.origin + glm::normalize(_ray.direction) * m_grab_distance) - m_initial_grab_position - m_grab_offset;
}

void grabber::press(bool _on_hit, const engine::raycast_hit& _hit) {
    bool pull_started = false;
    colon* wall = help_lib::get_colon();
    if (_on_hit) {
        tool_motion::place_target(m_target, _hit.distance);
        // Cleared first, so that a grip on the bare wall or on something that can't be grabbed
        // leaves no thing in the jaws.
        m_active_thing = nullptr;
        thing* t = _hit.hit_collider ? _hit.hit_collider->object().get_component_in_parent<thing>() : nullptr;
        if (t && help_lib::is_grabbable_and_not_colon(t->m_thing_type)) {
            if (t->m_is_plucked) {
                // The target was moved to the hit distance above, and the thing is attached to
                // that transform. Its m_is_grabbed flag is what narrows the ray mask in later
                // frames.
                t->attach_to_grabber(m_target);
            } else {
                // A thing still fixed is not carried: the wall around it is stretched until the
                // pull is long enough to tear it off.
                m_is_deforming_colon = true;
                m_initial_grab_position = t->m_rigidbody ? t->m_rigidbody->position() : t->get_transform().position();
                m_grab_distance = _hit.distance;
                m_grab_offset = _hit.point - m_initial_grab_position;
                if (wall) wall->compute_grab_weights(m_initial_grab_position);
                pull_started = true;
            }
            // Clears the vector of an earlier pull, so the wall does not jump under the new
            // weights before pull() first writes to it.
            if (wall) wall->m_grab_vector = vec3(0.0f);
            m_active_thing = t;
            if (t->m_thing_type == thing_type::louse || t->m_thing_type == thing_type::tick) t->on_damaged();
        } else if (t && t->m_thing_type == thing_type::colon) {
            m_is_deforming_colon = true;
            m_initial_grab_position = _hit.point;
            m_grab_distance = _hit.distance;
            m_grab_offset = vec3(0.0f);
            if (wall) wall->compute_grab_weights(m_initial_grab_position);
            pull_started = true;
        }
        if (pull_started) {
            // snap_back() zeroes this too, but when a pull tears, pull() goes on to smooth it away
            // from zero again, so each new pull needs its own reset.
            m_last_grab_vector_mag = 0.0f;
            m_smooth = 0.0f;
        }
    } else {
        // A miss still thrusts the jaws out to full reach and closes them on nothing.
        tool_motion::place_target(m_target, c_raycast_distance);
    }

    const vec3 target = m_target ? m_target->local_position() : vec3(0.0f, 0.0f, c_raycast_distance);
    const vec3 u = normalised_or_zero(target - m_end_position);
    // The jaws stop short of the target along their own reach, and an angle of 0 closes them.
    start_jaw_animation(target - c_jaws_short_of_target * u, math::look_rotation(u, math::up()), 0.0f,
                        c_anim_state_to_target);
    if (pull_started && wall && wall->m_stretch_audio) {
        // Started silent; pull() raises the volume as the stretch changes.
        wall->m_stretch_audio->set_volume(0.0f);
        wall->m_stretch_audio->play();
    }
}

void grabber::pull(const engine::ray& _ray) {
    // A carried loose thing needs no work here, as it is attached to the target.
    if (!m_is_deforming_colon) return;
    colon* wall = help_lib::get_colon();
    const vec3 g = grab_vector(_ray);
    if (wall) {
        wall->m_grab_vector = g;
        wall->m_grab_elastic = 0.0f;
    }
    const float m = glm::length(g) + c_smallest_float;
    if (m > c_grab_length_max) {
        // The recoil starts while m_active_thing is still set, so the thing gets on_snap_back()
        // before start_pluck(). Clearing the pointer earlier would lose both calls.
        snap_back(1.0f);
        if (m_active_thing) {
            if (help_lib::is_pluckable(m_active_thing->m_thing_type)) {
                m_active_thing->start_pluck(g, 0.2f, 4.0f);
                if (wall) wall->set_vertex_blood(m_initial_grab_position, engine::random::range(0.9f, 1.25f));
            }
            // The jaws let go of it either way.
            m_active_thing = nullptr;
        }
    } else if (wall && wall->m_stretch_audio) {
        // Heard while the pull length changes; silent while it holds still.
        const float change = std::min(std::abs(m_last_grab_vector_mag - m) / 0.01f, 1.0f);
        // At half the maximum length, with a change of 0.005 against the smoothed length, this
        // gives 0.5 * 0.6 * 0.5 = 0.15 before the player's sound volume. Any change of 0.01 or
        // more counts as full.
        wall->m_stretch_audio->set_volume(math::clamp01(m / c_grab_length_max) * 0.6f * change *
                                          help_lib::get_sound_volume());
    }
    // The smoothed length trails the real one, so the stretch sound dies away over a few frames
    // after the hand stops instead of cutting out.
    m_last_grab_vector_mag = math::smooth_damp(m_last_grab_vector_mag, m, m_smooth, c_pull_smoothing_time,
                                               engine::clock::delta_time());
}

void grabber::let_go(const engine::ray& _ray, bool _on_hit, const engine::raycast_hit& _hit) {
    if (m_is_deforming_colon) {
        // The louder the longer the pull.
        snap_back(std::min(glm::length(grab_vector(_ray)) / c_grab_length_max, 1.0f));
    } else if (m_active_thing) {
        // Put down against the wall where the probe looks; in empty space it drops where it hangs.
        if (_on_hit) {
            // Half the diagonal of the bounds clears the wall however the thing is turned. A box
            // of 0.6 by 0.8 by 0 has a half diagonal of 0.5 and is placed 0.55 from the hit point
            // along the normal.
            const vec3 half = renderer_world_bounds(m_active_thing->m_renderer).size() * 0.5f;
            m_active_thing->get_transform().set_position(_hit.point + _hit.normal * (glm::length(half) + 0.05f));
        }
        m_active_thing->release_from_grabber();
    }
    // Cleared only now, because both branches above still need the thing.
    m_active_thing = nullptr;
    start_jaw_animation(m_end_position, math::identity(), c_jaw_angle_max, c_anim_state_to_origin);
    stop_stretch_audio();
}

void grabber::snap_back(float _volume) {
    m_snap_back_start_time = now();
    // Pulling and recoiling exclude each other, so the two flags change together; pull() does
    // nothing from here on.
    m_is_deforming_colon = false;
    m_is_snapping_back = true;
    if (colon* c = help_lib::get_colon()) c->play_elastic_snap_sound(_volume);
    stop_stretch_audio();
    m_last_grab_vector_mag = 0.0f;
    if (m_active_thing) m_active_thing->on_snap_back();
}

// ======== the jaws

void grabber::start_jaw_animation(vec3 _position, engine::quat _rotation, float _jaw_angle, int32_t _state) {
    // Starting from the present pose, not from a fixed one, lets a release in the middle of a
    // thrust turn back without a jump.
    m_anim_start_position = m_ctransform->local_position();
    m_anim_start_rotation = m_ctransform->local_rotation();
    m_anim_start_jaw_angle = lower_jaw_angle();
    m_anim_target_position = _position;
    m_anim_target_rotation = _rotation;
    m_anim_target_jaw_angle = _jaw_angle;
    m_anim_start_time = now();
    m_anim_state = _state;
    if (servo_sound_audio_source* s = servo()) s->play_if_not_already_playing(tool_motion::c_servo_volume);
}

void grabber::jaw_animation_update(bool _on_hit) {
    const float t = math::clamp01((now() - m_anim_start_time) / c_anim_time);
    m_ctransform->set_local_position(math::lerp(m_anim_start_position, m_anim_target_position, t));
    m_ctransform->set_local_rotation(math::nlerp(m_anim_start_rotation, m_anim_target_rotation, t));
    set_jaws(m_anim_start_jaw_angle + t * (m_anim_target_jaw_angle - m_anim_start_jaw_angle));
    // The code below runs once per animation, on the frame it arrives, because it resets the state
    // to none.
    if (!math::approximately(t, 1.0f) || m_anim_state == c_anim_state_none) return;
    // The grip is heard when the jaws close at the target, not when they come home. The hit flag
    // is that of the arrival frame, not of the press.
    if (m_anim_state == c_anim_state_to_target) play_grip_sound(_on_hit);
    if (servo_sound_audio_source* s = servo()) s->stop_playing_if_already_playing();
    m_anim_state = c_anim_state_none;
}

void grabber::play_grip_sound(bool _on_hit) {
    sound_clips* clips = help_lib::get_sound();
    if (!m_audio || !clips) return;
    std::shared_ptr<engine::audio_clip> clip;
    float volume = 0.0f;
    if (m_active_thing) {
        const thing_type kind = m_active_thing->m_thing_type;
        if (help_lib::can_make_fleshy_grab_sound(kind)) clip = clips->m_polyp_grab, volume = 0.16f;
        else if (help_lib::can_make_metallic_grab_sound(kind)) clip = clips->m_metal_grab, volume = 0.025f;
        else if (help_lib::can_make_cracky_grab_sound(kind)) clip = clips->m_cracky_grab, volume = 0.225f;
    } else if (_on_hit) {
        // Nothing is held but the ray meets a surface, as when gripping the bare wall, so the
        // fleshy sound is used.
        clip = clips->m_polyp_grab, volume = 0.16f;
    }
    // A kind that fits none of the three groups is gripped in silence.
    if (!clip) return;
    m_audio->set_clip(clip);
    m_audio->set_volume(volume * help_lib::get_sound_volume());
    m_audio->play();
}

void grabber::set_jaws(float _angle) {
    // The jaws turn by equal and opposite angles, so reading the lower one is enough to know how
    // far both are open.
    if (m_upper_jaw) m_upper_jaw->set_local_rotation(math::angle_axis(-_angle, math::right()));
    if (m_lower_jaw) m_lower_jaw->set_local_rotation(math::angle_axis(_angle, math::right()));
}

float grabber::lower_jaw_angle() const {
    // Without the mesh there is nothing to measure, so the last target stands in as the starting
    // angle.
    if (!m_lower_jaw) return m_anim_target_jaw_angle;
    // The lower jaw only ever turns about its x axis: its angle is twice the half-angle of the
    // rotation, signed by the axis, taken in [0, 360).
    const engine::quat q = m_lower_jaw->local_rotation();
    // At 30 degrees x is 0.259 and w is 0.966, so the half-angle is 15 and the result 30. The
    // negated quaternion describes the same rotation and gives -330, which the wrap below turns
    // into 30 as well.
    float a = 2.0f * std::atan2(q.x, q.w) * math::rad2deg;
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a;
}

void grabber::stop_stretch_audio() {
    if (colon* c = help_lib::get_colon(); c && c->m_stretch_audio) help_lib::stop_audio_if_playing(*c->m_stretch_audio);
}

}  // namespace game
