/*
 * Drives a black graphic from opaque to transparent by elapsed game time. on_enable stamps the
 * start, blackens the graphic and clears the finished flag; update derives the alpha from that
 * stamp and, at the end, raises the flag and disables the component. Enabling it again therefore
 * replays the fade from the beginning.
 */
#include "menus/fade_from_black_graphic.h"

#include "core/help_lib_display.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "menus/fade_support.h"

namespace game {

static engine::component_registrar<fade_from_black_graphic> s_fade_from_black_graphic_reg{
    "fade_from_black_graphic", 0, [](engine::fields<fade_from_black_graphic>& f) {
        f.field("m_graphic", &fade_from_black_graphic::m_graphic);
        f.field("m_fade_time_max", &fade_from_black_graphic::m_fade_time_max);
        f.field("m_is_finished", &fade_from_black_graphic::m_is_finished);
        f.property("m_time", "float",
                   [](fade_from_black_graphic& c, const engine::json& j, engine::load_context&) {
                       c.m_time = j.get<double>();
                   },
                   [](const fade_from_black_graphic& c) { return engine::json(c.m_time); });
    }};

void fade_from_black_graphic::awake() {
    generic_singleton::awake();
    m_graphic = object().get_component_in_children<engine::graphic>();
    m_fade_time_max = 1.0f;
}

void fade_from_black_graphic::start() {
    // The object stays active: the fade runs as soon as the scene opens.
    help_lib::enable_canvas_components(&object(), true);
}

void fade_from_black_graphic::on_enable() {
    m_time = engine::clock::time_precise();
    if (m_graphic) m_graphic->set_color(engine::color::black());
    m_is_finished = false;
}

void fade_from_black_graphic::update() {
    // No progress is stored, so a new duration applies at once: 0.5 s in, a duration of 1 gives
    // alpha 0.5 and a duration of 2 gives 0.75.
    const float t = fade_support::fade_progress(m_time, engine::clock::time_precise(), m_fade_time_max);
    if (m_graphic) m_graphic->set_color({0.0f, 0.0f, 0.0f, 1.0f - t});
    if (t == 1.0f) {
        m_is_finished = true;
        set_enabled(false);
    }
}

}  // namespace game
