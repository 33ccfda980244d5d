#pragma once
// The on-disk form of the options: eleven integers under these keys, in this order (the order of
// the keys in "options.json"). Missing keys read as 0.
#include <cstdint>

#include "engine/json_map.h"

namespace game {

struct options_file {
    int32_t look_sensitivity = 0;
    int32_t invert_x = 0;
    int32_t invert_y = 0;
    int32_t dithering = 0;
    int32_t windowed = 0;
    int32_t window_width = 0;
    int32_t window_height = 0;
    int32_t vsync = 0;
    int32_t music_volume = 0;
    int32_t sound_volume = 0;
    int32_t language = 0;
};

// Mapping by key name for the engine's order-keeping JSON (ENGINE_JSON_RECORD only maps the
// unordered json type with this nlohmann version). Missing keys keep their value; a value of the
// wrong type throws, which the reader treats as a malformed file.
inline void to_json(engine::json_map::json& _j, const options_file& _r) {
    _j = engine::json_map::json{{"look_sensitivity", _r.look_sensitivity}, {"invert_x", _r.invert_x},
                                {"invert_y", _r.invert_y},                 {"dithering", _r.dithering},
                                {"windowed", _r.windowed},                 {"window_width", _r.window_width},
                                {"window_height", _r.window_height},       {"vsync", _r.vsync},
                                {"music_volume", _r.music_volume},         {"sound_volume", _r.sound_volume},
                                {"language", _r.language}};
}
inline void from_json(const engine::json_map::json& _j, options_file& _r) {
    _r.look_sensitivity = _j.value("look_sensitivity", _r.look_sensitivity);
    _r.invert_x = _j.value("invert_x", _r.invert_x);
    _r.invert_y = _j.value("invert_y", _r.invert_y);
    _r.dithering = _j.value("dithering", _r.dithering);
    _r.windowed = _j.value("windowed", _r.windowed);
    _r.window_width = _j.value("window_width", _r.window_width);
    _r.window_height = _j.value("window_height", _r.window_height);
    _r.vsync = _j.value("vsync", _r.vsync);
    _r.music_volume = _j.value("music_volume", _r.music_volume);
    _r.sound_volume = _j.value("sound_volume", _r.sound_volume);
    _r.language = _j.value("language", _r.language);
}

}  // namespace game
