// help_lib's option factors and the display operations that follow the options.
#include "persistence/help_lib_options.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "core/help_lib_constants.h"
#include "core/help_lib_display.h"
#include "engine/files.h"
#include "engine/render.h"
#include "engine/window.h"
#include "persistence/game_options.h"

namespace game {

float help_lib::get_sound_volume() { return float(game_options::s_sound_volume) / 10.0f; }
int32_t help_lib::get_sound_volume_raw() { return game_options::s_sound_volume; }
float help_lib::get_music_volume() { return float(game_options::s_music_volume) / 10.0f; }
int32_t help_lib::get_music_volume_raw() { return game_options::s_music_volume; }
float help_lib::get_look_sensitivity() { return float(game_options::s_look_sensitivity) / 10.0f; }
int32_t help_lib::get_look_sensitivity_raw() { return game_options::s_look_sensitivity; }
float help_lib::get_invert_x() { return game_options::s_invert_x != 0 ? -1.0f : 1.0f; }
float help_lib::get_invert_y() { return game_options::s_invert_y != 0 ? -1.0f : 1.0f; }
language_type help_lib::get_current_language() { return static_cast<language_type>(game_options::s_language); }

namespace {

// The window size the targets keep the shape of: the options', unless this run fixed the
// window's own (a size on the command line, or an offscreen frame), which the options cannot
// change: a target of the options' shape would be stretched over it.
std::pair<int, int> target_window_size() {
    if (engine::window::size_locked() && engine::window::width() > 0 && engine::window::height() > 0)
        return {engine::window::width(), engine::window::height()};
    return {game_options::s_window_width, game_options::s_window_height};
}

}  // namespace

void help_lib::resize_3d_render_texture(engine::camera* _cam_3d, engine::raw_image* _raw_image_3d) {
    const auto [w, h] = target_window_size();
    help_lib_display::resize_render_texture(_cam_3d, _raw_image_3d, w, h, c_3d_render_height);
}

void help_lib::resize_2d_render_texture(engine::camera* _cam_2d, engine::raw_image* _raw_image_2d) {
    const auto [w, h] = target_window_size();
    help_lib_display::resize_render_texture(_cam_2d, _raw_image_2d, w, h, c_2d_render_height);
}

std::filesystem::path help_lib::create_screenshot_path() {
    // A 32-bit hash of the local date and time to the tick (100 ns): the low and high halves of
    // the tick count folded together. Two screenshots in the same tick would share a name.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int64_t local_seconds = int64_t(seconds) + int64_t(local.tm_gmtoff);
    const int64_t sub_ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1000000000 / 100;
    const int64_t ticks = local_seconds * 10000000 + sub_ticks;
    const int32_t hash = int32_t(uint32_t(uint64_t(ticks)) ^ uint32_t(uint64_t(ticks) >> 32));
    // The absolute value of the most negative hash does not fit in 32 bits.
    const int64_t magnitude = std::llabs(int64_t(hash));

    const std::string name = "screen_" + std::to_string(magnitude) + "_" +
                             std::string(language_type_name(get_current_language())) + ".png";
    return engine::files::data_folder() / name;
}

void help_lib::capture_screenshot() { engine::render::request_screenshot(create_screenshot_path().string()); }

}  // namespace game
