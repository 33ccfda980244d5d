/*
 * Looks up the page's labels by path when the object wakes, fills them from the language table on
 * request, and hides the object on back or confirm. Nothing here sets the texts on its own, so
 * whoever opens the page calls refresh_language_strings first, as the main menu does before
 * activating the object.
 */
#include "menus/controls_ui.h"

#include "core/help_lib.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "menus/menu_input.h"
#include "persistence/game_options.h"
#include "persistence/language_strings.h"

namespace game {

static engine::component_registrar<controls_ui> s_controls_ui_reg{
    "controls_ui", 0, [](engine::fields<controls_ui>& f) {
        f.field("m_header", &controls_ui::m_header);
        f.field("m_back", &controls_ui::m_back);
    }};

void controls_ui::awake() {
    generic_singleton::awake();
    engine::transform& self = object().get_transform();
    m_header = help_lib::find_component<engine::text_label>(&self, "header");
    m_back = help_lib::find_component<engine::text_label>(&self, "back");
    const char* lines[4] = {"parent/move", "parent/look", "parent/switch", "parent/use"};
    for (size_t i = 0; i < m_text.size(); ++i) m_text[i] = help_lib::find_component<engine::text_label>(&self, lines[i]);
    help_lib::insert_2d_camera_into_canvas(&object());
}

void controls_ui::start() {
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

// Borrows its strings from other screens' tables: the pause menu, the options and tutorial entries
// 0 to 3, so the order of m_text has to match the tutorial table. Without a string table the
// labels keep the text they had.
void controls_ui::refresh_language_strings() {
    const language_strings* ls = help_lib::get_language_strings();
    if (!ls) return;
    const int32_t lang = game_options::s_language;
    if (m_header) m_header->set_text(ls->m_pause_menu[lang][2]);
    if (m_back) m_back->set_text(ls->m_options[lang][10]);
    for (size_t i = 0; i < m_text.size(); ++i)
        if (m_text[i]) m_text[i]->set_text(ls->m_tutorial[lang][int(i)]);
}

void controls_ui::on_update(int32_t _input) {
    if (_input == menu_input::c_back || _input == menu_input::c_select) object().set_active(false);
}

}  // namespace game
