#pragma once
// tutorial_ui: one tutorial panel (the keyboard, gamepad or touch one). It shows a step's text,
// its picture and a second line, fills its delay ring over six seconds and then hides itself,
// whatever the player does meanwhile.
//
// Scene data: a canvas with a first text label among its children, the picture at
// "parent/bg/img", the ring at "parent/bg/delay", and m_text1 (the second line).
#include "engine/component.h"

namespace engine {
class text_label;
class image;
}  // namespace engine

namespace game {

class tutorial_ui : public engine::component {
public:
    static constexpr float c_show_time = 6.0f;

    engine::text_label* m_text = nullptr;   // the first label among its children
    engine::image* m_image = nullptr;       // "parent/bg/img"
    engine::image* m_delay = nullptr;       // "parent/bg/delay"
    float m_start_time = 0.0f;              // when it was last shown
    engine::text_label* m_text1 = nullptr;  // scene data: the second line

    void awake() override;      // labels and images; drawn by the 2D camera
    void on_enable() override;  // the six seconds start
    void update() override;     // the ring fills; full, the panel hides
};

}  // namespace game
