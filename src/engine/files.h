#pragma once
// Files: the per-user data folder and whole-file text read and write. Writes go to a temporary
// file in the same folder, are flushed, and then renamed over the old file, so a crash mid-write
// never leaves a truncated file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

// $PERISTALSIS_DATA_DIR, else $XDG_DATA_HOME/peristalsis, else ~/.local/share/peristalsis;
// `--data-dir` and tests override it with set_data_folder(). A relative $XDG_DATA_HOME is
// ignored, as the XDG rules say.
std::filesystem::path data_folder();
void set_data_folder(const std::filesystem::path& p);
std::filesystem::path default_data_folder();

bool exists(const std::filesystem::path& p);
bool create_directories(const std::filesystem::path& p);  // true when the folder exists after
std::optional<std::string> read_text(const std::filesystem::path& p);
// Writes atomically and durably: a temporary file beside `p` is written, flushed and closed, then
// renamed over `p`, and the folder is flushed so the rename itself survives a power cut. False,
// with the reason in `error`, on failure.
bool write_text(const std::filesystem::path& p, std::string_view text, std::string* error = nullptr);
// Renames `p` to `to`, replacing any file there (a file the game could not read, kept beside the
// new one as "<name>.broken"). False, with the reason in `error`, on failure.
bool set_aside(const std::filesystem::path& p, const std::filesystem::path& to, std::string* error = nullptr);

// ---- for tests: the system calls a write makes, replaceable to watch their order or to make one
// fail. Null restores the real ones.
struct write_calls {
    int (*make_temporary)(char* _template);  // mkstemp
    long (*write)(int _fd, const void* _data, unsigned long _size);
    int (*fsync)(int _fd);
    int (*close)(int _fd);
    int (*rename)(const char* _from, const char* _to);
    int (*open_folder)(const char* _path);  // a descriptor to flush the folder through
};
const write_calls& system_write_calls();
void set_write_calls(const write_calls* _calls);

}  // namespace engine::files
