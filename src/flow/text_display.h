#pragma once
// text_display: the controller of a plain text scene. It sizes the scene's 2D render target and
// lets the player quit with Escape.
#include "engine/component.h"

namespace game {

class text_display : public engine::component {
public:
    // Resets the frame-rate cap and sets the vertical-sync count from the options.
    void awake() override;
    // Sizes the 2D render target ("/2d_camera" and the scene's raw image).
    void start() override;
    // Escape pressed on a keyboard quits the application.
    void update() override;
};

}  // namespace game
