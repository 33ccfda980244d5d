#pragma once
// A slowly pulsing widget: its colour swings from the colour it had when the scene started to
// 75 % of the way to opaque black and back, every 1.5 seconds, while it is enabled.
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace game {

class flashing_graphic : public engine::component {
public:
    // How far towards black the pulse reaches; also the seconds it takes to get there (and as
    // many to come back), since the blend follows the time directly.
    static constexpr float c_pulse_depth = 0.75f;

    // ---- data (found on creation, or remembered when the scene starts)
    // The graphic on this object.
    engine::graphic* m_graphic = nullptr;
    // Kept for scene data that sets it; nothing reads or writes it.
    int32_t m_state = 0;
    // The graphic's colour when the scene started: where each pulse begins and ends.
    engine::color m_start_col{};

    // ---- state
    // Seconds since the widget was last enabled (frame times added up).
    float m_time = 0.0f;

    // ---- life cycle
    void awake() override;
    void start() override;
    void on_enable() override;
    void update() override;
};

}  // namespace game
