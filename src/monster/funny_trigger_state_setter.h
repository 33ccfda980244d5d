#pragma once
// funny_trigger_state_setter: entering it sets the monster's script step to m_value (the
// pursuer's rush is 0, its second bite 4).
#include <cstdint>

#include "monster/funny_trigger_base.h"

namespace game {

class funny_trigger_state_setter : public funny_trigger_base {
public:
    int32_t m_value = 0;  // scene data

protected:
    void on_trigger_enter() override;
};

}  // namespace game
