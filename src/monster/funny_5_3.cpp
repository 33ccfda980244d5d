/*
 * Runs the fight as a script counted by m_state, which damage and walking move on in turn.
 * on_damaged() drains the zone hit through degrade_hp() and, when one is destroyed, turns an even
 * waiting step into the odd retreat step after it; fixed_update() walks the matching marker list
 * and then steps on to the next even value. The mood in m_anim_state runs beside this: a hit sets
 * pain, and mood_while_waiting() turns it into a roar once m_no_pain_time, counted in
 * late_update(), passes half a second. start() must come first, since it fills the hit points,
 * lists and pointers used later.
 */
#include "monster/funny_5_3.h"

#include "audio/audio_controller.h"
#include "audio/music_player.h"
#include "audio/particle_fx.h"
#include "core/help_lib_clips.h"
#include "creatures/worm_instancer.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "persistence/help_lib_options.h"

namespace game {

using engine::vec3;

namespace {
engine::component_registrar<funny_5_3> s_reg{"funny_5_3", 0, [](engine::fields<funny_5_3>& f) {
    f.field("m_end_gib", &funny_5_3::m_end_gib);
}};

// Indices into help_lib::s_clown_clips.
constexpr int c_retreat_pain = 5, c_chewing = 3, c_pain2 = 6, c_roar2 = 7, c_waiting = 8, c_death = 9;

// Built at the start and left inactive, so that the destroying hit only has to place it and switch
// it on. A missing template or a failed instantiation gives null, which fire_explosion() ignores.
engine::game_object* prepared_explosion(const std::shared_ptr<engine::prefab>& _templ) {
    if (!_templ) return nullptr;
    engine::game_object* go = engine::instantiate(*_templ, vec3(0.0f), engine::math::identity());
    if (!go) return nullptr;
    go->set_saved(false);
    go->set_active(false);
    return go;
}

void fire_explosion(engine::game_object* _go, vec3 _point) {
    if (!_go) return;
    // Moved before it is activated, so that nothing the activation starts appears at the origin,
    // where the object was created.
    _go->get_transform().set_position(_point);
    _go->set_active(true);
    if (auto* ps = _go->get_component_in_children<engine::particle_system>()) ps->emit(engine::random::range(60, 90));
    if (auto* audio = _go->get_component_in_children<engine::audio_source>())
        audio->set_volume(0.3f * help_lib::get_sound_volume());
}

template <class T>
T* component_at(std::string_view _path) {
    engine::game_object* o = engine::find_object(_path);
    T* c = o ? o->get_component<T>() : nullptr;
    if (!c) engine::log("funny: nothing at " + std::string(_path));
    return c;
}

void play_at_volume(engine::audio_source* _audio, float _factor) {
    if (!_audio) return;
    // The volume option is read at the moment of playing: an option of 0.5 with a factor of 0.3
    // plays at 0.15.
    _audio->set_volume(help_lib::get_sound_volume() * _factor);
    _audio->play();
}

void play(engine::particle_system* _ps) {
    if (_ps) _ps->play();
}

void stop(engine::particle_system* _ps) {
    if (_ps) _ps->stop();
}
}  // namespace

// ---- start ------------------------------------------------------------------------------------

void funny_5_3::start() {
    thing::start();
    m_worm_instancer = component_at<worm_instancer>("/mouth_worm_instancer");
    m_cream_spray_particle = component_at<engine::particle_system>("/cream_spray");
    m_cream_spray_audio = component_at<engine::audio_source>("/cream_spray");
    engine::game_object* left = engine::find_object("left_eye_jnt");
    engine::game_object* right = engine::find_object("right_eye_jnt");
    m_left_eye_tr = left ? &left->get_transform() : nullptr;
    m_right_eye_tr = right ? &right->get_transform() : nullptr;
    if (!left || !right) engine::log("funny: no eye joints");
    m_left_eye_blood_particle = component_at<engine::particle_system>("/left_eye_blood");
    m_left_eye_blood_audio = component_at<engine::audio_source>("/left_eye_blood");
    m_right_eye_blood_particle = component_at<engine::particle_system>("/right_eye_blood");
    m_right_eye_blood_audio = component_at<engine::audio_source>("/right_eye_blood");
    m_dissolve_blood_particle = component_at<engine::particle_system>("/dissolve_blood");
    m_hp = m_left_eye_hp = m_right_eye_hp = m_final_hp = c_hp_max;
    // Each list serves one walking step, found as m_state / 2: steps 1, 3, 5 and 7 use lists 0, 1,
    // 2 and 3.
    m_retreat_lists[0] = find_positions(1, 3);
    m_retreat_lists[1] = find_positions(4, 8);
    m_retreat_lists[2] = find_positions(9, 12);
    m_retreat_lists[3] = find_positions(13, 13);
    m_anim_state = c_idle;
    m_no_pain_time = 0.0f;
    // late_update() adds its lift to these stored positions, not to the current ones, so repeating
    // it each frame does not carry the eye ever higher.
    m_left_eye_start_pos = m_left_eye_tr ? m_left_eye_tr->local_position() : vec3(0.0f);
    m_right_eye_start_pos = m_right_eye_tr ? m_right_eye_tr->local_position() : vec3(0.0f);
    if (particle_fx* fx = help_lib::get_particles()) {
        m_left_eye_death_explosion = prepared_explosion(fx->m_cream_explosion);
        // A second instance of the same prefab, because each eye needs its own inactive object to
        // switch on.
        m_right_eye_death_explosion = prepared_explosion(fx->m_cream_explosion);
        m_face_death_explosion = prepared_explosion(fx->m_blood_explosion);
        m_final_death_explosion = prepared_explosion(fx->m_blood_explosion);
    }
    m_state = 0;
    m_death_time = 0.0f;
    for (size_t i = 0; i < m_death_worms.size(); ++i)
        m_death_worms[i] = component_at<worm_instancer>("/death_worm_instancer_" + std::to_string(i));
    m_chewing_sound = find_sound("/clown_chewing_sound");
    m_roar2_sound = find_sound("/clown_roar2_sound");
    m_pain_sound = find_sound("/clown_pain_sound");
    m_first_retreat_sound = find_sound("/clown_first_retreat_sound");
    m_cry_sound = find_sound("/clown_cry_sound");
    m_death_sound = find_sound("/clown_death_sound");
    m_clown_music = find_sound("/clown_music");
    play_sound(m_chewing_sound, 1.0f);
}

// ---- damage -----------------------------------------------------------------------------------

void funny_5_3::destroy_eye(engine::game_object* _explosion, engine::particle_system* _blood,
                            engine::audio_source* _audio, vec3 _point) {
    fire_explosion(_explosion, _point);
    play(_blood);
    play_at_volume(_audio, 0.3f);
}

// Tries the left eye, the right eye and then the face, and charges one frame's time to the first
// living zone that fits, so a hit near a living eye costs the face nothing. At 0.1 s a frame, a
// full pool of 3.4 lasts about 34 frames, and the zone is destroyed when its pool drops below
// zero.
bool funny_5_3::degrade_hp(vec3 _point) {
    const float dt = engine::clock::delta_time();
    auto near = [&](const engine::transform* _eye) {
        // An eye whose joint was not found is never near, so hits pass on to the next zone.
        return _eye && glm::length(_point - _eye->position()) <= c_eye_radius;
    };
    if (m_left_eye_hp > 0.0f && near(m_left_eye_tr)) {
        m_left_eye_hp -= dt;
        if (m_left_eye_hp >= 0.0f) return false;
        destroy_eye(m_left_eye_death_explosion, m_left_eye_blood_particle, m_left_eye_blood_audio, _point);
        // Only living zones are refilled: a face worn down to 1.0 goes back to 3.4, while a
        // destroyed one must stay below zero, since that sign is what marks it as gone.
        if (m_right_eye_hp > 0.0f) m_right_eye_hp = c_hp_max;
        if (m_hp > 0.0f) m_hp = c_hp_max;
        return true;
    }
    if (m_right_eye_hp > 0.0f && near(m_right_eye_tr)) {
        m_right_eye_hp -= dt;
        if (m_right_eye_hp >= 0.0f) return false;
        destroy_eye(m_right_eye_death_explosion, m_right_eye_blood_particle, m_right_eye_blood_audio, _point);
        if (m_left_eye_hp > 0.0f) m_left_eye_hp = c_hp_max;
        if (m_hp > 0.0f) m_hp = c_hp_max;
        return true;
    }
    if (m_hp > 0.0f) {
        m_hp -= dt;
        if (m_hp < 0.0f) {
            fire_explosion(m_face_death_explosion, _point);
            if (m_left_eye_hp > 0.0f) m_left_eye_hp = c_hp_max;
            if (m_right_eye_hp > 0.0f) m_right_eye_hp = c_hp_max;
            return true;
        }
    }
    if (m_left_eye_hp < 0.0f && m_right_eye_hp < 0.0f && m_hp < 0.0f) {
        // The last pool is reached only with all three zones gone. The call that takes it below
        // zero still returns false; the kill is reported by the next hit. With 0.01 left and 0.02
        // s frames, one call leaves -0.01 and the one after it returns true.
        if (!(m_final_hp < 0.0f)) {
            m_final_hp -= dt;
            return false;
        }
        fire_explosion(m_final_death_explosion, _point);
        return true;
    }
    return false;
}

void funny_5_3::cream_spray() {
    // Left running through the retreat; arrive_at_waiting_place(), or the end of the dying walk,
    // stops it.
    play(m_cream_spray_particle);
    play_at_volume(m_cream_spray_audio, 0.3f);
}

void funny_5_3::on_damaged(vec3 _point) {
    // Set for every hit, even in steps that lose no hit points, so a hit during a retreat still
    // changes the mood and restarts the timer.
    m_anim_state = c_pain;
    m_no_pain_time = 0.0f;
    switch (m_state) {
        case 0:
        case 2:
        case 4:
            // Hit points drain only in the waiting steps; the walking steps fall to the default
            // case and never get here.
            if (!degrade_hp(_point)) return;
            if (m_worm_instancer) m_worm_instancer->start_routine(m_worm_instancer->emit(13));
            cream_spray();
            m_state += 1;
            m_anim_state = c_idle;
            // mood_while_waiting() does not run in odd steps, so this clip is not replaced by a
            // mood clip before the monster arrives.
            to_retreat_anim(0.3f);
            stop_sound(m_pain_sound, 0.125f);
            play_sound(m_first_retreat_sound, 0.125f);
            return;
        case 6:
            if (!degrade_hp(_point)) return;
            cream_spray();
            play(m_dissolve_blood_particle);
            if (m_end_gib) m_end_gib->set_active(true);
            for (size_t i = 0; i < m_death_worms.size(); ++i)
                if (m_death_worms[i]) m_death_worms[i]->emit_array(int(i), 4);
            // Leaving step 6 makes later hits fall to the default case, so the death effects are
            // not started again by further damage.
            m_state = 7;
            m_anim_state = c_idle;
            to_death_anim();
            play_sound(m_death_sound, 0.15f);
            stop_sound(m_pain_sound, 0.125f);
            if (music_player* mp = help_lib::get_music_player()) mp->stop(10.0f);
            return;
        default:
            return;
    }
}

// ---- each frame -------------------------------------------------------------------------------

void funny_5_3::late_update() {
    // A destroyed eye is put far out of sight.
    if (m_left_eye_hp < 0.0f && m_left_eye_tr) m_left_eye_tr->set_local_position(m_left_eye_start_pos + vec3(0, 500, 0));
    if (m_right_eye_hp < 0.0f && m_right_eye_tr) m_right_eye_tr->set_local_position(m_right_eye_start_pos + vec3(0, 500, 0));
    // Counts frame time since on_damaged() last zeroed it; a tool that hits every frame therefore
    // keeps it close to zero.
    m_no_pain_time += engine::clock::delta_time();
}

// ---- each physics step ------------------------------------------------------------------------

void funny_5_3::mood_while_waiting(bool _first) {
    switch (m_anim_state) {
        case c_pain:
            // Pain outlasts the last hit by half a second, which bridges short gaps in the
            // drilling. The roar's clip and sounds start on the next physics step, when the switch
            // takes the new mood.
            if (m_no_pain_time > 0.5f) {
                m_anim_state = c_roar;
                break;
            }
            to_pain_anim(0.5f);
            play_sound(m_pain_sound, 0.125f);
            stop_sound(m_roar2_sound, 0.125f);
            break;
        // This case has no timeout: the roar goes on until something else changes the mood, such
        // as a new hit.
        case c_roar:
            to_roar2_anim();
            if (_first) {
                play_sound(m_roar2_sound, 0.125f);
                stop_sound(m_chewing_sound, 0.125f);
                stop_sound(m_pain_sound, 0.125f);
            } else {
                play_sound(m_roar2_sound, 0.5f);
                stop_sound(m_pain_sound, 0.125f);
                stop_sound(m_cry_sound, 0.125f);
            }
            break;
        // Idle means eating at the first waiting place and crying at the later ones.
        case c_idle:
            if (_first) {
                to_chewing_anim(0.5f);
                play_sound(m_chewing_sound, 0.5f);
            } else {
                to_waiting_anim();
                play_sound(m_cry_sound, 0.1f);
            }
            break;
        default:
            break;
    }
}

void funny_5_3::arrive_at_waiting_place(int32_t _next) {
    to_waiting_anim();
    play_sound(m_cry_sound, 0.1f);
    stop_sound(m_pain_sound, 0.1f);
    stop_sound(m_first_retreat_sound, 0.1f);
    if (m_cream_spray_audio) m_cream_spray_audio->stop();
    stop(m_cream_spray_particle);
    // Hits taken on the way leave the mood at pain. Without this reset the monster would show pain
    // or a roar at the new place instead of crying.
    m_anim_state = c_idle;
    m_state = _next;
}

void funny_5_3::fixed_update() {
    switch (m_state) {
        case 0: mood_while_waiting(true); break;
        case 2:
        case 4:
        case 6: mood_while_waiting(false); break;
        case 1:
        case 3:
        case 5:
            // Step 3, for example, walks list 1 and arrives in step 4. The list is used up on the
            // way, and one that is empty from the start counts as arrived at once.
            if (move_through_position_list(m_retreat_lists[size_t(m_state / 2)], 3.0f)) arrive_at_waiting_place(m_state + 1);
            break;
        case 7:
            if (move_through_position_list(m_retreat_lists[3], 0.5f)) {
                if (m_cream_spray_audio) m_cream_spray_audio->stop();
                stop(m_cream_spray_particle);
                m_state = 8;
            }
            // Counted only in step 7, so the clock stands still once the walk has ended and the
            // step is 8.
            m_death_time += engine::clock::fixed_delta_time();
            if (m_death_time > 8.0f) {
                // From here the clock would need another 1008 seconds to pass 8 again, so the stop
                // is asked for once.
                m_death_time = -1000.0f;
                if (m_dissolve_blood_particle && m_dissolve_blood_particle->is_playing()) m_dissolve_blood_particle->stop();
            }
            break;
        default:
            break;
    }
    // Runs in every step, walking ones included: only a roaring monster turns to the probe,
    // otherwise it follows the route.
    if (m_anim_state == c_roar) rotate_to_look_at_player(4.0f);
    else rotate_to_match_reverse_wp_direction(4.0f);
}

// ---- animation moods --------------------------------------------------------------------------

void funny_5_3::fade_to(int _clip, float _fade) {
    const std::string& name = help_lib::s_clown_clips[size_t(_clip)];
    // The moods ask for their clip on every physics step; without the is_playing() test the fade
    // would be started again each time. _clip has to be a valid index, as it is used before
    // anything is checked.
    if (m_anim && !m_anim->is_playing(name)) m_anim->cross_fade(name, _fade);
}

void funny_5_3::to_chewing_anim(float _fade) { fade_to(c_chewing, _fade); }
void funny_5_3::to_pain_anim(float _fade) { fade_to(c_pain2, _fade); }
void funny_5_3::to_retreat_anim(float _fade) { fade_to(c_retreat_pain, _fade); }
// The fade passed to this mood and the two below is ignored; the engine's default length is used
// instead.
void funny_5_3::to_roar2_anim(float) { fade_to(c_roar2, engine::animation::c_default_fade_length); }
void funny_5_3::to_waiting_anim(float) { fade_to(c_waiting, engine::animation::c_default_fade_length); }
void funny_5_3::to_death_anim(float) { fade_to(c_death, engine::animation::c_default_fade_length); }

}  // namespace game
