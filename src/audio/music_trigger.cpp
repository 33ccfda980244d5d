#include "audio/music_trigger.h"

#include <cmath>

#include "audio/music_player.h"
#include "core/help_lib_constants.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

static engine::component_registrar<music_trigger> s_music_trigger_reg{
    "music_trigger", 0, [](engine::fields<music_trigger>& f) {
        f.field("m_audio_controller", &music_trigger::m_audio_controller);
        f.field("m_fade_time", &music_trigger::m_fade_time);
    }};

void music_trigger::awake() {
    object().set_layer(help_lib::c_physics_layer_tutorial_trigger);
    // The object's collider is the trigger volume, whatever the scene data says: a solid one
    // would stop the probe and never fire.
    if (auto* volume = object().get_component<engine::collider>()) volume->set_trigger(true);
    m_fade_time = std::fabs(m_fade_time);
}

void music_trigger::on_trigger_enter(engine::collider&) { on_entered(); }

void music_trigger::on_entered() {
    if (music_player* player = help_lib::get_music_player()) player->play(m_audio_controller, m_fade_time);
    object().set_active(false);
}

}  // namespace game
