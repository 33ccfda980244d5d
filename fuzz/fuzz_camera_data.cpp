// Fuzz harness (libFuzzer): a level's camera moves in their JSON form, checked and converted as
// the intro's cinematic data does.
#include "engine/json_map.h"
#include "flow/camera_move_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    game::cam_data_json_array record;
    if (!engine::json_map::from_text(fuzz::text_of(_data, _size), record)) return 0;
    for (const game::camera_move_json& move : record.array)
        if (game::check_json_move(move).empty()) game::camera_move_data(move).check();
    return 0;
}
