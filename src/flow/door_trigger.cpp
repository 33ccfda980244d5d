/*
 * Opens the scene's door when something enters the trigger volume. awake looks the door up once,
 * and on_trigger_enter uses that pointer without examining which collider came in.
 */
#include "flow/door_trigger.h"

#include "core/help_lib.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "things/door.h"

namespace game {

static engine::component_registrar<door_trigger> s_door_trigger_reg{
    "door_trigger", 0, [](engine::fields<door_trigger>& f) { f.field("m_door", &door_trigger::m_door); }};

void door_trigger::awake() {
    m_door = help_lib::find_object<door>();
    if (!m_door) engine::log_error("door_trigger \"" + object().path() + "\": the scene has no door to open");
}

void door_trigger::on_trigger_enter(engine::collider& _other) {
    if (m_door) m_door->on_triggered();
    // Runs even when no door was found, so the trigger is used up either way.
    object().set_active(false);
}

}  // namespace game
