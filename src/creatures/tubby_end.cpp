/*
 * Runs a creature that flips between pain and idle on a timer, and the remains that take over when
 * it bursts. Each hurt zeroes m_no_pain_time and asks for the pain clip, late_update lets the time
 * grow, and the fixed step asks for the idle clip once enough has passed. Bursting activates the
 * remains, and their completed flush ends the stage.
 */
#include "creatures/tubby_end.h"

#include "audio/audio_controller.h"
#include "core/help_lib_clips.h"
#include "creatures/stage_end.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/audio_clip.h"
#include "engine/clock.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<tubby_end> s_reg{"tubby_end", 0, [](engine::fields<tubby_end>& f) {
    f.field("m_tubby_gib", &tubby_end::m_tubby_gib);
}};
engine::component_registrar<tubby_gib> s_gib_reg{"tubby_gib", 0};

// Returns the first controller whose object has exactly this name, or null, which the callers test
// for before use.
audio_controller* controller_named(engine::game_object& _root, std::string_view _name) {
    for (audio_controller* a : _root.get_components_in_children<audio_controller>(true))
        if (a->object().name() == _name) return a;
    return nullptr;
}
}  // namespace

void tubby_end::awake() {
    cuttable::awake();
    m_anim = object().get_component<engine::animation>();
    m_squirm_audio = controller_named(object(), "squirm_audio");
    m_scream_audio = controller_named(object(), "scream_audio");
}

void tubby_end::start() {
    thing::start();
    const engine::audio_source* scream = m_scream_audio ? m_scream_audio->m_audio : nullptr;
    // A scream of 5 seconds gives 4.6 hit points; without a clip m_hp keeps the value it had.
    if (scream && scream->clip()) m_hp = scream->clip()->length() - 0.4f;
    if (m_anim) m_anim->play(help_lib::s_tubby_end_clips[0]);
    m_no_pain_time = 0.0f;
    if (m_squirm_audio) m_squirm_audio->play(1.0f);
}

void tubby_end::on_damaged() {
    pain_animation();
    m_no_pain_time = 0.0f;
}

void tubby_end::pain_animation() {
    const std::string& pain = help_lib::s_tubby_end_clips[1];
    if (m_anim && !m_anim->is_playing(pain)) {
        m_anim->cross_fade(pain, 0.3f);
        // Tied to the switch of clip, so repeated hurts do not start the scream again.
        if (m_scream_audio) m_scream_audio->play(0.1f);
    }
}

void tubby_end::idle_animation() {
    const std::string& idle = help_lib::s_tubby_end_clips[0];
    if (m_anim && !m_anim->is_playing(idle)) {
        m_anim->cross_fade(idle, 0.3f);
        if (m_scream_audio) m_scream_audio->stop(0.15f);
    }
}

// Hurts 0.2 seconds apart keep the timer below the limit and the pain going. Once calm, this calls
// idle_animation at every step, and the is_playing test there makes those calls do nothing.
void tubby_end::on_fixed_update() {
    if (m_no_pain_time > c_calm_after) idle_animation();
}

void tubby_end::late_update() { m_no_pain_time += engine::clock::delta_time(); }

void tubby_end::on_explode() {
    if (m_tubby_gib) m_tubby_gib->set_active(true);
}

void tubby_gib::awake() {
    grabbable::awake();
    m_has_started = false;
}

void tubby_gib::on_dynamic_update() {
    thing::on_dynamic_update();
    // A kinematic body is taken as settled. The flag allows the hiding to happen once; without it
    // the remains would be hidden again after on_explode shows them, if their body is still
    // kinematic.
    if (!m_has_started && m_rigidbody && m_rigidbody->is_kinematic()) {
        m_has_started = true;
        object().set_active(false);
    }
}

void tubby_gib::on_flush_completion() {
    thing::on_flush_completion();
    stage_end::fade_out_to_next_level();
}

}  // namespace game
