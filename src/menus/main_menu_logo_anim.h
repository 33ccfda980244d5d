#pragma once
// main_menu_logo_anim: the menu's logo breathes, its scale swelling from 0.97 to 1.03 and back
// every 8 s, eased at both ends. Stepped with the physics so it keeps time at any frame rate.
#include "engine/component.h"

namespace game {

class main_menu_logo_anim : public engine::component {
public:
    float m_time = 0.0f;  // reset when the scene starts

    void start() override;
    void fixed_update() override;
};

}  // namespace game
