#pragma once
// Notices a gamepad being unplugged: m_disconnected_alert is true for exactly the one frame after
// the gamepad went away (the level controller pauses the game on it).
#include "core/generic_singleton.h"

namespace game {

class gamepad_connection_checker : public generic_singleton<gamepad_connection_checker> {
public:
    // A gamepad was present on the previous frame.
    bool m_connected_last_frame = false;
    // No gamepad now, one on the previous frame.
    bool m_disconnected_alert = false;

    void start() override;
    void update() override;
};

}  // namespace game
