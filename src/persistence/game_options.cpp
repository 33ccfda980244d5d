#include "persistence/game_options.h"

#include <string>

#include "engine/files.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "persistence/help_lib_language.h"
#include "persistence/options_file.h"

namespace game {

int32_t game_options::s_look_sensitivity = 0;
int32_t game_options::s_invert_x = 0;
int32_t game_options::s_invert_y = 0;
int32_t game_options::s_dithering = 0;
int32_t game_options::s_windowed = 0;
int32_t game_options::s_window_width = 0;
int32_t game_options::s_window_height = 0;
int32_t game_options::s_vsync = 0;
int32_t game_options::s_music_volume = 0;
int32_t game_options::s_sound_volume = 0;
int32_t game_options::s_language = 0;

std::filesystem::path game_options::options_path() {
    return engine::files::data_folder() / std::string(c_file_name);
}

void game_options::read_options_file() {
    engine::files::create_directories(engine::files::data_folder());
    const std::filesystem::path path = options_path();

    if (!engine::files::exists(path)) {
        set_default_values();
        write_options_file();
        return;
    }

    // Unreadable, not JSON, not an object, or a value of the wrong type: start again from the
    // defaults and replace the bad file.
    std::optional<std::string> text = engine::files::read_text(path);
    options_file record;
    if (!text || !engine::json_map::from_text(*text, record)) {
        set_default_values();
        write_options_file();
        return;
    }

    s_look_sensitivity = record.look_sensitivity;
    s_invert_x = record.invert_x;
    s_invert_y = record.invert_y;
    s_dithering = record.dithering;
    s_windowed = record.windowed;
    s_window_width = record.window_width;
    s_window_height = record.window_height;
    s_vsync = record.vsync;
    s_music_volume = record.music_volume;
    s_sound_volume = record.sound_volume;
    s_language = record.language;

    // Full screen always runs at the display's resolution; a window needs a positive size.
    const engine::platform::resolution display = engine::platform::desktop_resolution();
    if (s_windowed == 0) {
        s_window_width = display.width;
        s_window_height = display.height;
    } else {
        if (s_window_width <= 0) s_window_width = display.width;
        if (s_window_height <= 0) s_window_height = display.height;
    }
}

bool game_options::write_options_file() {
    engine::files::create_directories(engine::files::data_folder());

    options_file record;
    record.look_sensitivity = s_look_sensitivity;
    record.invert_x = s_invert_x;
    record.invert_y = s_invert_y;
    record.dithering = s_dithering;
    record.windowed = s_windowed;
    record.window_width = s_window_width;
    record.window_height = s_window_height;
    record.vsync = s_vsync;
    record.music_volume = s_music_volume;
    record.sound_volume = s_sound_volume;
    record.language = s_language;

    std::string error;
    const std::filesystem::path path = options_path();
    if (!engine::files::write_text(path, engine::json_map::to_text(record, true), &error)) {
        // The settings stay in effect for this run; the old file (if any) is left untouched.
        engine::log_error("could not write " + path.string() + ": " + error);
        return false;
    }
    return true;
}

void game_options::set_default_values() {
    const engine::platform::resolution display = engine::platform::desktop_resolution();
    s_look_sensitivity = 10;
    s_invert_x = 0;
    s_invert_y = 0;
    s_dithering = 1;
    s_windowed = 0;
    s_window_width = display.width;
    s_window_height = display.height;
    s_vsync = 1;
    s_music_volume = 10;
    s_sound_volume = 10;
    s_language = static_cast<int32_t>(help_lib::get_system_language());
}

void game_options::print_game_options() {
    for (int32_t v : {s_look_sensitivity, s_invert_x, s_invert_y, s_dithering, s_windowed,
                      s_window_width, s_window_height, s_vsync, s_music_volume, s_sound_volume,
                      s_language})
        engine::log(std::to_string(v));
}

}  // namespace game
