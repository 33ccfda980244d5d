/*
 * Passes a stage volume's enter and exit events to the scene's transition overlay, which holds the
 * fill state. The overlay is looked up at each event, so a scene without one simply ignores the
 * volume, and no pointer can go stale.
 */
#include "flow/transition_ui_trigger.h"

#include "core/help_lib_constants.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "flow/transition_ui.h"

namespace game {

static engine::component_registrar<transition_ui_trigger> s_transition_ui_trigger_reg{"transition_ui_trigger", 0};

void transition_ui_trigger::awake() {
    object().set_layer(help_lib::c_physics_layer_tutorial_trigger);
    if (auto* c = object().get_component<engine::collider>()) c->set_trigger(true);
}

void transition_ui_trigger::on_trigger_enter(engine::collider&) {
    if (transition_ui* ui = help_lib::get_transition_ui()) ui->on_trigger_enter();
}

void transition_ui_trigger::on_trigger_exit(engine::collider&) {
    if (transition_ui* ui = help_lib::get_transition_ui()) ui->on_trigger_exit();
}

}  // namespace game
