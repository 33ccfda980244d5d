#pragma once
// The fade to black before a scene is left: a full-screen black graphic whose alpha rises from
// 0 to 1 over m_fade_time seconds. It hides itself when its scene starts; a controller sets the
// duration and activates the object, then waits for m_is_finished. When done the component
// disables itself and the screen stays black; running it again takes enabling the component
// (activating the object alone leaves it finished).
#include "core/generic_singleton.h"
#include "engine/ui.h"

namespace game {

class fade_to_black_graphic : public generic_singleton<fade_to_black_graphic> {
public:
    // ---- data (scene-set, or found)
    // The first graphic on this object or its descendants, found on creation.
    engine::graphic* m_graphic = nullptr;
    // Duration in seconds; 1 after creation, controllers set it before activating.
    float m_fade_time = 1.0f;

    // ---- state read by controllers
    // The screen has reached black since the component was last enabled.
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
// The scene's fade to black, or null.
inline fade_to_black_graphic* get_fade_to_black() { return fade_to_black_graphic::get(); }
}  // namespace help_lib

}  // namespace game
