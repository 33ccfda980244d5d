// Fuzz harness (libFuzzer): the preference store's "prefs.json", read, used and saved.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    fuzz::put_file(fuzz::data_folder() / "prefs.json", fuzz::text_of(_data, _size));
    // The store outlives a single input, so it must be reloaded after the file is replaced and
    // before the reads below, or they would see values left by the previous input.
    engine::prefs::reload();
    const int uses = engine::prefs::get_int("UseNumber0", 3);
    const std::string date = engine::prefs::get_string("LastResetDate0", "");
    engine::prefs::set_int("UseNumber0", uses + int(date.size() % 2));
    engine::prefs::save();
    return 0;
}
