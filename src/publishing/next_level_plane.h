#pragma once
// NextLevelPlane: the small panel that appears when the probe reaches the end of a stage. Its
// button (a click or a touch), Enter or a gamepad face button runs Next(), which raises "下一关"
// (the stage's transition trigger then fades out to the next level) and removes the panel.
// Made from the template "NextLevelPlane"; it draws through the 2D camera.
#include "engine/component.h"

namespace publishing {

class NextLevelPlane : public engine::component {
public:
    void awake() override;
    void update() override;

    // Raises "下一关", then destroys the panel's object.
    void Next();

private:
    // Next() runs once, however many inputs arrive in the same frame.
    bool m_done = false;
};

}  // namespace publishing
