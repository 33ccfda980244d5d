/*
 * Runs a small two-answer screen that is shown and hidden through its object's active flag. After
 * awake has built the cursor and start has hidden the object, on_update_menu expects one input
 * code a frame. A cursor move starts a timed colour fade, and input is ignored while it runs.
 * Cancel and back hide the object, while a confirm changes nothing here and is left to the caller,
 * which can read the cursor's index.
 */
#include "menus/new_game_ui.h"

#include "core/help_lib_display.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_menu.h"
#include "engine/clock.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "menus/menu_input.h"
#include "persistence/game_options.h"
#include "persistence/language_strings.h"

namespace game {

static engine::component_registrar<new_game_ui> s_new_game_ui_reg{
    "new_game_ui", 0, [](engine::fields<new_game_ui>& f) {
        f.field("m_header", &new_game_ui::m_header);
        f.field("m_text", &new_game_ui::m_text);
        f.field("m_continue", &new_game_ui::m_continue);
        f.field("m_cancel", &new_game_ui::m_cancel);
        f.field("m_fade_start_time", &new_game_ui::m_fade_start_time);
        f.field("m_in_fade", &new_game_ui::m_in_fade);
    }};

void new_game_ui::awake() {
    generic_singleton::awake();
    const engine::transform* self = &object().get_transform();
    m_header = help_lib::find_component<engine::text_label>(self, "parent/header");
    m_text = help_lib::find_component<engine::text_label>(self, "parent/text");
    m_continue = help_lib::find_component<engine::text_label>(self, "parent/continue");
    m_cancel = help_lib::find_component<engine::text_label>(self, "parent/cancel");
    // The order of the labels must match c_answer_confirm and c_answer_cancel, because
    // on_update_menu compares m_index with them. The cursor starts on confirm.
    m_pickwalker = pickwalker<engine::text_label*>({m_continue, m_cancel}, c_answer_confirm, {false, false});
}

void new_game_ui::start() {
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

// Without the string table the labels keep their present text. The header borrows entry 1 of the
// main menu's strings.
void new_game_ui::refresh_language_strings() {
    const language_strings* ls = help_lib::get_language_strings();
    if (!ls) return;
    const int32_t lang = game_options::s_language;
    if (m_header) m_header->set_text(ls->m_main_menu[lang][1]);
    if (m_text) m_text->set_text(ls->m_new_game_menu[lang][0]);
    if (m_continue) m_continue->set_text(ls->m_new_game_menu[lang][1]);
    if (m_cancel) m_cancel->set_text(ls->m_new_game_menu[lang][2]);
}

void new_game_ui::start_new_fade() {
    m_fade_start_time = engine::clock::time();
    m_in_fade = true;
}

void new_game_ui::on_update_menu(int32_t _input) {
    // A code that arrives during the fade is dropped, not queued. The flag goes to the helper by
    // reference so that it can end the fade.
    if (m_in_fade) {
        const float t = engine::math::clamp01((engine::clock::time() - m_fade_start_time) / c_fade_time);
        help_lib::pickwalk_text_colour_fade(m_pickwalker, help_lib::s_ui_text_default_col,
                                            help_lib::s_ui_text_highlight_col, t, m_in_fade);
        return;
    }
    switch (_input) {
        case menu_input::c_left:
            if (m_pickwalker.start_new_pickwalk_up()) start_new_fade();
            break;
        case menu_input::c_right:
            if (m_pickwalker.start_new_pickwalk_down()) start_new_fade();
            break;
        case menu_input::c_back: object().set_active(false); break;
        case menu_input::c_select:
            // Confirm is the main menu's to act on.
            if (m_pickwalker.m_index == c_answer_cancel) object().set_active(false);
            break;
        default: break;
    }
}

}  // namespace game
