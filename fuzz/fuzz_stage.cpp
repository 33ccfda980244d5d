// Fuzz harness (libFuzzer): a stage file expanded into its scene, and its colon's mesh built, as
// loading a stage does.
#include "content/stages/stage_layout.h"
#include "engine/json_map.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    content::stages::json doc;
    if (!engine::json_map::parse(fuzz::text_of(_data, _size), doc)) return 0;
    std::string error;
    const content::stages::json scene = content::stages::expand_stage(doc, "fuzz_stage", error);
    if (scene.is_null()) return 0;
    std::optional<content::stages::stage_shape> shape = content::stages::read_stage_shape(doc["stage"], error);
    if (shape) content::stages::stage_colon(*shape).build_mesh();
    return 0;
}
