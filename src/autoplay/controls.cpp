#include "autoplay/controls.h"

namespace game::autoplay {

namespace in = engine::input;

void controls::apply() {
    in::device_feed& f = in::feed();
    for (size_t i = 0; i < m_want.size(); ++i) {
        const in::key k = in::key(int(i));
        if (m_tap[i] && !m_down[i] && !m_want[i]) {
            // Down and up before the frame: pressed and released in the same frame.
            f.set_key(k, true);
            f.set_key(k, false);
        } else if (m_want[i] != m_down[i]) {
            f.set_key(k, m_want[i]);
            m_down[i] = m_want[i];
        }
    }
    if (m_fire != m_fire_down) {
        f.set_mouse_button(in::mouse_button::left, m_fire);
        m_fire_down = m_fire;
    }
    if (m_mouse != engine::vec2(0.0f)) f.add_mouse_motion(m_mouse);
    m_want.fill(false);
    m_tap.fill(false);
    m_mouse = engine::vec2(0.0f);
}

void controls::release_all() {
    m_want.fill(false);
    m_tap.fill(false);
    m_fire = false;
    m_mouse = engine::vec2(0.0f);
    apply();
}

}  // namespace game::autoplay
