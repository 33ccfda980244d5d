#pragma once
// level_transition_trigger: the end of a stage. When the probe flies into its volume the
// next-level panel ("NextLevelPlane") appears and the advert "NextLevel" is asked for; the panel's
// event "下一关" then ends the stage. With `x` set, a touch anywhere ends it too. The volume is
// put on the trigger layer (10), which only the probe's layer touches.
#include "engine/component.h"
#include "publishing/event_center.h"

namespace engine {
class game_object;
}

namespace game {

class level_transition_trigger : public engine::component {
public:
    // ---- scene data
    // A first touch pressed anywhere ends the stage at once.
    bool x = false;
    // The panel made from the template, once the probe has arrived (or empty).
    engine::game_object* plane = nullptr;

    // ---- life cycle
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void on_trigger_enter(engine::collider& _other) override;

    // The listener of "下一关": ends the stage.
    void NextLevel();

    static constexpr const char* c_plane_template = "NextLevelPlane";

private:
    publishing::EventCenter::listener_id m_next_level_listener = 0;
};

}  // namespace game
