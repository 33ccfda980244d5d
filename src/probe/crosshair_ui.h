#pragma once
// crosshair_ui: the crosshair at the centre of the view, opaque white when the tool in hand
// would reach something along the centre ray, faint when it would not. The current tool's use
// update colours it each frame; the level controller shows it while a tool is in hand.
#include "core/generic_singleton.h"
#include "engine/math.h"

namespace engine {
class graphic;
}

namespace game {

class crosshair_ui : public generic_singleton<crosshair_ui> {
public:
    // ---- found on creation (the scene's colours are replaced by these)
    engine::graphic* m_graphic = nullptr;  // the first graphic on this object or beneath it
    engine::color m_in_range{1.0f, 1.0f, 1.0f, 1.0f};
    engine::color m_out_range{1.0f, 1.0f, 1.0f, 0.25f};

    void awake() override;
    void start() override;

    void set_colour(bool _on_hit);
};

namespace help_lib {
// The scene's crosshair, or null.
inline crosshair_ui* get_crosshair() { return crosshair_ui::get(); }
}  // namespace help_lib

}  // namespace game
