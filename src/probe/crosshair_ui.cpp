/*
 * Tints the crosshair by whether the tool would hit, and keeps it hidden from the start until
 * something activates its object.
 */
#include "probe/crosshair_ui.h"

#include "core/help_lib_display.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace game {

void crosshair_ui::awake() {
    generic_singleton::awake();
    m_graphic = object().get_component_in_children<engine::graphic>(true);
    m_in_range = {1.0f, 1.0f, 1.0f, 1.0f};
    m_out_range = {1.0f, 1.0f, 1.0f, 0.25f};
}

void crosshair_ui::start() {
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

void crosshair_ui::set_colour(bool _on_hit) {
    // Without a graphic the call does nothing, so a crosshair object lacking one is tolerated.
    if (m_graphic) m_graphic->set_color(_on_hit ? m_in_range : m_out_range);
}

namespace {
engine::component_registrar<crosshair_ui> s_reg{"crosshair_ui", 0};
}

}  // namespace game
