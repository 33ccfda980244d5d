#pragma once
// help_lib's display targets: the low-resolution render targets, the resolution list, the
// canvas helpers and the material property ids. The resizes at the options' window size and the
// screenshot live beside the options (persistence/help_lib_options.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render.h"
#include "engine/window.h"

namespace engine {
class camera;
class game_object;
class raw_image;
class render_texture;
}  // namespace engine

namespace game::help_lib {

// Material property ids of "_Color" and "_MainTex".
extern const int32_t s_shader_color_prop;
extern const int32_t s_shader_maintex_prop;

// Width keeping _old_width : _old_height at _new_height, in 32-bit floats, halves to even.
int32_t compute_new_resolution_width_and_maintain_aspect_ratio(int32_t _old_width, int32_t _old_height,
                                                               int32_t _new_height);
// A nameless render texture of the given size with _rt's depth bits and colour format, clamped
// and point-sampled.
std::shared_ptr<engine::render_texture> create_new_render_texture_from_old(
    const std::shared_ptr<engine::render_texture>& _rt, int32_t _width, int32_t _height);
// Named exactly "3d_low" or "2d_low".
bool render_texture_is_original(const engine::render_texture* _rt);
// Destroys _rt unless it is null or one of the two scene assets.
void destroy_old_render_texture(const std::shared_ptr<engine::render_texture>& _rt);
// The platform's full-screen resolutions in its order, each width and height once.
std::vector<engine::window::display_mode> get_supported_resolutions();
// Enables or disables the canvas and the canvas scaler on _go.
void enable_canvas_components(engine::game_object* _go, bool _value);
// Makes the canvas on _go draw through the camera of "/2d_camera" (or "/3d_camera").
void insert_2d_camera_into_canvas(engine::game_object* _go);
void insert_3d_camera_into_canvas(engine::game_object* _go);

}  // namespace game::help_lib

// The pieces behind the display operations that tests and tools use directly: the resize at a
// given window size and target height, and the de-duplication of display modes.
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
