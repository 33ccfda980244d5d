// Fuzz harness (libFuzzer): "options.json" as the player's data folder holds it, read at start-up.
#include "fuzz_support.h"
#include "persistence/game_options.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    fuzz::put_file(game::game_options::options_path(), fuzz::text_of(_data, _size));
    game::game_options::read_options_file();
    return 0;
}
