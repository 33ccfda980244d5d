/*
 * Blends one graphic from black to its own colour, timed from the moment of enabling. update goes
 * on writing the colour after the blend has ended, so a colour set elsewhere lasts only until the
 * next frame while this is enabled.
 */
#include "menus/fade_in_graphic.h"

#include "engine/clock.h"
#include "engine/registry.h"
#include "menus/fade_support.h"

namespace game {

static engine::component_registrar<fade_in_graphic> s_fade_in_graphic_reg{
    "fade_in_graphic", 0, [](engine::fields<fade_in_graphic>& f) {
        f.field("m_graphic", &fade_in_graphic::m_graphic);
        f.field("m_col", &fade_in_graphic::m_col);
        f.property("m_time", "float",
                   [](fade_in_graphic& c, const engine::json& j, engine::load_context&) { c.m_time = j.get<double>(); },
                   [](const fade_in_graphic& c) { return engine::json(c.m_time); });
    }};

void fade_in_graphic::awake() {
    m_graphic = object().get_component<engine::graphic>();
    // The target has to be read before on_enable clears the graphic, or the fade would end
    // transparent.
    if (m_graphic) m_col = m_graphic->get_color();
}

void fade_in_graphic::on_enable() {
    m_time = engine::clock::time_precise();
    // Invisible until the first frame, which starts the fade from opaque black.
    if (m_graphic) m_graphic->set_color(engine::color::clear());
}

void fade_in_graphic::update() {
    // After 0.25 s this is 0.25 * 2 = 0.5; from 0.5 s on the clamp holds it at 1.
    const float t = engine::math::clamp01(float((engine::clock::time_precise() - m_time) * c_fade_speed));
    if (m_graphic) m_graphic->set_color(fade_support::lerp_exact(engine::color::black(), m_col, t));
}

}  // namespace game
