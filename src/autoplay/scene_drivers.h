#pragma once
// The scenes between stages, played as a player would: in the main menu the cursor goes to
// new game and confirms it (and the question before it, when there is progress); dialogue,
// the exterior approach, the level intros and the final scene are continued line by line; the
// start-up logo and the loading screen are waited out.
#include <string>

#include "autoplay/controls.h"

namespace game::autoplay {

class scene_driver {
public:
    // One frame; `_scenes` are the loaded scenes' names ("main_menu_scene").
    void update(const std::string& _scenes, controls& _c, double _now);
    // The menu's state or cursor changed, or a line was continued.
    double last_progress() const { return m_last_progress; }
    const std::string& doing() const { return m_doing; }

private:
    double m_last_press = -10.0;
    double m_last_progress = 0.0;
    int m_last_menu = -100;
    std::string m_doing;
};

}  // namespace game::autoplay
