#pragma once
// funny_remains: what is left of the final monster. Hidden in the stage until the kill reveals
// it, it drops loose where the monster died; washing it away ends the stage.
#include "things/grabbable.h"

namespace game {

class funny_remains : public grabbable {
public:
    // Loose from the moment it appears, so that the flusher can take it.
    void awake() override;
    void on_flush_completion() override;

    bool m_ended = false;  // the stage's end was asked for
};

}  // namespace game
