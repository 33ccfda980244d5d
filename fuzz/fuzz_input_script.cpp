// Fuzz harness (libFuzzer): an input script given with --input-script.
#include "engine/input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    engine::input_script script;
    std::string error;
    script.parse(fuzz::text_of(_data, _size), error);
    return 0;
}
