// Fuzz harness (libFuzzer): a template file parsed as the template loader does and instantiated
// into a fresh headless runtime.
#include "engine/json_map.h"
#include "engine/prefab.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    engine::json_map::json doc;
    if (!engine::json_map::parse(fuzz::text_of(_data, _size), doc) || !doc.is_object()) return 0;
    const engine::prefab p("templates/fuzz_template", std::move(doc));
    engine::runtime rt{engine::runtime_config{}};
    rt.create_scene("fuzz_scene");
    engine::instantiate(p);
    return 0;
}
