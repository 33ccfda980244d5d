// Fuzz harness (libFuzzer): the command line, one argument per line of the input.
#include <vector>

#include "engine/app.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const std::string_view text = fuzz::text_of(_data, _size);
    std::vector<std::string> args{"peristalsis"};
    // A trailing newline yields a last empty argument: "a\n" gives "a" from 0 and "" from 2, then
    // start becomes 3 and the loop ends.
    for (size_t start = 0; start <= text.size() && args.size() < 64;) {
        const size_t end = std::min(text.find('\n', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Pointers are taken only once args has stopped growing, since a reallocation would leave them
    // dangling.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    engine::app_options options;
    std::string error;
    engine::parse_app_options(int(args.size()), argv.data(), options, error);
    return 0;
}
