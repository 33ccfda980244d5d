#pragma once
// help_lib's menu colours: the entries' text colours and the cross-fade of a cursor move (the
// cursor is a pickwalker of the entries' labels).
#include "core/pickwalker.h"
#include "engine/math.h"

namespace engine {
class text_label;
}  // namespace engine

namespace game::help_lib {

// Menu text colours: unselected, selected, locked, and the yellow accent.
extern const engine::color s_ui_text_default_col;
extern const engine::color s_ui_text_highlight_col;
extern const engine::color s_ui_text_locked_col;
extern const engine::color s_ui_text_yellow_col;

// Colours every entry: highlighted at the cursor, else locked or default.
void assign_colours_to_menu_items(pickwalker<engine::text_label*>& _pickwalk);
// One frame of a walk's cross-fade at progress `_t` (0..1): the old entry dims, the new one
// brightens; at (approximately) 1 the walk completes and `_in_fade` is cleared.
void pickwalk_text_colour_fade(pickwalker<engine::text_label*>& _pickwalker, engine::color _default_col,
                               engine::color _highlight_col, float _t, bool& _in_fade);

}  // namespace game::help_lib
