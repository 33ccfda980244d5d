// Fuzz harness (libFuzzer): a language resource turned into its string table and checked.
#include "fuzz_support.h"
#include "persistence/help_lib_language.h"
#include "persistence/string_table.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    std::string error;
    const game::string_table table = game::help_lib::language_json_to_arrays(fuzz::text_of(_data, _size), &error);
    if (error.empty()) game::help_lib::check_language_arrays_for_errors(table);
    return 0;
}
