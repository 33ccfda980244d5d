#include "audio/audio_controller_sound_trigger.h"

#include "core/help_lib_constants.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

static engine::component_registrar<audio_controller_sound_trigger> s_audio_controller_sound_trigger_reg{
    "audio_controller_sound_trigger", 0, [](engine::fields<audio_controller_sound_trigger>& f) {
        f.field("m_audio_controller", &audio_controller_sound_trigger::m_audio_controller);
    }};

void audio_controller_sound_trigger::awake() {
    object().set_layer(help_lib::c_physics_layer_tutorial_trigger);
    // The object's collider is the trigger volume, whatever the scene data says: a solid one
    // would stop the probe and never fire.
    if (auto* volume = object().get_component<engine::collider>()) volume->set_trigger(true);
}

void audio_controller_sound_trigger::on_trigger_enter(engine::collider&) { on_entered(); }

void audio_controller_sound_trigger::on_entered() {
    if (m_audio_controller) m_audio_controller->play(0.0f);
    object().set_active(false);
}

}  // namespace game
