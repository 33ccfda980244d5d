#pragma once
// The pieces behind help_lib's display operations that tests and tools use directly: the
// resize at a given window size and target height, and the de-duplication of display modes.
// The game calls the help_lib operations (core/help_lib.h).
#include <vector>

#include "engine/render.h"
#include "engine/window.h"

namespace engine {
class raw_image;
}  // namespace engine

namespace game::help_lib_display {

// Replaces the camera's target (and the raw image's texture) with a new one `_target_height`
// lines high whose width keeps the window's aspect ratio, then destroys the replaced target
// unless it is a scene asset. No camera: nothing happens. A window size that is not positive
// keeps the old target (and logs).
void resize_render_texture(engine::camera* _cam, engine::raw_image* _raw_image, int _window_width,
                           int _window_height, int _target_height);

// Keeps the first mode of each width and height, in the given order.
std::vector<engine::window::display_mode> unique_resolutions(const std::vector<engine::window::display_mode>& _modes);

}  // namespace game::help_lib_display
