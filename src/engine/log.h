#pragma once
// The log. Game lines go to standard output exactly as given (no level, no prefix); errors go to
// standard error. Tests can capture both.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

void log(std::string_view line);        // a plain line on standard output
void log_error(std::string_view line);  // a line on standard error
// Logs `line` only the first time this exact text is passed (for "unsupported" notices).
void log_once(std::string_view line);

// Redirects both streams (tests); pass an empty function to restore the console.
using log_sink = std::function<void(bool is_error, std::string_view line)>;
void set_log_sink(log_sink sink);

}  // namespace engine
