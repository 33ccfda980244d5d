#pragma once
// dialogue_updater: steps a dialogue one line at a time. Each line is written to a label 0.5 s
// after the previous one was dismissed and can be dismissed (by the frame's continue press) no
// sooner than 1.5 s after it was shown; after the last line it is finished. A plain object,
// made by the scene's controller and stepped by it once per frame.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class text_label;
}

namespace game {

class dialogue_updater {
public:
    static constexpr float c_gap_time = 0.5f;
    static constexpr float c_min_show_time = 1.5f;

    // Game time at which the current phase started, seconds.
    float m_timer = 0.0f;
    // The next line to show.
    int32_t m_index = 0;
    // 0 gap before the next line, 1 line shown and waiting, 2 finished.
    int32_t m_state = 0;
    std::vector<std::string> m_strings;
    // Cleared on every advance; nothing reads it.
    bool m_can_skip = false;
    // True only during the update in which the player advanced past a line.
    bool m_on_next_dialogue = false;
    // 0..1 of the wait after a line was shown; 1: continue allowed.
    float m_wait_t = 0.0f;

    // Starts with a gap before line `_start_index`, timed from now.
    dialogue_updater(std::vector<std::string> _lines, int32_t _start_index);

    // One frame: writes to `_text` (may be null) and takes `_to_next_dialogue`, this frame's
    // continue press.
    void on_update(engine::text_label* _text, bool _to_next_dialogue);
    bool is_finished() const { return m_state == 2; }
};

}  // namespace game
