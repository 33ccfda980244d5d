// Fuzz harness (libFuzzer): a resource path as scenes, templates and the command line name them.
// A path taken as safe must stay inside the resources folder; anything else is a finding.
#include <cstdlib>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const std::string path(fuzz::text_of(_data, _size));
    if (!engine::resources::is_safe_path(path)) return 0;
    const std::filesystem::path root = engine::resources::root();
    const std::filesystem::path inside = (root / path).lexically_normal();
    const auto [end, _] = std::mismatch(root.begin(), root.end(), inside.begin(), inside.end());
    if (end != root.end() || inside == root) std::abort();
    engine::resources::load_text(path);
    return 0;
}
