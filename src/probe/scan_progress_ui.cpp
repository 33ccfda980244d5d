/*
 * Finds the caption, frame and bar below its own object, then stays hidden while others feed it a
 * fraction and an in-range flag. Each child is looked up in awake and checked for null at use, so
 * a missing one is skipped without stopping the rest.
 */
#include "probe/scan_progress_ui.h"

#include "core/help_lib_display.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_menu.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"

namespace game {

namespace {
engine::component_registrar<scan_progress_ui> s_reg{"scan_progress_ui", 0};
}

void scan_progress_ui::awake() {
    generic_singleton::awake();
    const engine::transform* tr = &get_transform();
    m_text = help_lib::find_component<engine::text_label>(tr, "text");
    m_progress_bar = help_lib::find_component<engine::rect_transform>(tr, "progress_bar");
    m_graphic_elements = {m_text, help_lib::find_component<engine::image>(tr, "frame"),
                          help_lib::find_component<engine::image>(tr, "progress_bar")};
}

void scan_progress_ui::start() {
    help_lib::enable_canvas_components(&object(), true);
    // Done after the canvas is enabled, so that later showing the bar takes only set_active on the
    // object.
    object().set_active(false);
}

void scan_progress_ui::on_update(float _t) {
    // Axis 0 is the width: a fraction of 0.4 gives 0.4 × 590 = 236. The value is not clamped here,
    // so the caller keeps it within 0..1.
    if (m_progress_bar) m_progress_bar->set_size_with_current_anchors(0, _t * c_progress_bar_size_max);
}

void scan_progress_ui::refresh_text(bool _in_range) {
    if (m_text)
        if (language_strings* ls = help_lib::get_language_strings())
            m_text->set_text(ls->m_scan_progress[help_lib::get_current_language()][_in_range ? 0 : 1]);
    // Chosen outside the caption's checks, so the colour still changes when there is no text or no
    // language table.
    const engine::color c = _in_range ? help_lib::s_ui_text_yellow_col : engine::color{1.0f, 0.0f, 0.0f, 1.0f};
    for (engine::graphic* g : m_graphic_elements)
        if (g) g->set_color(c);
}

}  // namespace game
