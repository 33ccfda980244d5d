#include "engine/files.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine::files {
namespace fs = std::filesystem;

namespace {
const write_calls c_system_calls = {
    [](char* t) { return ::mkstemp(t); },
    [](int fd, const void* data, unsigned long size) { return long(::write(fd, data, size)); },
    [](int fd) { return ::fsync(fd); },
    [](int fd) { return ::close(fd); },
    [](const char* from, const char* to) { return std::rename(from, to); },
    [](const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); },
};
const write_calls* g_calls = &c_system_calls;

fs::path& override_folder() {
    static fs::path p;
    return p;
}
// Temporary files of this target left by a writer that died mid-write (a crash, a power cut).
// Only old ones go, so a write still running elsewhere keeps its file.
void sweep_stale_temporaries(const fs::path& folder, const std::string& target_name) {
    const std::string prefix = "." + target_name + ".";
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        const auto written = e.last_write_time(ec);
        if (!ec && now - written > std::chrono::minutes(1)) fs::remove(e.path(), ec);
    }
}
}  // namespace

fs::path default_data_folder() {
    if (const char* d = std::getenv("PERISTALSIS_DATA_DIR"); d && *d) return fs::path(d);
    // The XDG rules say a relative path there is invalid and must be ignored.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        return fs::path(x) / "peristalsis";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "peristalsis";
    return fs::current_path() / "peristalsis_data";
}

fs::path data_folder() { return override_folder().empty() ? default_data_folder() : override_folder(); }
void set_data_folder(const fs::path& p) { override_folder() = p; }

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

bool create_directories(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    return fs::is_directory(p, ec);
}

std::optional<std::string> read_text(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool write_text(const fs::path& p, std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!files::create_directories(folder)) return fail("cannot create folder " + folder.string());
    // A temporary file beside the target, flushed to disk, then renamed over it.
    const write_calls& os = *g_calls;
    std::string tmpl = (folder / ("." + p.filename().string() + ".XXXXXX")).string();
    int fd = os.make_temporary(tmpl.data());
    if (fd < 0) return fail("cannot create a temporary file in " + folder.string() + ": " + std::strerror(errno));
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const long n = os.write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = std::strerror(errno);
            os.close(fd);
            ::unlink(tmpl.c_str());
            return fail("cannot write " + p.string() + ": " + why);
        }
        data += n;
        left -= size_t(n);
    }
    // The descriptor is closed whether or not the flush worked.
    const bool synced = os.fsync(fd) == 0;
    const int sync_errno = errno;
    const bool closed = os.close(fd) == 0;
    if (!synced || !closed) {
        const std::string why = std::strerror(synced ? errno : sync_errno);
        ::unlink(tmpl.c_str());
        return fail("cannot flush " + p.string() + ": " + why);
    }
    ::chmod(tmpl.c_str(), 0644);
    if (os.rename(tmpl.c_str(), p.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return fail("cannot replace " + p.string() + ": " + why);
    }
    // The rename lives in the folder: until the folder is flushed a power cut can bring back the
    // old file (or none) after the game said the new one was written.
    const int dir = os.open_folder(folder.c_str());
    if (dir < 0) return fail("cannot open folder " + folder.string() + " to flush it: " + std::strerror(errno));
    const bool dir_synced = os.fsync(dir) == 0 || errno == EINVAL;  // EINVAL: a folder that cannot be flushed
    const int dir_errno = errno;
    os.close(dir);
    if (!dir_synced) return fail("cannot flush folder " + folder.string() + ": " + std::strerror(dir_errno));
    sweep_stale_temporaries(folder, p.filename().string());
    return true;
}

const write_calls& system_write_calls() { return c_system_calls; }
void set_write_calls(const write_calls* _calls) { g_calls = _calls ? _calls : &c_system_calls; }

bool set_aside(const fs::path& p, const fs::path& to, std::string* error) {
    if (std::rename(p.c_str(), to.c_str()) != 0) {
        if (error) *error = "cannot rename " + p.string() + " to " + to.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine::files
