#pragma once
// help_lib's option factors: the game_options fields as the game uses them, and the display
// operations that take the options' window size or language.
#include <cstdint>
#include <filesystem>

#include "core/language_type.h"

namespace engine {
class camera;
class raw_image;
}  // namespace engine

namespace game::help_lib {

float get_sound_volume();  // 0..1 for 0..10
int32_t get_sound_volume_raw();
float get_music_volume();
int32_t get_music_volume_raw();
float get_look_sensitivity();  // 1.0 for 10
int32_t get_look_sensitivity_raw();
float get_invert_x();  // -1 when the option is not 0, else 1
float get_invert_y();
language_type get_current_language();

// New 480-line (576-line) targets for the camera and its raw image at the options' window
// size (the window's own when the run fixed it: --windowed, or offscreen); the replaced target
// is destroyed unless it is a scene asset.
void resize_3d_render_texture(engine::camera* _cam_3d, engine::raw_image* _raw_image_3d);
void resize_2d_render_texture(engine::camera* _cam_2d, engine::raw_image* _raw_image_2d);
// "<data folder>/screen_<|hash of the local date and time|>_<language name>.png".
std::filesystem::path create_screenshot_path();
// Saves the next rendered frame to create_screenshot_path() (logged and skipped without a
// renderer).
void capture_screenshot();

}  // namespace game::help_lib
