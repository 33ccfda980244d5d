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

// Mapping by key name for the engine's order-keeping JSON (ENGINE_JSON_RECORD only maps the
// unordered json type with this nlohmann version). Missing keys keep their value; a value of the
// wrong type throws, which the reader treats as a malformed file.
inline void to_json(engine::json_map::json& _j, const p_file& _r) {
    _j = engine::json_map::json{{"seq", _r.seq},     {"prog0", _r.prog0}, {"prog1", _r.prog1},
                                {"prog2", _r.prog2}, {"prog3", _r.prog3}, {"prog4", _r.prog4},
                                {"wh", _r.wh},       {"sa", _r.sa}};
}
inline void from_json(const engine::json_map::json& _j, p_file& _r) {
    _r.seq = _j.value("seq", _r.seq);
    _r.prog0 = _j.value("prog0", _r.prog0);
    _r.prog1 = _j.value("prog1", _r.prog1);
    _r.prog2 = _j.value("prog2", _r.prog2);
    _r.prog3 = _j.value("prog3", _r.prog3);
    _r.prog4 = _j.value("prog4", _r.prog4);
    _r.wh = _j.value("wh", _r.wh);
    _r.sa = _j.value("sa", _r.sa);
}

}  // namespace game
