#pragma once
// transition_ui: the overlay of a stage's transition volumes. Two border bars (the first two
// images among its children, drawn filled) close in while the probe is inside a volume and open
// again once it has left; a full closing or opening takes 1 s. Hidden (object inactive) while
// open; the volumes (transition_ui_trigger) show it.
#include <vector>

#include "core/generic_singleton.h"

namespace engine {
class image;
}

namespace game {

class transition_ui : public generic_singleton<transition_ui> {
public:
    // ---- state
    bool m_in_trigger = false;   // the probe is inside a transition volume
    float m_target_fill = 0.0f;  // 1 closed, 0 open
    // Every image among the children, found on creation; the first two are the bars.
    std::vector<engine::image*> m_borders;

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;

    // ---- the volumes (they call these; the overlay has no collider of its own)
    using engine::component::on_trigger_enter;
    using engine::component::on_trigger_exit;
    // The probe entered a volume: close the bars (from open when the overlay was hidden).
    void on_trigger_enter();
    // The probe left: open them again; the overlay hides once they are open.
    void on_trigger_exit();
};

namespace help_lib {
// The scene's transition overlay, or null.
inline transition_ui* get_transition_ui() { return transition_ui::get(); }
}  // namespace help_lib

}  // namespace game
