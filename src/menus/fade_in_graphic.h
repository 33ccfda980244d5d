#pragma once
// Fades a single widget in over half a second each time it is enabled: from opaque black to the
// colour the scene gave it. Not a singleton; any number of widgets carry one.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace game {

class fade_in_graphic : public engine::component {
public:
    // Progress per second: the fade takes half a second.
    static constexpr float c_fade_speed = 2.0f;

    // ---- data (found on creation)
    // The graphic on this object.
    engine::graphic* m_graphic = nullptr;
    // The graphic's colour as the scene set it: where the fade ends.
    engine::color m_col{};

    // ---- state
    // Game time (unrounded seconds) at which the widget was last enabled.
    double m_time = 0.0;

    // ---- life cycle
    void awake() override;
    void on_enable() override;
    void update() override;
};

}  // namespace game
