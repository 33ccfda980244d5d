/*
 * Runs a one-time panel from the moment a tool is chosen until the player dismisses it.
 * on_weapon_switch checks the saved flag, fills the labels and activates the object. From then on
 * update measures time from m_start_time, first filling the dial, then swapping it for the prompt
 * and listening for the continue input. Deactivating the object ends the cycle until another
 * unseen tool comes up.
 */
#include "probe/weapon_desc_ui.h"

#include "core/help_lib_display.h"
#include "core/help_lib_input.h"
#include "core/help_lib_lookup.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "flow/level_controller.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"
#include "probe/gameplay_camera.h"

namespace game {

namespace math = engine::math;

namespace {
engine::component_registrar<weapon_desc_ui> s_reg{"weapon_desc_ui", 0};
}

void weapon_desc_ui::awake() {
    generic_singleton::awake();
    const engine::transform* bg = get_transform().find("parent/bg");
    m_header = help_lib::find_component<engine::text_label>(bg, "header");
    m_desc = help_lib::find_component<engine::text_label>(bg, "desc");
    m_continue = help_lib::find_component<engine::text_label>(bg, "continue");
    m_delay = help_lib::find_component<engine::image>(bg, "delay");
    help_lib::insert_2d_camera_into_canvas(&object());
}

void weapon_desc_ui::start() {
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

void weapon_desc_ui::on_enable() {
    m_start_time = engine::clock::time();
    if (m_continue) m_continue->set_enabled(false);
    if (m_delay) {
        m_delay->set_enabled(true);
        m_delay->set_fill_amount(0.0f);
    }
}

void weapon_desc_ui::update() {
    // Elapsed time as a share of c_delay: 0.3 s after the start gives 0.3 / 0.75 = 0.4, and later
    // times clamp to 1.
    const float fill = math::clamp01((engine::clock::time() - m_start_time) / c_delay);
    if (m_delay) m_delay->set_fill_amount(fill);
    // Leaving here until the dial is full keeps an early press from closing the panel.
    if (!math::approximately(fill, 1.0f)) return;
    // The prompt's own enabled flag marks the swap as done, so it happens once per showing.
    if (m_continue && !m_continue->enabled()) {
        if (m_delay) m_delay->set_enabled(false);
        m_continue->set_enabled(true);
    }
    if (!help_lib::player_requests_continue()) return;
    if (level_controller* lc = help_lib::get_level_controller()) lc->m_game_state = level_controller::c_play_state;
    object().set_active(false);
}

void weapon_desc_ui::on_weapon_switch(int32_t _current_weapon, bool& _show_desc_ui) {
    _show_desc_ui = false;
    persistent_data* pd = help_lib::get_persistent_data();
    // Tools count from 1 and flags from 0: with four flags, tool 4 uses slot 3, while tools 0 and
    // 5 leave without a panel.
    if (_current_weapon <= 0 || !pd || size_t(_current_weapon - 1) >= pd->m_wh.size()) return;
    if (pd->m_wh[size_t(_current_weapon - 1)] != 0) return;
    pd->m_wh[size_t(_current_weapon - 1)] = 1;
    refresh_language_strings(_current_weapon);
    object().set_active(true);
    if (gameplay_camera* cam = help_lib::get_gameplay_camera()) cam->stop_probe();
    _show_desc_ui = true;
}

// Names are indexed by the tool number itself, descriptions by one less: tool 3 reads name 3 and
// description 2. The index must therefore be at least 1, which on_weapon_switch checks before
// calling.
void weapon_desc_ui::refresh_language_strings(int32_t _weapon_index) {
    language_strings* ls = help_lib::get_language_strings();
    if (!ls) return;
    const language_type lang = help_lib::get_current_language();
    if (m_header) m_header->set_text(ls->m_weapon_names[lang][_weapon_index]);
    if (m_desc) m_desc->set_text(ls->m_instrument_desc[lang][_weapon_index - 1]);
    if (m_continue) m_continue->set_text(ls->m_pause_menu[lang][0]);
}

}  // namespace game
