/*
 * Animates a text label through four timed phases: waiting, sliding, holding and fading.
 * set_weapon prepares the label and picks the first phase, and update advances m_state, restarting
 * m_start_time at each change so that elapsed time is counted per phase. The last phase
 * deactivates the object. set_weapon does not activate it, so showing the banner is left to the
 * caller.
 */
#include "probe/weapon_text_ui.h"

#include "core/help_lib_display.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_menu.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"

namespace game {

namespace math = engine::math;

namespace {
engine::component_registrar<weapon_text_ui> s_reg{"weapon_text_ui", 0};
float now() { return engine::clock::time(); }
}  // namespace

void weapon_text_ui::awake() {
    generic_singleton::awake();
    m_text = help_lib::find_component<engine::text_label>(&get_transform(), "text");
    // The rectangle comes from the label, so without a label both stay null and the phases still
    // run on time.
    m_rt = m_text ? m_text->rect() : nullptr;
}

void weapon_text_ui::start() {
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

// Only the clock restarts here; the phase stays as it was, so set_weapon has to choose it for each
// new showing.
void weapon_text_ui::on_enable() { m_start_time = now(); }

void weapon_text_ui::set_weapon(int32_t _next_weapon, bool _current_weapon_is_none) {
    m_weapon_index = _next_weapon;
    if (m_rt) m_rt->set_anchored_position({c_start_x, c_y});
    if (m_text) {
        engine::color c = help_lib::s_ui_text_yellow_col;
        // The previous fade may have left the label transparent, so alpha goes back to full.
        c.a = 1.0f;
        m_text->set_color(c);
        if (language_strings* ls = help_lib::get_language_strings())
            m_text->set_text(ls->m_weapon_names[help_lib::get_current_language()][_next_weapon]);
    }
    m_state = _current_weapon_is_none ? c_state_sliding : c_state_waiting;
    m_start_time = now();
}

void weapon_text_ui::update() {
    const float elapsed = now() - m_start_time;
    switch (m_state) {
        case c_state_waiting:
            if (math::approximately(math::clamp01(elapsed / c_wait_duration), 1.0f)) {
                m_state = c_state_sliding;
                m_start_time = now();
            }
            break;
        case c_state_sliding: {
            const float t = math::clamp01(elapsed / c_move_duration);
            // Linear slide on x only: halfway, t = 0.5 gives 20 + (-450 - 20) * 0.5 = -215. The y
            // set by set_weapon is kept.
            if (m_rt) m_rt->set_anchored_position({c_start_x + (c_end_x - c_start_x) * t, m_rt->anchored_position().y});
            if (math::approximately(t, 1.0f)) {
                m_state = c_state_holding;
                m_start_time = now();
            }
            break;
        }
        case c_state_holding:
            if (elapsed >= c_hold_duration) {
                m_state = c_state_fading;
                m_start_time = now();
            }
            break;
        case c_state_fading: {
            const float t = math::clamp01(elapsed / c_fade_duration);
            if (m_text) {
                // Reading the current colour back changes alpha alone: a third of the way through
                // the fade it is about 0.67.
                engine::color c = m_text->get_color();
                c.a = 1.0f - t;
                m_text->set_color(c);
            }
            if (math::approximately(t, 1.0f)) object().set_active(false);
            break;
        }
        default:
            break;
    }
}

}  // namespace game
