// Fuzz harness (libFuzzer): "pdata.colon" read by a scene's progress, then saved over.
#include "engine/scene.h"
#include "fuzz_support.h"
#include "persistence/persistent_data.h"

namespace {
// Set once at start-up and reused for every input, so whatever one read leaves in the component is
// still there for the next. The pointer is not an owner and relies on the kept runtime.
game::persistent_data* s_progress = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    engine::runtime& rt = fuzz::runtime();
    s_progress = engine::game_object::create("progress", rt.active_scene())->add_component<game::persistent_data>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    fuzz::put_file(game::persistent_data::p_file_path(), fuzz::text_of(_data, _size));
    s_progress->read_p_file();
    s_progress->write_p_file();
    return 0;
}
