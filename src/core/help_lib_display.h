#pragma once
// Display operations of help_lib: the low-resolution render targets follow the window's aspect
// ratio, the resolutions the options screen offers, and attaching canvases to the scene's 2D or
// 3D camera. The 3D view renders 480 lines and the interface 576, both upscaled without filtering.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render.h"
#include "engine/window.h"

namespace engine {
class game_object;
class raw_image;
}  // namespace engine

namespace game::help_lib_display {

constexpr int c_3d_render_height = 480;
constexpr int c_2d_render_height = 576;
constexpr std::string_view c_3d_rt_name = "3d_low";
constexpr std::string_view c_2d_rt_name = "2d_low";

// Width that keeps the old aspect ratio at the new height: computed in 32-bit floats and rounded
// to the nearest integer, halves to even (1920x1080 at 480 lines: 853).
int compute_new_resolution_width_and_maintain_aspect_ratio(int _old_width, int _old_height, int _new_height);

// A new, nameless render texture of the given size with the depth bits and colour format of
// `_rt` (24 bits and RGBA8 without one), nearest sampling and clamped addressing.
std::shared_ptr<engine::render_texture> create_new_render_texture_from_old(
    const std::shared_ptr<engine::render_texture>& _rt, int _width, int _height);

// True when the texture is one of the two scene assets, named exactly "3d_low" or "2d_low".
bool render_texture_is_original(const engine::render_texture* _rt);

// Destroys `_rt` unless it is null or one of the two scene assets.
void destroy_old_render_texture(const std::shared_ptr<engine::render_texture>& _rt);

// Replaces the camera's target (and the raw image's texture) by a new texture 480 (576) lines
// high whose width follows the window size, destroying the replaced one unless it is a scene
// asset. The window size is the options' (set_window_size_source), else the window's.
void resize_3d_render_texture(engine::camera* _cam_3d, engine::raw_image* _raw_image_3d);
void resize_2d_render_texture(engine::camera* _cam_2d, engine::raw_image* _raw_image_2d);
// The same for a given window size and target height.
void resize_render_texture(engine::camera* _cam, engine::raw_image* _raw_image, int _window_width,
                           int _window_height, int _target_height);

// Where the window size for the resize operations comes from: the options model installs
// its s_window_width and s_window_height here. Unset: the window's drawable size.
using window_size_source = int (*)(bool _height);
void set_window_size_source(window_size_source _source);

// The resolutions the options screen offers: the platform's full-screen modes in its order,
// each width and height once (the first refresh rate seen is kept).
std::vector<engine::window::display_mode> get_supported_resolutions();
std::vector<engine::window::display_mode> unique_resolutions(const std::vector<engine::window::display_mode>& _modes);

// Enables or disables the canvas and the canvas scaler on `_go`.
void enable_canvas_components(engine::game_object* _go, bool _value);
// Makes the canvas on `_go` draw through the camera of "/2d_camera" (or "/3d_camera").
void insert_2d_camera_into_canvas(engine::game_object* _go);
void insert_3d_camera_into_canvas(engine::game_object* _go);

}  // namespace game::help_lib_display
