#pragma once
// startup_controller: the first scene of the game. On creation it puts the display in the mode
// the options ask for; then the logo ("logo") fades in from transparent white over 1.5 s, is
// held for 2.5 s, cuts to opaque black, and the exterior approach ("colon_ext_scene") replaces
// the start-up scene.
//
// The options file is read before the window is made (a start-up hook of the application
// shell, in startup_controller.cpp), so the window opens in the player's mode; the scene's
// game_options_loader reads it again once the display is known.
#include <cstdint>

#include "engine/component.h"

namespace engine {
class graphic;
}

namespace game {

class startup_controller : public engine::component {
public:
    static constexpr float c_fade_in_time_seconds = 1.5f;
    static constexpr float c_end_delay_time_seconds = 2.5f;
    static constexpr const char* c_next_scene = "colon_ext_scene";

    // ---- found on creation
    engine::graphic* m_logo = nullptr;  // the graphic of the object named "logo"

    // ---- state
    float m_start_time = 0.0f;  // game time when the current phase began
    int32_t m_state = 0;        // 0 logo fading in, 1 logo held

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;

    // Puts the platform in the options' display mode: a window of the stored size when windowed
    // is 1, else full screen at the display's current resolution; no frame-rate cap; the vsync
    // option. Also what the pre-window hook asks for.
    static void apply_display_options();
};

}  // namespace game
