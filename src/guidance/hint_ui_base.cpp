/*
 * Fades a panel's canvas group towards a target alpha that other classes set. Activating the
 * object restarts the cycle from transparent, and update deactivates it when a fade-out ends, so
 * the active flag tells whether the panel is in use.
 */
#include "guidance/hint_ui_base.h"

#include "core/help_lib_display.h"
#include "core/help_lib_lookup.h"
#include "engine/clock.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace game {

void hint_ui_base::awake() {
    help_lib::insert_2d_camera_into_canvas(&object());
    m_text = help_lib::find_component_in_children<engine::text_label>(*this);
    m_canvas_grp = help_lib::find_component<engine::canvas_group>(*this);
    // The index is cleared first because set_index may leave it alone.
    m_index = -1;
    set_index();
    m_use_delay = false;
}

void hint_ui_base::start() {
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

void hint_ui_base::on_enable() {
    if (m_canvas_grp) m_canvas_grp->set_alpha(0.0f);
    m_target = 1.0f;
    m_start_time = engine::clock::time();
}

void hint_ui_base::update() {
    if (m_use_delay) {
        if (engine::clock::time() - m_start_time > c_delay) m_use_delay = false;
        return;
    }
    if (!m_canvas_grp) return;
    const float a = engine::math::move_towards(m_canvas_grp->alpha(), m_target, c_fade_speed * engine::clock::delta_time());
    m_canvas_grp->set_alpha(a);
    // Both tests are needed: a finished fade-in has reached its target too, but must stay shown.
    if (engine::math::approximately(a, m_target) && engine::math::approximately(m_target, 0.0f))
        object().set_active(false);
}

bool hint_ui_base::is_visible() const { return object().active_in_hierarchy(); }

}  // namespace game
