// Fuzz harness (libFuzzer): a scene file loaded into a fresh headless runtime, its objects
// created and woken as a scene load does.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    engine::runtime rt{engine::runtime_config{}};
    rt.load_scene_from_json("fuzz_scene", fuzz::text_of(_data, _size), "fuzz_scene.json");
    return 0;
}
