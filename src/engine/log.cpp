/*
 * Sends each line to the installed sink, or, while that is empty, to stdout or stderr with a
 * newline and a flush; log_once passes only unseen text on to log.
 */
#include "engine/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

namespace engine {
namespace {
log_sink& sink() {
    // Built on first use, so logging works even during static initialisation.
    static log_sink s;
    return s;
}
}  // namespace

void log(std::string_view line) {
    if (sink()) return sink()(false, line);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void log_error(std::string_view line) {
    if (sink()) return sink()(true, line);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void log_once(std::string_view line) {
    static std::unordered_set<std::string> seen;
    if (seen.insert(std::string(line)).second) log(line);
}

void set_log_sink(log_sink s) { sink() = std::move(s); }

}  // namespace engine
