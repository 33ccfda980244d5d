/*
 * Takes a tutorial step from the object's name and reports it to the tutorial manager when
 * something enters the volume. The object is inactive from start until the manager wakes it, and
 * deactivates again on entry.
 */
#include "guidance/tutorial_trigger.h"

#include <string>

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "guidance/tutorial_ui_manager.h"

namespace game {

static engine::component_registrar<tutorial_trigger> s_tutorial_trigger_reg{
    "tutorial_trigger", 0,
    [](engine::fields<tutorial_trigger>& f) { f.field("m_tut_index", &tutorial_trigger::m_tut_index); }};

int32_t tutorial_trigger::step_from_name(const std::string& _name) {
    // Words are tried in order, so a name holding both "look" and "use" gives 1.
    if (_name.find("move") != std::string::npos) return 0;
    if (_name.find("look") != std::string::npos) return 1;
    if (_name.find("switch") != std::string::npos) return 2;
    if (_name.find("use") != std::string::npos) return 3;
    return -1;
}

void tutorial_trigger::awake() {
    m_tut_index = step_from_name(object().name());
    if (auto* rb = object().get_component<engine::rigidbody>()) rb->set_kinematic(true);
    if (auto* c = object().get_component<engine::collider>()) c->set_trigger(true);
}

void tutorial_trigger::start() { object().set_active(false); }

void tutorial_trigger::on_trigger_enter(engine::collider&) {
    // The manager ignores a step of -1, but the trigger is used up all the same.
    if (tutorial_ui_manager* m = help_lib::get_tutorial_manager()) m->on_tutorial_trigger(m_tut_index);
    object().set_active(false);
}

}  // namespace game
