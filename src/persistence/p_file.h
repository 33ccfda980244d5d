#pragma once
// The on-disk form of the saved progress ("pdata.colon"): the eight keys in this order, which is
// the key order of the file. All values are integers; an absent array reads as empty.
#include <cstdint>
#include <vector>

#include "engine/json_map.h"

namespace game {

struct p_file {
    int32_t seq = 0;
    std::vector<int32_t> prog0;
    std::vector<int32_t> prog1;
    std::vector<int32_t> prog2;
    std::vector<int32_t> prog3;
    std::vector<int32_t> prog4;
    std::vector<int32_t> wh;
    std::vector<int32_t> sa;
};

// Missing keys keep their value; a value of the wrong type throws, which the reader treats as a
// malformed file.
ENGINE_JSON_RECORD(p_file, seq, prog0, prog1, prog2, prog3, prog4, wh, sa)

}  // namespace game
