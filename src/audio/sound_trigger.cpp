#include "audio/sound_trigger.h"

#include "core/help_lib_constants.h"
#include "engine/clock.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "persistence/help_lib_options.h"

namespace game {

static engine::component_registrar<sound_trigger> s_sound_trigger_reg{
    "sound_trigger", 0, [](engine::fields<sound_trigger>& f) {
        f.field("m_as", &sound_trigger::m_as);
        f.field("m_state", &sound_trigger::m_state);
        f.field("m_start_time", &sound_trigger::m_start_time);
    }};

void sound_trigger::awake() {
    object().set_layer(help_lib::c_physics_layer_tutorial_trigger);
    m_as = object().get_component<engine::audio_source>();
    // The object's collider is the trigger volume, whatever the scene data says: a solid one
    // would stop the probe and never fire.
    if (auto* volume = object().get_component<engine::collider>()) volume->set_trigger(true);
    m_state = -1;
}

void sound_trigger::on_trigger_enter(engine::collider&) { on_entered(); }

void sound_trigger::on_entered() {
    if (m_as) {
        m_as->set_volume(m_as->volume() * help_lib::get_sound_volume());
        m_as->play();
    }
    m_state = 0;
    object().set_layer(help_lib::c_physics_layer_ignore_raycast);
    m_start_time = engine::clock::time();
}

}  // namespace game
