// Fuzz harness (libFuzzer): a material file.
#include "engine/render.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    // The input is passed as text in memory, so unlike the preference harness nothing is written
    // to disk first.
    engine::material::from_json("materials/fuzz_material", fuzz::text_of(_data, _size));
    return 0;
}
