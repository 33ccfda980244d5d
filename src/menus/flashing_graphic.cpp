/*
 * Swings a graphic's colour towards black and back. start remembers the resting colour, on_enable
 * rewinds the timer so that each activation begins a pulse from that colour, and update adds the
 * frame time and blends by a triangle wave.
 */
#include "menus/flashing_graphic.h"

#include "engine/clock.h"
#include "engine/registry.h"
#include "menus/fade_support.h"

namespace game {

static engine::component_registrar<flashing_graphic> s_flashing_graphic_reg{
    "flashing_graphic", 0, [](engine::fields<flashing_graphic>& f) {
        f.field("m_graphic", &flashing_graphic::m_graphic);
        f.field("m_state", &flashing_graphic::m_state);
        f.field("m_time", &flashing_graphic::m_time);
        f.field("m_start_col", &flashing_graphic::m_start_col);
    }};

void flashing_graphic::awake() { m_graphic = object().get_component<engine::graphic>(); }

void flashing_graphic::start() {
    if (m_graphic) m_start_col = m_graphic->get_color();
}

void flashing_graphic::on_enable() { m_time = 0.0f; }

void flashing_graphic::update() {
    m_time += engine::clock::delta_time();
    // Rises for 0.75 s, falls for 0.75 s: back at the start colour every 1.5 s.
    const float t = engine::math::ping_pong(m_time, c_pulse_depth);
    // At 0.5 s the blend is 0.5; at 1.0 s the wave has turned and gives 0.75 - 0.25 = 0.5 again.
    if (m_graphic) m_graphic->set_color(fade_support::lerp_exact(m_start_col, engine::color::black(), t));
}

}  // namespace game
