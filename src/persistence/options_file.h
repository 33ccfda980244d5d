#pragma once
// The on-disk form of the options: one integer per row of GAME_OPTIONS, under its key, in the
// table's order (the order of the keys in "options.json"). Missing keys read as 0; a value of the
// wrong type is an error, which the reader treats as a malformed file.
#include <cstdint>

#include "engine/json_map.h"
#include "persistence/game_options.h"

namespace game {

struct options_file {
#define GAME_OPTIONS_FILE_FIELD(key, field, default_value) int32_t key = 0;
    GAME_OPTIONS(GAME_OPTIONS_FILE_FIELD)
#undef GAME_OPTIONS_FILE_FIELD
};

// ENGINE_JSON_RECORD(options_file, look_sensitivity, invert_x, ...), the keys taken from the
// table: the indirection lets the table's list expand before the record macro splits it.
#define GAME_OPTIONS_FILE_KEY(key, field, default_value) , key
#define GAME_OPTIONS_FILE_RECORD(...) ENGINE_JSON_RECORD(__VA_ARGS__)
GAME_OPTIONS_FILE_RECORD(options_file GAME_OPTIONS(GAME_OPTIONS_FILE_KEY))
#undef GAME_OPTIONS_FILE_RECORD
#undef GAME_OPTIONS_FILE_KEY

}  // namespace game
