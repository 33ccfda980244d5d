// Fuzz harness (libFuzzer): a level's camera moves in their text form.
#include "flow/help_lib_cinematic.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    std::string error;
    game::help_lib::cinematic_file_data_to_camera_move_data(fuzz::text_of(_data, _size), &error);
    return 0;
}
