/*
 * Drives one panic reaction from two sources, a trigger sphere and the flush. The sphere is a
 * separate object built in start with a pointer back to its fish, and both sources end in
 * on_close_to_player. When the flush completes, the audio source is detached so that the cry can
 * go on without the fish.
 */
#include "creatures/fish.h"

#include "audio/sound_clips.h"
#include "core/help_lib_clips.h"
#include "core/help_lib_constants.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "persistence/help_lib_options.h"

namespace game {

namespace {
engine::component_registrar<fish> s_reg{"fish", 0};
engine::component_registrar<fish_trigger> s_trigger_reg{"fish_trigger", 0};
}  // namespace

void fish::awake() {
    grabbable::awake();
    m_anim = object().get_component<engine::animation>();
    m_audio = object().get_component_in_children<engine::audio_source>(true);
}

void fish::start() {
    thing::start();
    m_trigger = engine::game_object::create("fish_trigger", object().owner_scene());
    m_trigger->set_layer(help_lib::c_physics_layer_tutorial_trigger);
    // The position is copied once, so the sphere stays at the fish's starting place if the fish
    // moves.
    m_trigger->get_transform().set_position(get_transform().position());
    auto* rb = m_trigger->add_component<engine::rigidbody>();
    // Kinematic, so gravity and collisions do not carry the sphere off.
    rb->set_kinematic(true);
    auto* sphere = m_trigger->add_component<engine::sphere_collider>();
    sphere->set_trigger(true);
    // A scale of 0.5 gives a radius of 2.75; just the x scale counts.
    sphere->set_radius(get_transform().local_scale().x * c_trigger_radius);
    m_trigger->add_component<fish_trigger>()->m_fish = this;
    if (m_audio)
        if (sound_clips* clips = help_lib::get_sound())
            m_audio->set_clip(clips->m_baby_cries[size_t(engine::random::range(0, int(clips->m_baby_cries.size())))]);
}

void fish::on_close_to_player() {
    const std::string& panic = help_lib::s_fish_clips[1];
    // The playing tests here and below let the sphere and the flush both call this without
    // restarting a panic or a cry under way.
    if (m_anim && !m_anim->is_playing(panic)) m_anim->cross_fade(panic, 0.333f);
    if (m_audio && !m_audio->is_playing()) {
        m_audio->set_volume(help_lib::get_sound_volume() * 0.6f);
        m_audio->play();
    }
}

void fish::start_flush() {
    thing::start_flush();
    on_close_to_player();
}

void fish::on_flush_completion() {
    if (m_audio) {
        // A looping cry would go on without end once detached.
        m_audio->set_loop(false);
        // The cry plays to its end where the fish went.
        m_audio->get_transform().set_parent(nullptr, true);
    }
    // Called last, so that the source has already left the fish's hierarchy when the base does its
    // own work.
    thing::on_flush_completion();
}

void fish::on_collision_error_reset() {
    if (m_anim) m_anim->play(help_lib::s_fish_clips[0]);
    if (m_audio) m_audio->stop();
}

void fish_trigger::on_trigger_enter(engine::collider&) {
    // A flushing fish is skipped, as start_flush makes the call itself; the sphere is used up
    // either way.
    if (m_fish && !m_fish->m_is_flushing) m_fish->on_close_to_player();
    object().set_active(false);
}

}  // namespace game
