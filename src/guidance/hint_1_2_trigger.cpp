/*
 * Steps one shared panel through the stage's hints with a small state machine. Entry shows hint 0;
 * update starts the fade-out when the time is up, waits until the panel has hidden itself, then
 * shows the next index or deactivates the trigger.
 */
#include "guidance/hint_1_2_trigger.h"

#include "core/help_lib_lookup.h"
#include "engine/clock.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "guidance/hint_ui_level_1_2.h"

namespace game {

static engine::component_registrar<hint_1_2_trigger> s_hint_1_2_trigger_reg{
    "hint_1_2_trigger", 5, [](engine::fields<hint_1_2_trigger>& f) {
        f.field("m_state", &hint_1_2_trigger::m_state);
        f.field("m_is_used", &hint_1_2_trigger::m_is_used);
    }};

void hint_1_2_trigger::awake() {
    m_ui = help_lib::find_object<hint_ui_level_1_2>();
    if (auto* rb = object().get_component<engine::rigidbody>()) rb->set_kinematic(true);
    if (auto* c = object().get_component<engine::collider>()) c->set_trigger(true);
}

void hint_1_2_trigger::start() {
    m_is_used = false;
    m_state = -1;
}

void hint_1_2_trigger::show(int32_t _index) {
    m_start_time = engine::clock::time();
    m_state = 0;
    if (!m_ui) return;
    // The index must be set before refresh_strings, which reads it to pick the text.
    m_ui->m_index = _index;
    m_ui->m_use_delay = true;
    m_ui->refresh_strings();
    m_ui->object().set_active(true);
}

void hint_1_2_trigger::on_trigger_enter(engine::collider&) {
    // A second entry would restart the sequence at hint 0, so only the first counts.
    if (m_is_used) return;
    show(0);
    m_is_used = true;
}

void hint_1_2_trigger::update() {
    if (m_state == 0) {
        if (engine::clock::time() - m_start_time > c_show_time) {
            if (m_ui) m_ui->m_target = 0.0f;
            m_state = 1;
        }
    } else if (m_state == 1) {
        if (m_ui && m_ui->is_visible()) return;
        // Without a panel, next becomes 3, past the last hint, so the trigger retires after a
        // single show time.
        const int32_t next = m_ui ? m_ui->m_index + 1 : c_last_hint + 1;
        if (next > c_last_hint) {
            m_state = -1;
            object().set_active(false);
            return;
        }
        show(next);
    }
}

}  // namespace game
