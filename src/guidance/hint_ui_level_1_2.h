#pragma once
// hint_ui_level_1_2: the second stage's one hint panel; its trigger steps it through the three
// hints in turn.
#include "guidance/hint_ui_base.h"

namespace game {

class hint_ui_level_1_2 : public hint_ui_base {
public:
    void set_index() override;        // 0
    void refresh_strings() override;  // m_hints_1_2 entry m_index
};

}  // namespace game
