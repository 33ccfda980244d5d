/*
 * Runs a water jet whose reach, m_flush_progress, grows while fire is held and drives everything
 * else. weapon_state_update() aims the centre ray, moves the reach towards the aimed distance, and
 * lets the splash, the flushing of things and the wetting of the wall begin only once the reach
 * has arrived. The sound follows m_stream_volume_mult, which copies the reach during use and falls
 * back to zero after release. The emitters and the audio loop are looked up in awake(), and
 * start() resets the aiming state and retries the lookups that depend on shared tables.
 */
#include "probe/flusher.h"

#include "audio/particle_emission_controller.h"
#include "audio/particle_fx.h"
#include "audio/sound_clips.h"
#include "colon/colon.h"
#include "core/help_lib_constants.h"
#include "core/help_lib_lookup.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "flow/level_links.h"
#include "persistence/help_lib_options.h"
#include "probe/servo_sound_audio_source.h"
#include "guidance/hint_manager.h"
#include "things/thing.h"

namespace game {

using engine::vec3;
namespace math = engine::math;

namespace {
engine::component_registrar<flusher> s_reg{"flusher", 0};
level_links::tool_registrar s_link{help_lib::c_weapon_flusher, level_links::tool_pattern_calls<flusher>()};

float dt() { return engine::clock::delta_time(); }
void stop_servo() {
    if (servo_sound_audio_source* s = help_lib::get_servo_sound()) s->stop_playing_if_already_playing();
}
}  // namespace

flusher::flusher() : tool({0.46f, -0.27f, -0.15f}, {0.46f, -0.27f, 0.516f}) {}

// ======== life cycle

void flusher::awake() {
    generic_singleton::awake();
    m_ctransform = &get_transform();
    if (engine::game_object* t = engine::find_object("/3d_camera/hit_target")) m_target = &t->get_transform();
    m_stream = object().get_component_in_children<particle_emission_controller>();
    if (particle_fx* fx = help_lib::get_particles(); fx && fx->m_flusher_splash_clone)
        m_splash = fx->m_flusher_splash_clone->get_component<particle_emission_controller>();
    m_audio = object().get_component<engine::audio_source>();
    if (m_audio) {
        m_audio->set_play_on_awake(false);
        m_audio->set_loop(true);
        if (sound_clips* clips = help_lib::get_sound()) m_audio->set_clip(clips->m_flusher_stream);
    }
}

void flusher::start() {
    m_ctransform->set_local_position(m_start_position);
    m_flush_progress = 0.0f;
    // This is the divisor of the loudness fade in weapon_state_update(), so it starts at the full
    // 5.5 units rather than at zero.
    m_last_distance = c_raycast_distance;
    m_switch_state = tool_motion::c_switch_idle;
    m_flush_timer = 0.0f;
    // The particle and sound tables may not have been there yet in awake(), so whatever is still
    // unset is looked up once more.
    if (!m_splash)
        if (particle_fx* fx = help_lib::get_particles(); fx && fx->m_flusher_splash_clone)
            m_splash = fx->m_flusher_splash_clone->get_component<particle_emission_controller>();
    if (m_audio && !m_audio->clip())
        if (sound_clips* clips = help_lib::get_sound()) m_audio->set_clip(clips->m_flusher_stream);
}

void flusher::update() { switch_animation_update(); }

// ======== the tool pattern

void flusher::set_stream_and_splash(float _mult) {
    if (m_stream) m_stream->set_emission_rate_mult(_mult);
    if (m_splash) m_splash->set_emission_rate_mult(_mult);
}

void flusher::on_put_away() {
    if (m_audio) help_lib::stop_audio_if_playing(*m_audio);
    set_stream_and_splash(0.0f);
}

void flusher::on_game_pause() {
    // Both emission multipliers keep their values here; stop_all_sounds_and_particles() is the
    // call that also shuts the jet and the splash.
    if (m_audio) help_lib::stop_audio_if_playing(*m_audio);
    stop_servo();
}

void flusher::stop_all_sounds_and_particles() {
    if (m_audio) help_lib::stop_audio_if_playing(*m_audio);
    stop_servo();
    set_stream_and_splash(0.0f);
}

void flusher::weapon_state_update() {
    if (!is_idle()) return;
    const tool_aim aim = tool_motion::aim(c_raycast_distance);
    const float d = aim.distance();
    tool_motion::place_target(m_target, d);
    const float sound = help_lib::get_sound_volume();

    if (aim.m_pressed) {
        // At 10 units a second a surface 3 units away is reached after 0.3 s. The reach also
        // shrinks at this rate when the aim moves to something nearer.
        m_flush_progress = math::move_towards(m_flush_progress, d, c_stream_speed * dt());
        m_last_distance = d;
        m_stream_volume_mult = m_flush_progress;
        if (m_audio) {
            m_audio->set_volume(c_flush_volume * sound);
            help_lib::play_audio_if_not_playing(*m_audio);
        }
        // The jet is switched on in this branch alone; the held branch just keeps the reach
        // growing and relies on the emitter already running.
        if (m_stream) m_stream->set_emission_rate_mult(1.0f);
    } else if (aim.m_held) {
        m_flush_progress = math::move_towards(m_flush_progress, d, c_stream_speed * dt());
        m_stream_volume_mult = m_flush_progress;
        if (aim.m_on_hit) {
            // The ratio is clamped, so a reach still longer than a suddenly nearer surface counts
            // as arrived. With a reach of 1.5 and a surface at 3 it is 0.5, and nothing is hit
            // yet.
            const float r = math::clamp01(m_flush_progress / d);
            // Nothing happens until the stream has reached the surface; the splash stays
            // where it was meanwhile.
            if (math::approximately(r, 1.0f)) {
                thing* t = aim.m_thing;
                // The m_is_flushing test keeps a thing that stays under the jet from being started
                // again on each frame.
                if (t && (t->m_is_plucked || t->m_thing_type == thing_type::pearl) && !t->m_is_flushing) {
                    t->start_flush();
                    if (hint_manager* hints = help_lib::get_hint_manager()) hints->on_flush();
                }
                if (m_splash) {
                    m_splash->get_transform().set_position_and_rotation(m_target->position(),
                                                                        math::look_rotation(aim.m_hit.normal));
                    m_splash->set_emission_rate_mult(1.0f);
                }
                // The timer runs down only while the jet is on a surface. It is zero at first
                // contact, so that frame wets the wall, and the next wetting follows a second of
                // contact later.
                m_flush_timer -= dt();
                if (m_flush_timer <= 0.0f) {
                    m_flush_timer = c_wetting_interval;
                    if (colon* c = help_lib::get_colon()) c->set_vertex_alpha(aim.m_hit.point, c_wetting_radius, colon::c_wet);
                }
            }
        } else if (m_splash) {
            m_splash->set_emission_rate_mult(0.0f);
        }
        m_last_distance = d;
    } else if (aim.m_released) {
        // The distance at release stays fixed from here on, because the fading sound is measured
        // against it.
        m_last_distance = d;
        m_flush_progress = 0.0f;
        // The next contact wets the wall at once.
        m_flush_timer = 0.0f;
        set_stream_and_splash(0.0f);
    } else {
        // Released at a reach of 3 units, the basis takes 0.3 s to fall to zero, so a longer jet
        // fades for longer.
        m_stream_volume_mult = math::move_towards(m_stream_volume_mult, 0.0f, c_stream_speed * dt());
    }

    if (m_target) {
        const engine::quat aim_rotation =
            math::look_rotation(m_target->local_position() - m_end_position, math::up());
        m_ctransform->set_local_rotation(
            math::rotate_towards(m_ctransform->local_rotation(), aim_rotation, c_aim_degrees_per_second * dt()));
    }

    // Loud while the jet runs; after a release the sound fades as its basis falls.
    const bool streaming = m_stream && m_stream->is_emission_rate_mult_1();
    // With the emitter off, a basis of 1.5 against a last distance of 3 gives half loudness.
    const float g = streaming ? 1.0f : math::clamp01(m_stream_volume_mult / m_last_distance);
    if (m_audio) {
        m_audio->set_volume(g * c_flush_volume * sound);
        // The loop is stopped once it is inaudible instead of running on at zero volume.
        if (math::approximately(g, 0.0f)) help_lib::stop_audio_if_playing(*m_audio);
    }
}

}  // namespace game
