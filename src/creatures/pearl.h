#pragma once
// pearl and ring: swallowed treasures; washing one away ends the stage.
#include "things/grabbable.h"

namespace game {

class pearl : public grabbable {
public:
    void on_flush_completion() override;
};

class ring : public grabbable {
public:
    void on_flush_completion() override;
};

}  // namespace game
