#pragma once
// game_options: the player's settings for the whole run, shared by every scene. Static fields
// only; they hold zeros until read_options_file() runs (the game_options_loader calls it) and
// afterwards the loaded or default values. The options screen changes them, writes the file at
// once and applies the change; the help_lib getters turn them into factors.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace game {

class game_options {
public:
    game_options() = delete;

    // ---- the options, whole steps (range kept by the options screen; default)
    static int32_t s_look_sensitivity;  // 0..30; 10 (tenths of the base look speed)
    static int32_t s_invert_x;          // 0..1; 0
    static int32_t s_invert_y;          // 0..1; 0
    static int32_t s_dithering;         // 0..1; 1 (the low-colour dithering effect)
    static int32_t s_windowed;          // 0..1; 0 (1 = a window of the stored size)
    static int32_t s_window_width;      // a supported width; the display's current width
    static int32_t s_window_height;     // a supported height; the display's current height
    static int32_t s_vsync;             // 0..1; 1 (vertical-sync count)
    static int32_t s_music_volume;      // 0..10; 10 (tenths)
    static int32_t s_sound_volume;      // 0..10; 10 (tenths)
    static int32_t s_language;          // 0..11; from the system language (a language_type)

    static constexpr std::string_view c_file_name = "options.json";

    // ---- the options file
    // Loads "options.json" into the fields. A missing, unreadable or malformed file gives the
    // defaults, which are written at once. Values are taken as stored (no range check), except
    // the window size: full screen (windowed 0) always takes the display's current resolution,
    // and a non-positive stored width or height takes the display's.
    static void read_options_file();
    // Writes the eleven fields to "options.json", pretty-printed, replacing the file safely.
    // A failure is logged and leaves the old file as it was; returns whether it was written.
    static bool write_options_file();
    // Every field to its default; does not write.
    static void set_default_values();
    // Debug dump: the eleven values as bare numbers, one log line each, in field order.
    static void print_game_options();

    // "<data folder>/options.json".
    static std::filesystem::path options_path();
};

}  // namespace game
