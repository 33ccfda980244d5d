#pragma once
// game_options: the player's settings for the whole run, shared by every scene. Static fields
// only; they hold zeros until read_options_file() runs (the game_options_loader calls it) and
// afterwards the loaded or default values. The options screen changes them, writes the file at
// once and applies the change; the help_lib getters turn them into factors.
#include <cstdint>
#include <filesystem>
#include <string_view>

// The eleven options: X(key in "options.json", static field, default). The rows are in the
// file's key order; the defaults are read when set_default_values() runs. Declaration, reading,
// writing, defaults and printing all follow this one table.
// clang-format off
#define GAME_OPTIONS(X) \
    X(look_sensitivity, s_look_sensitivity, 10)                     /* 0..30, tenths of the base look speed */ \
    X(invert_x,         s_invert_x,         0)                      /* 0..1 */ \
    X(invert_y,         s_invert_y,         0)                      /* 0..1 */ \
    X(dithering,        s_dithering,        1)                      /* 0..1, the low-colour dithering effect */ \
    X(windowed,         s_windowed,         0)                      /* 0..1, 1 = a window of the stored size */ \
    X(window_width,     s_window_width,     display_width())        /* a supported width */ \
    X(window_height,    s_window_height,    display_height())       /* a supported height */ \
    X(vsync,            s_vsync,            1)                      /* 0..1, vertical-sync count */ \
    X(music_volume,     s_music_volume,     10)                     /* 0..10, tenths */ \
    X(sound_volume,     s_sound_volume,     10)                     /* 0..10, tenths */ \
    X(language,         s_language,         system_language())      /* 0..11, a language_type */
// clang-format on

namespace game {

class game_options {
public:
    game_options() = delete;

    // ---- the options, whole steps (one static per row of GAME_OPTIONS)
#define GAME_OPTIONS_DECLARE(key, field, default_value) static int32_t field;
    GAME_OPTIONS(GAME_OPTIONS_DECLARE)
#undef GAME_OPTIONS_DECLARE

    static constexpr std::string_view c_file_name = "options.json";

    // ---- the options file
    // Loads "options.json" into the fields. A missing, unreadable or malformed file gives the
    // defaults, which are written at once; a malformed one (a value that is not a 32-bit integer
    // included) is logged and kept as "options.json.broken" first. Values are taken as stored
    // (no range check), except the window size: full screen (windowed 0) always takes the
    // display's current resolution, and a non-positive stored width or height takes the display's.
    static void read_options_file();
    // Writes the eleven fields to "options.json", pretty-printed, replacing the file safely.
    // A failure is logged and leaves the old file as it was; returns whether it was written.
    static bool write_options_file();
    // Every field to its default; does not write.
    static void set_default_values();
    // Debug dump: the eleven values as bare numbers, one log line each, in field order.
    static void print_game_options();

    // "<data folder>/options.json", and where a malformed one is kept ("options.json.broken").
    static std::filesystem::path options_path();
    static std::filesystem::path broken_path();

private:
    // The defaults that depend on the machine: the display's current resolution and the
    // platform's language.
    static int32_t display_width();
    static int32_t display_height();
    static int32_t system_language();
};

}  // namespace game
