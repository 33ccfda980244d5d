#pragma once
// The fade from black a scene opens with: a full-screen black graphic whose alpha falls from 1
// to 0 over m_fade_time_max seconds, starting when the component is enabled. When it is done it
// sets m_is_finished and disables itself; the object stays active (the graphic transparent)
// until a controller deactivates it. The main menu and the gameplay stage set the duration on
// their first frame; the remaining fade follows, since progress is recomputed every frame.
#include "core/generic_singleton.h"
#include "engine/ui.h"

namespace game {

class fade_from_black_graphic : public generic_singleton<fade_from_black_graphic> {
public:
    // ---- data (scene-set, or found)
    // The first graphic on this object or its descendants, found on creation.
    engine::graphic* m_graphic = nullptr;
    // Duration in seconds; 1 after creation, controllers change it.
    float m_fade_time_max = 1.0f;

    // ---- state read by controllers
    // The fade has reached transparent since it was last enabled.
    bool m_is_finished = false;
    // Game time (unrounded seconds) at which the fade started.
    double m_time = 0.0;

    // ---- life cycle
    void awake() override;
    void start() override;
    void on_enable() override;
    void update() override;
};

namespace help_lib {
// The scene's fade from black, or null.
inline fade_from_black_graphic* get_fade_from_black() { return fade_from_black_graphic::get(); }
}  // namespace help_lib

}  // namespace game
