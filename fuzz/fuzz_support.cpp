/*
 * Prepares the process-wide state a fuzz run works in and removes its temporary folder at exit.
 * set_up must come first, because the folder path stays empty until then; the runtime is built on
 * its first request.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>

namespace fuzz {

namespace {
std::filesystem::path& folder() {
    static std::filesystem::path p;
    return p;
}

// The real calls, minus the flushes.
engine::files::write_calls c_unflushed = [] {
    engine::files::write_calls calls = engine::files::system_write_calls();
    // Returning 0 reports success, so callers carry on as if the flush had happened.
    calls.fsync = [](int) { return 0; };
    return calls;
}();
}  // namespace

void put_file(const std::filesystem::path& _path, std::string_view _text) {
    if (FILE* f = std::fopen(_path.c_str(), "wb")) {
        std::fwrite(_text.data(), 1, _text.size(), f);
        std::fclose(f);
    }
}

void set_up() {
    engine::set_log_sink([](bool, std::string_view) {});
    // mkdtemp overwrites the X's in place, so it needs a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "peristalsis_fuzz_XXXXXX").string();
    folder() = mkdtemp(tmpl.data());
    engine::files::set_data_folder(folder());
    engine::files::set_write_calls(&c_unflushed);
    engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    engine::prefs::reload();
    // The folder goes when the run ends, however it ends normally.
    std::atexit([] {
        // The error_code overload keeps a failed removal from throwing inside an exit handler,
        // which would terminate the process.
        std::error_code ec;
        std::filesystem::remove_all(folder(), ec);
    });
}

const std::filesystem::path& data_folder() { return folder(); }

engine::runtime& runtime() {
    static std::unique_ptr<engine::runtime> rt = [] {
        auto r = std::make_unique<engine::runtime>(engine::runtime_config{});
        r->create_scene("fuzz_scene");
        return r;
    }();
    return *rt;
}

}  // namespace fuzz
