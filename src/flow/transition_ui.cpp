/*
 * Moves two border bars towards a target fill that the volumes set through the enter and exit
 * calls. The object's active flag doubles as the shown state: entry activates it, and update
 * deactivates it once the bars are open again.
 */
#include "flow/transition_ui.h"

#include "core/help_lib_display.h"
#include "engine/clock.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace game {

static engine::component_registrar<transition_ui> s_transition_ui_reg{
    "transition_ui", 0, [](engine::fields<transition_ui>& f) {
        f.field("m_in_trigger", &transition_ui::m_in_trigger);
        f.field("m_target_fill", &transition_ui::m_target_fill);
    }};

void transition_ui::awake() {
    generic_singleton::awake();
    help_lib::insert_2d_camera_into_canvas(&object());
    m_borders = object().get_components_in_children<engine::image>(true);
}

void transition_ui::start() {
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

void transition_ui::on_trigger_enter() {
    m_in_trigger = true;
    m_target_fill = 1.0f;
    // A re-entry while the bars are still opening keeps their fill, so they turn round without a
    // jump: from 0.4 they close in 0.6 s.
    if (!object().active_self()) {
        for (size_t i = 0; i < m_borders.size() && i < 2; ++i) m_borders[i]->set_fill_amount(0.0f);
        object().set_active(true);
    }
}

void transition_ui::on_trigger_exit() {
    m_in_trigger = false;
    m_target_fill = 0.0f;
}

void transition_ui::update() {
    if (m_borders.size() < 2) return;
    const float step = engine::clock::delta_time();
    for (size_t i = 0; i < 2; ++i)
        m_borders[i]->set_fill_amount(engine::math::move_towards(m_borders[i]->fill_amount(), m_target_fill, step));
    // The m_in_trigger test is needed because fully closed bars have also reached their target and
    // would otherwise vanish.
    if (!m_in_trigger && engine::math::approximately(m_borders[0]->fill_amount(), m_target_fill)) object().set_active(false);
}

}  // namespace game
