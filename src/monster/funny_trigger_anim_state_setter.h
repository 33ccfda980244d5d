#pragma once
// funny_trigger_anim_state_setter: entering it sets the final monster's mood to m_value
// (0 idle, 1 roar, 2 pain). Only the final monster has a mood: with the pursuer it does nothing.
#include <cstdint>

#include "monster/funny_trigger_base.h"

namespace game {

class funny_trigger_anim_state_setter : public funny_trigger_base {
public:
    int32_t m_value = 0;  // scene data

protected:
    void on_trigger_enter() override;
};

}  // namespace game
