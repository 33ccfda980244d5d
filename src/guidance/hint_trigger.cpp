#include "guidance/hint_trigger.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "guidance/hint_manager.h"

namespace game {

static engine::component_registrar<hint_trigger> s_hint_trigger_reg{"hint_trigger", 0};

void hint_trigger::awake() {
    if (auto* rb = object().get_component<engine::rigidbody>()) rb->set_kinematic(true);
    if (auto* c = object().get_component<engine::collider>()) c->set_trigger(true);
}

void hint_trigger::on_trigger_enter(engine::collider&) {
    // Hidden first: show_ui does nothing while the trigger is still there.
    object().set_active(false);
    if (hint_manager* m = help_lib::get_hint_manager()) m->show_ui(0);
}

}  // namespace game
