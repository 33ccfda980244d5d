#include "monster/funny_trigger_base.h"

#include "core/help_lib_constants.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "monster/funny_base.h"

namespace game {

void funny_trigger_base::awake() {
    m_funny = engine::find_object_of_type<funny_base>();
    object().set_layer(help_lib::c_physics_layer_tutorial_trigger);
    if (auto* volume = object().get_component<engine::collider>()) volume->set_trigger(true);
}

// The monster may be created after the trigger in the same scene.
void funny_trigger_base::start() {
    if (!m_funny) m_funny = engine::find_object_of_type<funny_base>();
}

void funny_trigger_base::on_trigger_enter(engine::collider&) {
    on_trigger_enter();
    object().set_active(false);
}

}  // namespace game
