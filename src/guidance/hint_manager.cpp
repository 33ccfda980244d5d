/*
 * Finds hint panels by index and steers them through their target alpha, delay and used flags; the
 * panels do the fading and hiding themselves. While the hint trigger's object is active, showing
 * and retiring are refused.
 */
#include "guidance/hint_manager.h"

#include "core/help_lib_lookup.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "guidance/hint_trigger.h"
#include "guidance/hint_ui_base.h"

namespace game {

static engine::component_registrar<hint_manager> s_hint_manager_reg{
    "hint_manager", 5, [](engine::fields<hint_manager>& f) { f.field("m_flush_num", &hint_manager::m_flush_num); }};

void hint_manager::awake() {
    generic_singleton::awake();
    m_ui_array = help_lib::find_objects<hint_ui_base>();
    hint_trigger* t = help_lib::find_object<hint_trigger>();
    m_trigger = t ? &t->object() : nullptr;
}

bool hint_manager::waiting_for_trigger() const { return m_trigger && m_trigger->active_self(); }

void hint_manager::show_ui(int32_t _index) {
    if (waiting_for_trigger()) return;
    bool fading_other = false;
    for (hint_ui_base* ui : m_ui_array)
        if (ui && ui->m_index != _index && ui->is_visible()) {
            // Only the target changes here; the panel deactivates itself once transparent.
            ui->m_target = 0.0f;
            fading_other = true;
        }
    for (hint_ui_base* ui : m_ui_array)
        if (ui && ui->m_index == _index && !ui->m_is_used) {
            // The one-second pause outlasts the old panel's 0.25 s fade, so the two texts do not
            // overlap.
            ui->m_use_delay = fading_other;
            ui->refresh_strings();
            ui->object().set_active(true);
        }
}

void hint_manager::hide_visible_uis(int32_t _index) {
    for (hint_ui_base* ui : m_ui_array)
        if (ui && ui->m_index == _index && ui->is_visible()) ui->m_target = 0.0f;
}

void hint_manager::hint_is_used(int32_t _index) {
    if (waiting_for_trigger()) return;
    for (hint_ui_base* ui : m_ui_array)
        if (ui && ui->m_index == _index) ui->m_is_used = true;
}

void hint_manager::on_flush() {
    // The count is compared before it is raised: the third flush sees 2 and retires hint 3, and
    // later flushes see larger counts.
    if (m_flush_num == c_flushes_to_retire - 1) {
        hint_is_used(3);
        hide_visible_uis(3);
    }
    ++m_flush_num;
}

}  // namespace game
