/*
 * Runs a panel's display timer: activation stores the time and empties the ring, and update fills
 * it until the panel deactivates itself. The texts and picture are set by the tutorial manager.
 */
#include "guidance/tutorial_ui.h"

#include "core/help_lib_display.h"
#include "core/help_lib_lookup.h"
#include "engine/clock.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace game {

static engine::component_registrar<tutorial_ui> s_tutorial_ui_reg{
    "tutorial_ui", 0, [](engine::fields<tutorial_ui>& f) { f.field("m_text1", &tutorial_ui::m_text1); }};

void tutorial_ui::awake() {
    m_text = help_lib::find_component_in_children<engine::text_label>(*this);
    m_image = help_lib::find_component<engine::image>(&get_transform(), "parent/bg/img");
    m_delay = help_lib::find_component<engine::image>(&get_transform(), "parent/bg/delay");
    help_lib::insert_2d_camera_into_canvas(&object());
}

void tutorial_ui::on_enable() {
    m_start_time = engine::clock::time();
    if (m_delay) m_delay->set_fill_amount(0.0f);
}

void tutorial_ui::update() {
    // After 3 s t is 0.5. The clamp holds it at 1 after a long frame, so the end test below still
    // matches.
    const float t = engine::math::clamp01((engine::clock::time() - m_start_time) / c_show_time);
    if (m_delay) m_delay->set_fill_amount(t);
    if (engine::math::approximately(t, 1.0f)) object().set_active(false);
}

}  // namespace game
