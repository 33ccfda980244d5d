#pragma once
// hint_ui_level_1_1: a panel of the first stage's hint chain, named after its hint word
// ("hint_ui_scan", "hint_ui_cut", "hint_ui_laser", "hint_ui_flush").
#include "guidance/hint_ui_base.h"

namespace game {

class hint_ui_level_1_1 : public hint_ui_base {
public:
    // "scan" 0, else "cut" 1, else "laser" 2, else "flush" 3; otherwise -1 stays.
    static int32_t index_from_name(const std::string& _name);

    void set_index() override;
    void refresh_strings() override;  // m_hints entry m_index
};

}  // namespace game
