#pragma once
// scan_result_ui: the text of the scan result card, on a canvas of the stage: the verdict on
// the scanned kind, a fill that counts the 0.75 s before the card may be dismissed, the
// continue prompt after it, and the beep when the card opens. When the player continues, play
// resumes and the card and its model hide.
// Children: "text" (the verdict), "continue" (the prompt), "delay" (a filled image).
#include <cstdint>

#include "core/generic_singleton.h"

namespace engine {
class audio_source;
class image;
class text_label;
}  // namespace engine

namespace game {

class scan_result_ui : public generic_singleton<scan_result_ui> {
public:
    static constexpr float c_delay = 0.75f;
    static constexpr float c_beep_volume = 0.3f;

    // ---- found on creation
    engine::text_label* m_text = nullptr;
    engine::text_label* m_continue = nullptr;
    engine::image* m_delay = nullptr;
    engine::audio_source* m_audio = nullptr;  // the beep, on this object

    // ---- state
    float m_start_time = 0.0f;  // game time the card was shown
    int32_t m_kind = -1;        // the kind shown

    void awake() override;
    void start() override;      // beep clip, canvas on, hidden
    void on_enable() override;  // the wait begins
    void update() override;

    // The verdict for `_kind` and the continue prompt.
    void display_text(int32_t _kind);
    // The beep at sound volume × 0.3.
    void play_sound();
};

namespace help_lib {
// The scan result card's text, or null.
inline scan_result_ui* get_scan_result_ui() { return scan_result_ui::get(); }
}  // namespace help_lib

}  // namespace game
