/*
 * Steps through lines of text as a small state machine timed by the game clock. States 0 and 1
 * alternate, a gap and then a shown line, until the index leaves the list and state 2 ends it.
 * m_timer is stamped at every change of state, so each phase measures from its own start.
 */
#include "flow/dialogue_updater.h"

#include "engine/clock.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace game {

dialogue_updater::dialogue_updater(std::vector<std::string> _lines, int32_t _start_index)
    : m_timer(engine::clock::time()), m_index(_start_index), m_strings(std::move(_lines)) {}

void dialogue_updater::on_update(engine::text_label* _text, bool _to_next_dialogue) {
    // Cleared first, so the flag lasts for a single update.
    m_on_next_dialogue = false;
    const float now = engine::clock::time();
    switch (m_state) {
        case 0: {
            const float t = engine::math::clamp01((now - m_timer) / c_gap_time);
            if (t < 1.0f && !engine::math::approximately(t, 1.0f)) break;
            // An index outside the list, negative ones included, finishes the dialogue. An empty
            // list therefore still takes one gap to finish, and so does the end after the last
            // line.
            if (m_index >= 0 && m_index < int32_t(m_strings.size())) {
                if (_text) _text->set_text(m_strings[size_t(m_index)]);
                ++m_index;
                m_state = 1;
            } else {
                m_state = 2;
            }
            m_timer = now;
            break;
        }
        case 1: {
            m_wait_t = engine::math::clamp01((now - m_timer) / c_min_show_time);
            // Frame times need not add up to exactly 1.5 s: a wait within rounding of its end
            // counts as over, so a press on that frame is taken.
            if (engine::math::approximately(m_wait_t, 1.0f)) m_wait_t = 1.0f;
            // An early press is dropped, not remembered: 1.0 s after the line appeared m_wait_t is
            // about 0.67, and the player has to press again later.
            if (m_wait_t >= 1.0f && _to_next_dialogue) {
                if (_text) _text->set_text("");
                m_state = 0;
                m_timer = now;
                m_can_skip = false;
                m_on_next_dialogue = true;
                m_wait_t = 0.0f;
            }
            break;
        }
        default: break;
    }
}

}  // namespace game
