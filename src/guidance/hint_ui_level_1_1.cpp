/*
 * Gives each panel of the hint chain its index from a word in its object's name, then uses that
 * index to pick the text in the current language. The base class handles fading.
 */
#include "guidance/hint_ui_level_1_1.h"

#include <string>

#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"

namespace game {

static engine::component_registrar<hint_ui_level_1_1> s_hint_ui_level_1_1_reg{
    "hint_ui_level_1_1", 0, [](engine::fields<hint_ui_level_1_1>& f) {
        f.field("m_index", &hint_ui_level_1_1::m_index);
        f.field("m_is_used", &hint_ui_level_1_1::m_is_used);
    }};

int32_t hint_ui_level_1_1::index_from_name(const std::string& _name) {
    // The first match wins, so a name holding both "scan" and "cut" gives 0.
    if (_name.find("scan") != std::string::npos) return 0;
    if (_name.find("cut") != std::string::npos) return 1;
    if (_name.find("laser") != std::string::npos) return 2;
    if (_name.find("flush") != std::string::npos) return 3;
    return -1;
}

void hint_ui_level_1_1::set_index() {
    if (const int32_t i = index_from_name(object().name()); i >= 0) m_index = i;
}

void hint_ui_level_1_1::refresh_strings() {
    const language_strings* ls = help_lib::get_language_strings();
    // An index of -1, from a name without a hint word, must not reach the table.
    if (!ls || !m_text || m_index < 0) return;
    m_text->set_text(ls->m_hints[help_lib::get_current_language()][m_index]);
}

}  // namespace game
