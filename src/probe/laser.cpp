/*
 * Runs a beam tool that has to build up spin before it burns what the centre ray hits. On each
 * idle frame weapon_state_update aims, moves the hit target, raises or lowers m_spin_up_time,
 * wears down the thing hit once the spin is full, then sets the particles and redraws the beam.
 * That one spin value gates the burning, and refresh_beam_effects turns it into beam width and hum
 * volume. The level flow reaches these methods through the table registered here; awake must run
 * before them, as it fills the pointers they use.
 */
#include "probe/laser.h"

#include "audio/particle_emission_controller.h"
#include "audio/particle_fx.h"
#include "audio/sound_clips.h"
#include "colon/colon.h"
#include "core/help_lib_constants.h"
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
#include "probe/servo_sound_audio_source.h"
#include "guidance/hint_manager.h"
#include "things/thing.h"

namespace game {

using engine::vec3;
namespace math = engine::math;

namespace {
engine::component_registrar<laser> s_reg{"laser", 0};

// The tool switching writes the laser's switch state and start time itself.
level_links::tool_calls laser_calls() {
    level_links::tool_calls c = level_links::tool_pattern_calls<laser>();
    // The switch lambdas look up s_instance at each call, so the table can be built before a laser
    // exists, and they do nothing while there is none.
    c.switch_weapon_in = [](bool _from_nothing) {
        if (laser* l = laser::s_instance) {
            l->m_switch_state = _from_nothing ? tool_motion::c_switch_moving_in : tool_motion::c_switch_waiting;
            l->m_start_time = engine::clock::time();
        }
    };
    c.switch_weapon_out = [] {
        if (laser* l = laser::s_instance) {
            l->m_switch_state = tool_motion::c_switch_moving_out;
            l->m_start_time = engine::clock::time();
        }
    };
    return c;
}
level_links::tool_registrar s_link{help_lib::c_weapon_laser, laser_calls()};

float dt() { return engine::clock::delta_time(); }

particle_emission_controller* controller_of(engine::game_object* _go) {
    return _go ? _go->get_component<particle_emission_controller>() : nullptr;
}
void set_mult(particle_emission_controller* _e, float _mult) {
    if (_e) _e->set_emission_rate_mult(_mult);
}
void stop_servo() {
    if (servo_sound_audio_source* s = help_lib::get_servo_sound()) s->stop_playing_if_already_playing();
}
}  // namespace

laser::laser() : tool({0.46f, -0.27f, -0.25f}, {0.46f, -0.27f, 0.43f}) {}

// ======== life cycle

void laser::awake() {
    generic_singleton::awake();
    m_ctransform = &get_transform();
    if (engine::game_object* t = engine::find_object("/3d_camera/hit_target")) m_target = &t->get_transform();
    m_beam = object().get_component_in_children<engine::line_renderer>();
    m_beam_audio = object().get_component<engine::audio_source>();
    if (m_beam_audio) {
        m_beam_audio->set_play_on_awake(false);
        m_beam_audio->set_loop(true);
        if (sound_clips* clips = help_lib::get_sound()) m_beam_audio->set_clip(clips->m_laser_beam);
    }
}

void laser::start() {
    m_ctransform->set_local_position(m_start_position);
    if (m_beam) m_beam->m_width_multiplier = 0.0f;
    m_switch_state = tool_motion::c_switch_idle;
    m_spin_up_time = 0.0f;
    sound_clips* clips = help_lib::get_sound();
    if (m_beam_audio && clips && !m_beam_audio->clip()) m_beam_audio->set_clip(clips->m_laser_beam);
    if (particle_fx* fx = help_lib::get_particles()) {
        m_sparks = controller_of(fx->m_laser_spark_clone);
        m_smoke = controller_of(fx->m_laser_smoke_clone);
    }
    // Made whenever the scene starts: dumps leave it out.
    engine::game_object* poof_audio = engine::game_object::create("laser_poof_audio", object().owner_scene());
    poof_audio->set_saved(false);
    m_poof_audio = poof_audio->add_component<engine::audio_source>();
    m_poof_audio->set_play_on_awake(false);
    m_poof_audio->set_loop(false);
    if (clips) m_poof_audio->set_clip(clips->m_flesh_burn);
}

void laser::update() { switch_animation_update(); }

// ======== the tool pattern

void laser::on_moving_out() {
    // weapon_state_update returns early unless the tool is idle, so the fade is driven from here:
    // one step down, then the beam redrawn from the lower value.
    spin_down();
    refresh_beam_effects();
}

void laser::on_put_away() {
    if (m_beam) m_beam->m_width_multiplier = 0.0f;
    if (m_beam_audio) help_lib::stop_audio_if_playing(*m_beam_audio);
    set_mult(m_smoke, 0.0f);
    set_mult(m_sparks, 0.0f);
}

void laser::on_game_pause() {
    // The spin is kept, so the next refresh_beam_effects sets the hum's volume from it again.
    stop_servo();
    // Silenced, not stopped: the hum picks up again where it was.
    if (m_beam_audio) m_beam_audio->set_volume(0.0f);
    set_mult(m_smoke, 0.0f);
    set_mult(m_sparks, 0.0f);
}

void laser::stop_all_sounds_and_particles() {
    // The spin must be zeroed before the refresh: at zero the refresh stops the hum and closes the
    // beam, while a spin left above zero would start the hum again.
    m_spin_up_time = 0.0f;
    refresh_beam_effects();
    stop_servo();
    set_mult(m_smoke, 0.0f);
    set_mult(m_sparks, 0.0f);
}

void laser::weapon_state_update() {
    if (!is_idle()) return;
    const tool_aim aim = tool_motion::aim(c_raycast_distance);
    // The target has to move before burn and the refresh, since bursts happen at its position and
    // the beam ends there.
    tool_motion::place_target(m_target, aim.distance());
    int32_t effect = c_use_none;

    if (aim.m_pressed) {
        // The press frame never burns.
        spin_up();
    } else if (aim.m_held) {
        // Spinning up before the test lets the frame that reaches full power burn already. With
        // 1/60 s frames each step adds 0.033, so the fifth frame, counting the press, hits the
        // 0.15 cap and burns.
        spin_up();
        if (aim.m_on_hit && fully_spun() && aim.m_thing) {
            bool end_frame = false;
            burn(*aim.m_thing, aim, end_frame);
            if (end_frame) {
                // Returning here skips refresh_beam_effects, which would see a full spin and start
                // the hum that burn has just stopped.
                m_last_effect_class = c_use_none;
                return;
            }
            const thing_type kind = aim.m_thing->m_thing_type;
            if (help_lib::can_make_fleshy_grab_sound(kind) || help_lib::can_make_cracky_grab_sound(kind))
                effect = c_use_smoke;
            else if (help_lib::can_make_metallic_grab_sound(kind))
                effect = c_use_sparks;
        }
    } else {
        spin_down();
    }

    m_last_effect_class = effect;
    set_effects(aim.m_on_hit && fully_spun(), effect, aim.m_hit);
    refresh_beam_effects();
}

// ======== burning

void laser::burn(thing& _thing, const tool_aim& _aim, bool& _end_frame) {
    const float d = dt();
    // m_hp is spent in seconds of beam contact, whatever the frame rate: a thing with 0.5 left
    // lasts half a second under a full beam.
    auto wear = [&] { _thing.m_hp -= d; };
    auto burst = [&] { _thing.gib_and_explode(m_target->position()); };
    colon* wall = help_lib::get_colon();
    switch (_thing.m_thing_type) {
        case thing_type::colon:
            wear();
            if (_thing.m_hp <= 0.0f) {
                if (wall) wall->set_vertex_burn(_aim.m_hit.point, 1.25f);
                // Refilling the timer spaces out the marks: a beam held on the wall burns it again
                // after another 1.5 s, about 90 frames at 60 a second.
                _thing.m_hp = c_colon_wound_time;
                poof(_aim.m_hit);
            }
            break;
        case thing_type::blood_fountain:
            wear();
            if (_thing.m_hp <= 0.0f) {
                // Cauterised: the fountain leaves play and counts as removed.
                const vec3 p = _thing.m_rigidbody ? _thing.m_rigidbody->position() : _thing.get_transform().position();
                if (wall) wall->set_vertex_burn(p, 1.5f);
                _thing.object().set_active(false);
                poof(_aim.m_hit);
                if (hint_manager* hints = help_lib::get_hint_manager()) {
                    hints->hint_is_used(2);
                    hints->show_ui(3);
                }
                // With the fountain inactive the beam can reach the wall behind it; a fresh timer
                // keeps that wall from being burned at once.
                if (wall) wall->m_hp = c_colon_wound_time;
            }
            break;
        case thing_type::shotgun_shell:
            wear();
            // This case tests for below zero, so a shell at exactly 0 lasts until the next frame
            // of contact.
            if (_thing.m_hp < 0.0f) {
                // The shell's own death handler takes the stage from here; the beam falls silent
                // and this frame ends.
                _thing.on_death();
                if (m_beam_audio) help_lib::stop_audio_if_playing(*m_beam_audio);
                _end_frame = true;
            }
            break;
        case thing_type::fatberg:
            wear();
            if (_thing.m_hp <= 0.0f) burst();
            break;
        case thing_type::tick:
        case thing_type::louse:
        case thing_type::eye:
            wear();
            if (_thing.m_hp <= 0.0f) burst();
            else _thing.on_damaged();
            break;
        case thing_type::funny:
            // This kind loses no hp to the beam; it is only told where it was hit.
            _thing.on_damaged(_aim.m_hit.point);
            break;
        case thing_type::tubby:
            wear();
            // The damage reaction comes before the check, so unlike the parasites above this kind
            // also reacts on the frame that bursts it.
            _thing.on_damaged();
            if (_thing.m_hp <= 0.0f) burst();
            break;
        default:
            break;
    }
}

void laser::poof(const engine::raycast_hit& _hit) {
    if (m_poof_audio) {
        m_poof_audio->set_volume(help_lib::get_sound_volume());
        m_poof_audio->set_pitch(engine::random::range(0.8f, 1.2f));
        m_poof_audio->play();
    }
    particle_fx* fx = help_lib::get_particles();
    if (!fx || !fx->m_smoke_explosion_clone) return;
    engine::transform& t = fx->m_smoke_explosion_clone->get_transform();
    t.set_position_and_rotation(_hit.point + _hit.normal * 0.05f, math::look_rotation(_hit.normal));
    if (auto* ps = fx->m_smoke_explosion_clone->get_component<engine::particle_system>())
        ps->emit(engine::random::range(16, 32));
}

// ======== the beam

void laser::spin_up() { m_spin_up_time = std::min(m_spin_up_time + 2.0f * dt(), c_spin_up_time_max); }
void laser::spin_down() { m_spin_up_time = std::max(m_spin_up_time - 2.0f * dt(), 0.0f); }

void laser::set_effects(bool _on, int32_t _class, const engine::raycast_hit& _hit) {
    if (!_on) {
        set_mult(m_smoke, 0.0f);
        set_mult(m_sparks, 0.0f);
        return;
    }
    const vec3 q = _hit.point + _hit.normal * 0.05f;
    const engine::quat r = math::look_rotation(_hit.normal);
    // Both emitters are moved to the hit, but only the one whose class matches emits; c_use_none
    // matches neither, so both rates fall to zero.
    for (auto [e, cls] : {std::pair{m_smoke, c_use_smoke}, std::pair{m_sparks, c_use_sparks}}) {
        if (!e) continue;
        e->get_transform().set_position_and_rotation(q, r);
        e->set_emission_rate_mult(_class == cls ? 1.0f : 0.0f);
    }
}

void laser::refresh_beam_effects() {
    // A spin of 0.075 gives a = 0.5, so the beam is 0.055 wide and the hum plays at a quarter of
    // the sound volume.
    const float a = math::clamp01(m_spin_up_time / c_spin_up_time_max);
    if (m_beam) {
        m_beam->m_width_multiplier = a * c_laser_width;
        m_beam->set_position(0, m_ctransform->position());
        m_beam->set_position(1, m_target ? m_target->position() : m_ctransform->position());
    }
    if (m_target) {
        // The aim is taken in the parent's space from m_end_position, not the current position, so
        // sliding the tool in or out does not change it. The turn is capped at 100 degrees a
        // second, about 1.7 degrees in a 1/60 s frame, so the body can trail a target that the
        // beam's end already touches.
        const engine::quat aim = math::look_rotation(m_target->local_position() - m_end_position, math::up());
        m_ctransform->set_local_rotation(
            math::rotate_towards(m_ctransform->local_rotation(), aim, c_aim_degrees_per_second * dt()));
    }
    if (m_beam_audio) {
        m_beam_audio->set_volume(a * 0.5f * help_lib::get_sound_volume());
        if (math::approximately(a, 0.0f)) help_lib::stop_audio_if_playing(*m_beam_audio);
        else help_lib::play_audio_if_not_playing(*m_beam_audio);
    }
}

}  // namespace game
