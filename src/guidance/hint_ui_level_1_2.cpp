/*
 * Supplies the index and text for a panel whose index is changed from outside as the hints
 * advance. The text follows only when refresh_strings is called after such a change.
 */
#include "guidance/hint_ui_level_1_2.h"

#include "engine/registry.h"
#include "engine/ui.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"

namespace game {

static engine::component_registrar<hint_ui_level_1_2> s_hint_ui_level_1_2_reg{
    "hint_ui_level_1_2", 0, [](engine::fields<hint_ui_level_1_2>& f) { f.field("m_index", &hint_ui_level_1_2::m_index); }};

void hint_ui_level_1_2::set_index() { m_index = 0; }

void hint_ui_level_1_2::refresh_strings() {
    const language_strings* ls = help_lib::get_language_strings();
    if (!ls || !m_text || m_index < 0) return;
    m_text->set_text(ls->m_hints_1_2[help_lib::get_current_language()][m_index]);
}

}  // namespace game
