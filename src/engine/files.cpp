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
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "peristalsis";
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
    std::string tmpl = (folder / ("." + p.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return fail("cannot create a temporary file in " + folder.string() + ": " + std::strerror(errno));
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmpl.c_str());
            return fail("cannot write " + p.string() + ": " + why);
        }
        data += n;
        left -= size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return fail("cannot flush " + p.string() + ": " + why);
    }
    ::chmod(tmpl.c_str(), 0644);
    if (std::rename(tmpl.c_str(), p.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return fail("cannot replace " + p.string() + ": " + why);
    }
    sweep_stale_temporaries(folder, p.filename().string());
    return true;
}

bool set_aside(const fs::path& p, const fs::path& to, std::string* error) {
    if (std::rename(p.c_str(), to.c_str()) != 0) {
        if (error) *error = "cannot rename " + p.string() + " to " + to.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine::files
