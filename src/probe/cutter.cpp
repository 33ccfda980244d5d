/*
 * Drives a hand-held drill: a press sends the arm towards the aimed point, holding wears down what
 * is hit, and a release brings the arm back. weapon_state_update picks the animation, asks cut()
 * for the damage and a particle class, hands that class to set_effects, then moves the arm and the
 * blade. m_fire_button_down and m_anim_state carry the cycle between frames; cutting needs the
 * first set and the second back at none. awake finds the scene parts and start fetches clips and
 * effects, so both must come before the first weapon update.
 */
#include "probe/cutter.h"

#include <algorithm>
#include <limits>

#include "audio/particle_emission_controller.h"
#include "audio/particle_fx.h"
#include "audio/sound_clips.h"
#include "colon/colon.h"
#include "core/help_lib_display.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_rules.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/prefab.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "persistence/help_lib_options.h"
#include "probe/gameplay_camera.h"
#include "probe/servo_sound_audio_source.h"
#include "guidance/hint_manager.h"
#include "things/thing.h"

namespace game {

using engine::vec3;
namespace math = engine::math;

namespace {
engine::component_registrar<cutter> s_reg{"cutter", 0, [](engine::fields<cutter>& f) {
    f.field("m_material", &cutter::m_material);
    f.field("m_clean_texture", &cutter::m_clean_texture);
    f.field("m_bloody_texture", &cutter::m_bloody_texture);
}};

float dt() { return engine::clock::delta_time(); }
}  // namespace

cutter::cutter() : tool({0.46f, -0.27f, -0.15f}, {0.46f, -0.27f, 0.58f}) {}

// ======== life cycle

void cutter::awake() {
    generic_singleton::awake();
    m_ctransform = &get_transform();
    if (engine::game_object* t = engine::find_object("/3d_camera/hit_target")) m_target = &t->get_transform();
    if (engine::transform* blade = get_transform().find("cutter_blade")) {
        m_blade_transform = blade;
        m_blade_audio = blade->object().get_component<engine::audio_source>();
    }
    if (engine::transform* bolt = get_transform().find("cutter_bolt"))
        m_impact_audio = bolt->object().get_component<engine::audio_source>();
    if (m_blade_audio) {
        m_blade_audio->set_play_on_awake(false);
        m_blade_audio->set_loop(false);
        m_blade_audio->set_spatial_blend(0.0f);
    }
    if (m_impact_audio) {
        m_impact_audio->set_play_on_awake(false);
        m_impact_audio->set_loop(false);
    }
    m_colon_blood_foundtain_list.clear();
}

void cutter::start() {
    m_ctransform->set_local_position(m_start_position);
    m_ctransform->set_local_rotation(math::identity());
    // With start and target equal, the blend in arm_pose_update gives the end position whatever
    // the time, so the arm rests there until the first thrust.
    m_anim_start_position = m_anim_target_position = m_end_position;
    m_anim_start_rotation = m_anim_target_rotation = math::identity();
    m_blade_speed_mult = 0.0f;
    // Already run out, so the first impact sound plays on the first attempt instead of waiting.
    m_sound_impact_timer = -1.0f;
    m_switch_state = tool_motion::c_switch_idle;
    m_anim_state = c_anim_state_none;
    sound_clips* clips = help_lib::get_sound();
    if (m_blade_audio) {
        if (clips) m_blade_audio->set_clip(clips->m_cutter_drill);
        m_blade_audio->set_loop(true);
    }
    if (particle_fx* fx = help_lib::get_particles()) {
        // Gives null when the effect object or its controller is absent; emitters() and
        // set_effects() both skip null entries.
        auto controller = [](engine::game_object* _go) {
            return _go ? _go->get_component<particle_emission_controller>() : nullptr;
        };
        m_blood_spray = controller(fx->m_cutter_blood_clone);
        m_metal_sparks = controller(fx->m_laser_spark_clone);
        m_fatberg_chips = controller(fx->m_cutter_fatberg_clone);
        m_cream_spray = controller(fx->m_cutter_cream_clone);
    }
    // Made whenever the scene starts: dumps leave it out.
    engine::game_object* wound_audio = engine::game_object::create("cutter_colon_damage_audio", object().owner_scene());
    wound_audio->set_saved(false);
    m_colon_damage_audio = wound_audio->add_component<engine::audio_source>();
    m_colon_damage_audio->set_play_on_awake(false);
    if (clips) m_colon_damage_audio->set_clip(clips->m_laser_blood_poof);
}

void cutter::update() { switch_animation_update(); }

void cutter::on_destroy() {
    // The material is shared: the next scene starts with a clean blade.
    if (m_material) m_material->set_texture(help_lib::s_shader_maintex_prop, m_clean_texture);
    generic_singleton::on_destroy();
}

// ======== the tool pattern

void cutter::on_put_away() {
    m_blade_speed_mult = 0.0f;
    if (gameplay_camera* cam = help_lib::get_gameplay_camera()) cam->m_jitter_weight = 0.0f;
    if (m_blade_audio) help_lib::stop_audio_if_playing(*m_blade_audio);
    // Forgetting the press means a button still held when the tool comes back does nothing:
    // weapon_state_update needs a fresh press before it thrusts again.
    m_fire_button_down = false;
    for (particle_emission_controller* e : emitters()) e->set_emission_rate_mult(0.0f);
}

// Only silences the audio. The blade speed and the button state are kept, so once updates run
// again blade_update restarts the drill sound at the speed it had.
void cutter::on_game_pause() {
    if (m_blade_audio) help_lib::stop_audio_if_playing(*m_blade_audio);
    if (m_impact_audio) help_lib::stop_audio_if_playing(*m_impact_audio);
    if (servo_sound_audio_source* servo = help_lib::get_servo_sound()) servo->stop_playing_if_already_playing();
}

void cutter::stop_all_sounds_and_particles() {
    if (servo_sound_audio_source* servo = help_lib::get_servo_sound()) servo->stop_playing_if_already_playing();
    // Zeroed along with the sound, because blade_update would restart the audio from any speed
    // left over. A later spin-up therefore begins from rest.
    m_blade_speed_mult = 0.0f;
    if (gameplay_camera* cam = help_lib::get_gameplay_camera()) cam->m_jitter_weight = 0.0f;
    if (m_blade_audio) help_lib::stop_audio_if_playing(*m_blade_audio);
    if (m_impact_audio) help_lib::stop_audio_if_playing(*m_impact_audio);
    m_ctransform->set_local_position(m_end_position);
    // The shared effects keep playing at their last rate otherwise, over the fade to black.
    for (particle_emission_controller* e : emitters()) e->set_emission_rate_mult(0.0f);
}

void cutter::weapon_state_update() {
    // While the tool is not idle the whole step is skipped, so the effects, the blade speed and
    // the arm animation are not advanced here.
    if (!is_idle()) return;
    const tool_aim aim = tool_motion::aim(c_raycast_distance);
    tool_motion::place_target(m_target, aim.distance());
    int32_t particles = c_play_particles_none;

    // m_fire_button_down latches the press, so one press starts one thrust. While the arm is still
    // reaching, none of the three branches applies and nothing is cut.
    if (aim.m_pressed && !m_fire_button_down) {
        // The thrust: the arm reaches for the aimed point before anything is cut.
        compute_thrust_pose();
        m_anim_start_position = m_ctransform->local_position();
        m_anim_start_rotation = m_ctransform->local_rotation();
        m_anim_start_time = now();
        m_anim_state = c_anim_state_to_target;
        m_fire_button_down = true;
    } else if (!aim.m_held || !m_fire_button_down) {
        // The return starts from wherever the arm is now, so letting go halfway through a thrust
        // does not make it jump. Clearing the latch also stops cutting at once, although the state
        // becomes none again when the arm is home.
        if (aim.m_released && m_fire_button_down) {
            m_anim_start_position = m_ctransform->local_position();
            m_anim_start_rotation = m_ctransform->local_rotation();
            m_anim_target_position = m_end_position;
            m_anim_target_rotation = math::identity();
            m_anim_start_time = now();
            m_fire_button_down = false;
            m_anim_state = c_anim_state_to_origin;
        }
    } else if (m_anim_state == c_anim_state_none) {
        // Held and arrived: cutting.
        if (aim.m_on_hit && aim.m_thing) {
            bool end_frame = false;
            particles = cut(*aim.m_thing, aim, end_frame);
            // Leaving here skips set_effects, the arm and the blade. The button is still latched,
            // so blade_update would otherwise start the drill sound that cut() has just stopped.
            if (end_frame) {
                m_last_particle_class = c_play_particles_none;
                return;
            }
            try_impact_sound(aim.m_thing->m_thing_type);
        }
        // Follows the aim while the button is held. The animation time has already run out, so
        // arm_pose_update puts the arm straight on the new pose without another blend.
        compute_thrust_pose();
    }

    // The effects, arm and blade are updated on every frame that gets this far, also with the
    // button up; that is what lets the particles stop, the arm return and the blade spin down.
    m_last_particle_class = particles;
    set_effects(particles, aim.m_hit.point);
    arm_pose_update();
    blade_update();
}

// ======== cutting

int32_t cutter::cut(thing& _thing, const tool_aim& _aim, bool& _end_frame) {
    // Returns the particle class for the kind of thing hit and applies its damage. Hit points
    // count seconds of cutting, since wear() takes off the frame time: 0.5 points last about 30
    // frames at 60 frames per second.
    const float d = dt();
    const thing_type kind = _thing.m_thing_type;
    auto wear = [&] { _thing.m_hp -= d; };
    switch (kind) {
        case thing_type::colon:
            wear();
            if (_thing.m_hp <= 0.0f) {
                // The colon never dies; its hit points are a countdown to the next wound. The
                // countdown restarts even when the point is too near an existing fountain, so the
                // next try comes a full period later.
                _thing.m_hp = c_colon_wound_time;
                if (can_create_colon_blood_fountain(_aim.m_hit.point)) open_wound(_aim.m_hit);
            }
            return c_play_particles_blood;
        case thing_type::polyp:
            wear();
            if (_thing.m_hp <= 0.0f) {
                burst(_thing, true);
                // Of all the kinds handled here, only a destroyed polyp moves the hints on.
                if (hint_manager* hints = help_lib::get_hint_manager()) {
                    hints->hint_is_used(1);
                    hints->show_ui(2);
                }
            }
            return c_play_particles_blood;
        case thing_type::tick:
            wear();
            // The damage reaction is for survivors; on the frame the tick dies it bursts instead.
            if (_thing.m_hp <= 0.0f) burst(_thing, false);
            else _thing.on_damaged();
            return c_play_particles_blood;
        case thing_type::egg_sack:
            wear();
            // Explodes directly rather than through burst(), so neither the colon wall nor the
            // blade is stained. The test is strict: at exactly 0 the sack survives until the next
            // frame of cutting.
            if (_thing.m_hp < 0.0f) _thing.gib_and_explode(m_target->position());
            return c_play_particles_cream;
        case thing_type::louse:
            wear();
            if (_thing.m_hp <= 0.0f) burst(_thing, false);
            else _thing.on_damaged();
            return c_play_particles_cream;
        case thing_type::funny:
            // Takes no wear from the drill; its own handler gets the hit point and decides what
            // happens.
            _thing.on_damaged(_aim.m_hit.point);
            return c_play_particles_blood;
        default:
            break;
    }
    // Asked only after the first switch, so a kind handled above never gets here, and the second
    // switch sees only kinds that this rule turns down. Apart from the shotgun shell, things that
    // spark take no damage.
    if (help_lib::can_make_sparks_with_cutter(kind)) {
        if (kind == thing_type::shotgun_shell) {
            wear();
            if (_thing.m_hp < 0.0f) {
                // The shell's own death handler takes the stage from here (it belongs to the
                // shell); the drill falls silent and this frame ends.
                _thing.on_death();
                if (servo_sound_audio_source* servo = help_lib::get_servo_sound())
                    servo->stop_playing_if_already_playing();
                if (m_blade_audio) help_lib::stop_audio_if_playing(*m_blade_audio);
                if (m_impact_audio) help_lib::stop_audio_if_playing(*m_impact_audio);
                _end_frame = true;
            }
        }
        return c_play_particles_metal;
    }
    // The remaining kinds. The fatberg, fish bone, fang, fish, finger and toof only throw
    // particles and lose no hit points; the ear, eye and tubby wear down and burst. A kind listed
    // nowhere gives no particles.
    switch (kind) {
        case thing_type::fatberg:
        case thing_type::fish_bone:
        case thing_type::fang:
            return c_play_particles_fatberg;
        case thing_type::fish:
        case thing_type::finger:
            return c_play_particles_blood;
        case thing_type::toof:
            return c_play_particles_metal;
        case thing_type::ear:
            wear();
            if (_thing.m_hp <= 0.0f) burst(_thing, true);
            return c_play_particles_blood;
        case thing_type::eye:
            wear();
            if (_thing.m_hp <= 0.0f) burst(_thing, true);
            return c_play_particles_cream;
        case thing_type::tubby:
            wear();
            // Called before the death check, so unlike the tick and the louse it also reacts on
            // the frame that kills it.
            _thing.on_damaged();
            if (_thing.m_hp <= 0.0f) burst(_thing, false);
            return c_play_particles_blood;
        default:
            return c_play_particles_none;
    }
}

// The common end of things that bleed. The paint is centred on the thing's start position, not on
// the drill point, and is left out for the tick, louse and tubby.
void cutter::burst(thing& _thing, bool _paint) {
    _thing.gib_and_explode(m_target->position());
    if (_paint)
        if (colon* c = help_lib::get_colon()) c->set_vertex_blood(_thing.m_start_position, c_paint_radius);
    make_cutter_bloody();
}

void cutter::open_wound(const engine::raycast_hit& _hit) {
    particle_fx* fx = help_lib::get_particles();
    if (fx && fx->m_blood_fountain) {
        // Turns the fountain to point away from the wall, along the surface normal.
        const engine::quat facing = math::look_rotation(_hit.normal);
        if (engine::game_object* f = engine::instantiate(*fx->m_blood_fountain, _hit.point, facing))
            m_colon_blood_foundtain_list.push_back(&f->get_transform());
    }
    // The paint, the stained blade and the sound do not depend on the fountain. Without one
    // nothing joins the list, so that wound does not hold back later ones nearby.
    if (colon* c = help_lib::get_colon()) c->set_vertex_blood(_hit.point, c_paint_radius);
    make_cutter_bloody();
    if (m_colon_damage_audio) {
        // Read again for each wound, so a changed volume option takes effect on the next one.
        m_colon_damage_audio->set_volume(0.5f * help_lib::get_sound_volume());
        m_colon_damage_audio->play();
    }
}

// Keeps fountains apart by testing the nearest one. With fountains 0.5 and 2 units away the
// nearest distance is 0.5, so a new one is allowed only if c_wound_spacing is below 0.5. With no
// fountains yet the answer is yes.
bool cutter::can_create_colon_blood_fountain(vec3 _p) const {
    if (m_colon_blood_foundtain_list.empty()) return true;
    float nearest = std::numeric_limits<float>::max();
    for (const engine::transform* f : m_colon_blood_foundtain_list)
        nearest = std::min(nearest, glm::length(_p - f->local_position()));
    return nearest > c_wound_spacing;
}

// Changes the shared material, so the stain stays through later cuts until on_destroy puts the
// clean texture back.
void cutter::make_cutter_bloody() {
    if (m_material) m_material->set_texture(help_lib::s_shader_maintex_prop, m_bloody_texture);
}

// ======== impact sounds

void cutter::try_impact_sound(thing_type _kind) {
    if (!m_impact_audio) return;
    // The first matching rule wins, flesh before metal before cracky. A kind matching none makes
    // no sound and leaves the timer as it was.
    if (help_lib::can_make_fleshy_grab_sound(_kind)) play_drill_impact_flesh_sound(*m_impact_audio);
    else if (help_lib::can_make_metallic_grab_sound(_kind)) play_drill_impact_metal_sound(*m_impact_audio);
    else if (help_lib::can_make_cracky_grab_sound(_kind)) play_drill_impact_fatberg_sound(*m_impact_audio);
}

namespace {
// One shared timer: each attempt takes the frame time off and plays only once it has run out.
bool impact_due(float& _timer) {
    // The timer runs only on frames that try to play a sound. Set to 0.05 with frames of 0.016, it
    // goes 0.034, 0.018, 0.002, -0.014, so the fourth attempt plays. The caller must then set a
    // new delay, or every later attempt would play too.
    _timer -= engine::clock::delta_time();
    return _timer <= 0.0f;
}
void play_impact(engine::audio_source& _a, std::shared_ptr<engine::audio_clip> _clip, float _pitch, float _volume) {
    _a.set_clip(std::move(_clip));
    _a.set_loop(false);
    _a.set_pitch(_pitch);
    _a.set_volume(_volume * help_lib::get_sound_volume());
    _a.play();
}
}  // namespace

void cutter::play_drill_impact_flesh_sound(engine::audio_source& _a) {
    if (!impact_due(m_sound_impact_timer)) return;
    // A random gap between hits keeps the sound from ticking at a steady rate. It replaces the
    // timer, so any overshoot below zero is dropped.
    m_sound_impact_timer = engine::random::range(0.05f, 0.125f);
    sound_clips* clips = help_lib::get_sound();
    auto clip = clips ? clips->m_cutter_flesh_impacts[size_t(engine::random::range(0, 3))] : nullptr;
    // Drawn in its own statement because C++ does not fix the order in which arguments are
    // evaluated; with both draws inside the call, pitch and volume could swap their places in the
    // random sequence.
    const float pitch = engine::random::range(2.0f, 3.0f);
    play_impact(_a, clip, pitch, engine::random::range(0.05f, 0.12f));
}

void cutter::play_drill_impact_metal_sound(engine::audio_source& _a) {
    if (!impact_due(m_sound_impact_timer)) return;
    m_sound_impact_timer = engine::random::range(0.07f, 0.125f);
    sound_clips* clips = help_lib::get_sound();
    const float pitch = engine::random::range(1.0f, 1.5f);
    play_impact(_a, clips ? clips->m_cutter_metal_impact : nullptr, pitch, engine::random::range(0.05f, 0.12f));
}

void cutter::play_drill_impact_fatberg_sound(engine::audio_source& _a) {
    if (!impact_due(m_sound_impact_timer)) return;
    m_sound_impact_timer = engine::random::range(0.05f, 0.125f);
    sound_clips* clips = help_lib::get_sound();
    auto clip = clips ? clips->m_cutter_fatberg_impacts[size_t(engine::random::range(0, 3))] : nullptr;
    // Unlike the flesh and metal sounds the pitch is fixed, so the variety comes from the clip and
    // the volume.
    play_impact(_a, clip, 1.0f, engine::random::range(0.15f, 0.3f));
}

// ======== arm, blade and effects

void cutter::compute_thrust_pose() {
    // Aims the arm along the line from its end position to the target and stops
    // c_thrust_short_of_target before it. For a target 2 units away and a shortfall of 0.5, the
    // arm travels 1.5. Target and end position are both used as local coordinates, so they must
    // share the same frame of reference.
    const vec3 p = m_target ? m_target->local_position() : vec3(0.0f, 0.0f, c_raycast_distance);
    const vec3 d = p - m_end_position;
    const float len = glm::length(d);
    // A target practically on the end position has no direction; straight ahead is used to avoid
    // dividing by zero.
    const vec3 dir = len > 1e-5f ? d / len : vec3(0.0f, 0.0f, 1.0f);
    m_anim_target_position = m_end_position + d - c_thrust_short_of_target * dir;
    m_anim_target_rotation = math::look_rotation(dir, math::up());
}

std::vector<particle_emission_controller*> cutter::emitters() const {
    std::vector<particle_emission_controller*> out;
    for (particle_emission_controller* e : {m_blood_spray, m_metal_sparks, m_fatberg_chips, m_cream_spray})
        if (e) out.push_back(e);
    return out;
}

void cutter::set_effects(int32_t _particle_class, vec3 _point) {
    // The index is the particle class, so this order must match the c_play_particles_ values, and
    // the value for none must lie outside 0..3 to switch all four off.
    particle_emission_controller* by_class[4] = {m_blood_spray, m_metal_sparks, m_fatberg_chips, m_cream_spray};
    for (int32_t i = 0; i < 4; ++i) {
        particle_emission_controller* e = by_class[i];
        if (!e) continue;
        if (i == _particle_class) {
            // Only the active emitter is moved; the others stay where they last sprayed and just
            // stop emitting.
            e->get_transform().set_position(_point);
            e->set_emission_rate_mult(1.0f);
        } else {
            e->set_emission_rate_mult(0.0f);
        }
    }
}

void cutter::arm_pose_update() {
    // Progress comes from the start time, not from added steps, so it stays at 1 once c_anim_time
    // has passed and the arm holds the target pose.
    const float t = math::clamp01((now() - m_anim_start_time) / c_anim_time);
    m_ctransform->set_local_position(math::lerp(m_anim_start_position, m_anim_target_position, t));
    m_ctransform->set_local_rotation(math::nlerp(m_anim_start_rotation, m_anim_target_rotation, t));
    // Reaching the end is what permits cutting. This runs after the button logic in
    // weapon_state_update, so the first cut falls on the following frame.
    if (math::approximately(t, 1.0f) && m_anim_state != c_anim_state_none) m_anim_state = c_anim_state_none;
}

void cutter::blade_update() {
    const float d = dt();
    // The speed moves between 0 and 1 at separate rates for spinning up and down, and the volume,
    // pitch, camera jitter and rotation all follow it. At 0.5 the volume is 0.25 times the volume
    // option and the pitch is 0.8.
    m_blade_speed_mult = m_fire_button_down ? math::move_towards(m_blade_speed_mult, 1.0f, c_blade_spin_up_rate * d)
                                            : math::move_towards(m_blade_speed_mult, 0.0f, c_blade_spin_down_rate * d);
    if (m_blade_audio) {
        m_blade_audio->set_volume(m_blade_speed_mult * 0.5f * help_lib::get_sound_volume());
        m_blade_audio->set_pitch(0.6f + 0.4f * m_blade_speed_mult);
        // The sound stops only when the blade is at rest, so the spin-down is still heard after
        // the button is released.
        if (math::approximately(m_blade_speed_mult, 0.0f)) help_lib::stop_audio_if_playing(*m_blade_audio);
        else help_lib::play_audio_if_not_playing(*m_blade_audio);
    }
    if (gameplay_camera* cam = help_lib::get_gameplay_camera()) cam->m_jitter_weight = m_blade_speed_mult;
    if (m_blade_transform)
        m_blade_transform->rotate({math::clamp01(m_blade_speed_mult) * c_blade_degrees_per_second * d, 0.0f, 0.0f});
}

}  // namespace game
