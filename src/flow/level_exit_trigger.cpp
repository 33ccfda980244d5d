/*
 * Answers a collider's entry by changing its own layer and starting the fade, if the scene has
 * one.
 */
#include "flow/level_exit_trigger.h"

#include "core/help_lib.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "menus/fade_to_black_graphic.h"

namespace game {

static engine::component_registrar<level_exit_trigger> s_level_exit_trigger_reg{
    "level_exit_trigger", 0, [](engine::fields<level_exit_trigger>& f) {
        f.field("m_used", &level_exit_trigger::m_used);
    }};

void level_exit_trigger::awake() { m_used = false; }

void level_exit_trigger::on_trigger_enter(engine::collider& _other) {
    object().set_layer(help_lib::c_physics_layer_ignore_raycast);
    if (fade_to_black_graphic* fade = help_lib::get_fade_to_black()) {
        // Set before activation, which starts the fade. The entering collider is not examined, so
        // any entry has this effect.
        fade->m_fade_time = c_fade_time;
        fade->object().set_active(true);
    }
}

}  // namespace game
