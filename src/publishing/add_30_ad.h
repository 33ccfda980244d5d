#pragma once
// Add30AD: a timed advert every 30 seconds of play ("Show30s"), and the eye-rest overlay with
// it, which holding the mouse button, a touch, a key or a gamepad button clears after half a
// second. While the overlay shows it takes every press (the hold that clears it reaches nothing
// beneath). Only play counts: time paused, frozen behind a panel or fading does not. The interval comes from the store ("ADInterval", 30 when
// missing); 0 asks for nothing.
//
// Scene data: eyeProtection (the overlay, inactive), showTime.
#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class game_object;
}

namespace publishing {

class Add30AD : public engine::component {
public:
    Add30AD() : showTime(30.0f) {}

    float addAD = 0.0f;  // seconds of play since the last request
    bool open = false;
    engine::game_object* eyeProtection = nullptr;
    float showTime;

    void start() override;
    void update() override;
    void on_disable() override;
    void on_destroy() override;
    void Show30s() {}

private:
    engine::routine hide_eye_protection_later();
    bool m_clearing = false;  // the overlay was told to go and fades out
};

}  // namespace publishing
