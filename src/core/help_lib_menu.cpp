// help_lib: colouring the menu entries around the cursor.
#include "core/help_lib_menu.h"
#include "core/pickwalker.h"
#include "engine/ui.h"

namespace game {

namespace {

// a(1 - t) + bt: exactly `_a` at t = 0 and exactly `_b` at t = 1, so a finished cross-fade
// leaves the menu's own colours behind.
engine::color blend(const engine::color& _a, const engine::color& _b, float _t) {
    // Clamping keeps a progress that overshoots 1 from pushing the colour past _b.
    const float t = engine::math::clamp01(_t);
    const float s = 1.0f - t;
    return {_a.r * s + _b.r * t, _a.g * s + _b.g * t, _a.b * s + _b.b * t, _a.a * s + _b.a * t};
}

}  // namespace

const engine::color help_lib::s_ui_text_default_col{0.2924528f, 0.2924528f, 0.2924528f, 1.0f};
const engine::color help_lib::s_ui_text_highlight_col{0.9245283f, 0.9245283f, 0.9245283f, 1.0f};
const engine::color help_lib::s_ui_text_locked_col{0.1f, 0.1f, 0.1f, 1.0f};
const engine::color help_lib::s_ui_text_yellow_col{1.0f, 0.8823529f, 0.666f, 1.0f};

void help_lib::assign_colours_to_menu_items(pickwalker<engine::text_label*>& _pickwalk) {
    for (size_t i = 0; i < _pickwalk.m_array.size(); ++i) {
        engine::text_label* label = _pickwalk.m_array[i];
        // Null entries are skipped but still count as positions, so m_index and m_locked stay
        // aligned with m_array.
        if (!label) continue;
        // The cursor is tested first, so a locked entry under it shows as highlighted. m_locked
        // may be shorter than m_array; entries beyond its end count as unlocked.
        if (int(i) == _pickwalk.m_index) label->set_color(s_ui_text_highlight_col);
        else if (i < _pickwalk.m_locked.size() && _pickwalk.m_locked[i]) label->set_color(s_ui_text_locked_col);
        else label->set_color(s_ui_text_default_col);
    }
}

void help_lib::pickwalk_text_colour_fade(pickwalker<engine::text_label*>& _pickwalker, engine::color _default_col,
                                         engine::color _highlight_col, float _t, bool& _in_fade) {
    // With the default and highlight greys 0.292 and 0.925, _t = 0.25 gives the old entry about
    // 0.767 and the new one about 0.450.
    if (_pickwalker.m_current) _pickwalker.m_current->set_color(blend(_highlight_col, _default_col, _t));
    if (_pickwalker.m_next) _pickwalker.m_next->set_color(blend(_default_col, _highlight_col, _t));
    // The comparison is approximate because a progress summed from frame times may end a rounding
    // error short of 1.
    if (engine::math::approximately(_t, 1.0f)) {
        _in_fade = false;
        _pickwalker.pickwalk_complete();
    }
}

}  // namespace game
