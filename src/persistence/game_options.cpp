#include "persistence/game_options.h"

#include <string>

#include "engine/files.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/run_scoped.h"
#include "persistence/help_lib_language.h"
#include "persistence/options_file.h"

namespace game {

#define GAME_OPTIONS_DEFINE(key, field, default_value) int32_t game_options::field = 0;
GAME_OPTIONS(GAME_OPTIONS_DEFINE)
#undef GAME_OPTIONS_DEFINE
// Each run starts with the options unread, as the process does.
#define GAME_OPTIONS_RESET(key, field, default_value) game_options::field = 0;
static const engine::run_scoped s_options_reset{[] { GAME_OPTIONS(GAME_OPTIONS_RESET) }};
#undef GAME_OPTIONS_RESET

std::filesystem::path game_options::options_path() {
    return engine::files::data_folder() / std::string(c_file_name);
}

std::filesystem::path game_options::broken_path() {
    return engine::files::data_folder() / (std::string(c_file_name) + ".broken");
}

void game_options::read_options_file() {
    engine::files::create_directories(engine::files::data_folder());
    const std::filesystem::path path = options_path();

    if (!engine::files::exists(path)) {
        set_default_values();
        write_options_file();
        return;
    }

    // Unreadable, not JSON, not an object, a value of the wrong type or a number that is not a
    // 32-bit integer: start again from the defaults, say so, and keep the bad file beside the new
    // one so that nothing the player wrote is lost.
    std::optional<std::string> text = engine::files::read_text(path);
    options_file record;
    std::string problem = text ? std::string() : std::string("it cannot be read");
    if (text && !engine::json_map::from_text(*text, record, &problem) && problem.empty()) problem = "not an options record";
    if (!problem.empty()) {
        const std::filesystem::path broken = broken_path();
        engine::log_error("options file " + path.string() + " is malformed (" + problem +
                          "); the options are back to their defaults and the file is kept as " + broken.string());
        std::string error;
        if (!engine::files::set_aside(path, broken, &error)) engine::log_error(error);
        set_default_values();
        write_options_file();
        return;
    }

#define GAME_OPTIONS_READ(key, field, default_value) field = record.key;
    GAME_OPTIONS(GAME_OPTIONS_READ)
#undef GAME_OPTIONS_READ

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
#define GAME_OPTIONS_WRITE(key, field, default_value) record.key = field;
    GAME_OPTIONS(GAME_OPTIONS_WRITE)
#undef GAME_OPTIONS_WRITE

    std::string error;
    const std::filesystem::path path = options_path();
    if (!engine::files::write_text(path, engine::json_map::to_text(record, true), &error)) {
        // The settings stay in effect for this run; the old file (if any) is left untouched.
        engine::log_error("could not write " + path.string() + ": " + error);
        return false;
    }
    return true;
}

int32_t game_options::display_width() { return engine::platform::desktop_resolution().width; }
int32_t game_options::display_height() { return engine::platform::desktop_resolution().height; }
int32_t game_options::system_language() { return static_cast<int32_t>(help_lib::get_system_language()); }

void game_options::set_default_values() {
#define GAME_OPTIONS_DEFAULT(key, field, default_value) field = default_value;
    GAME_OPTIONS(GAME_OPTIONS_DEFAULT)
#undef GAME_OPTIONS_DEFAULT
}

void game_options::print_game_options() {
#define GAME_OPTIONS_VALUE(key, field, default_value) field,
    for (int32_t v : {GAME_OPTIONS(GAME_OPTIONS_VALUE)}) engine::log(std::to_string(v));
#undef GAME_OPTIONS_VALUE
}

}  // namespace game
