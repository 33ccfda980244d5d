#pragma once
// scan_progress_ui: the scanner's progress bar and its caption. The scanner shows it while
// scanning and sets the bar's fraction; the caption and the colour of the text, the frame and
// the bar say whether the ray finds something to scan (yellow) or not (red).
// Children: "text" (the caption), "frame" (an image), "progress_bar" (an image whose width is
// the fraction × 590).
#include <array>

#include "core/generic_singleton.h"

namespace engine {
class graphic;
class rect_transform;
class text_label;
}  // namespace engine

namespace game {

class scan_progress_ui : public generic_singleton<scan_progress_ui> {
public:
    static constexpr float c_progress_bar_size_max = 590.0f;

    // ---- found on creation
    engine::text_label* m_text = nullptr;
    engine::rect_transform* m_progress_bar = nullptr;
    std::array<engine::graphic*, 3> m_graphic_elements{};  // text, frame, bar

    void awake() override;
    void start() override;  // canvas on, then hidden until the scanner scans

    // The bar's width for a fraction 0..1 (its height kept).
    void on_update(float _t);
    // The in-range or out-of-range caption and colour.
    void refresh_text(bool _in_range);
};

namespace help_lib {
// The scene's scan progress bar, or null.
inline scan_progress_ui* get_scan_progress_ui() { return scan_progress_ui::get(); }
}  // namespace help_lib

}  // namespace game
