#pragma once
// hint_ui_base: a hint panel that fades its canvas group in and out. Showing it (activating its
// object) starts a fade-in, after a one-second pause when m_use_delay is set; setting m_target to
// 0 fades it out, and once it is transparent it hides itself. A used hint (its task done) is not
// shown again by the hint manager.
//
// Scene data: a canvas with a canvas_group, a first text label among its children.
#include <cstdint>

#include "engine/component.h"

namespace engine {
class text_label;
class canvas_group;
}  // namespace engine

namespace game {

class hint_ui_base : public engine::component {
public:
    static constexpr float c_delay = 1.0f;
    // Alpha per second: a whole fade takes 0.25 s.
    static constexpr float c_fade_speed = 4.0f;

    int32_t m_index = -1;      // which hint it shows
    float m_target = 0.0f;     // the alpha it fades towards: 1 shown, 0 hidden
    engine::text_label* m_text = nullptr;
    engine::canvas_group* m_canvas_grp = nullptr;
    bool m_use_delay = false;  // wait a second before fading in
    float m_start_time = 0.0f;
    bool m_is_used = false;    // its task is done

    void awake() override;
    void start() override;
    void on_enable() override;
    void update() override;

    // The hint's index (from the panel's name or fixed).
    virtual void set_index() = 0;
    // The text of hint m_index in the current language.
    virtual void refresh_strings() = 0;

    // Shown: its object is active.
    bool is_visible() const;
};

}  // namespace game
