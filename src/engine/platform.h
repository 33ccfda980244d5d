#pragma once
// Platform queries the game needs at start-up: the user's preferred locale and the desktop's
// resolution. Both have a headless form, and tests override them.
#include <optional>
#include <string>

namespace engine::platform {

// A locale as the platform reports it: "pt", "BR", "" for pt_BR; language lower case, country
// upper case, script title case ("Hans", "Hant", "Latn") when the platform gives one.
struct locale {
    std::string language;
    std::string country;
    std::string script;
    bool operator==(const locale&) const = default;
};

// The user's first preferred locale: SDL's preferred locales, else $LC_ALL, $LC_MESSAGES, $LANG.
// Empty (no language) when there is no preference ("C", "POSIX" or nothing set).
locale preferred_locale();
// Tests (and --lang style tools) fix the answer; nullopt returns to the platform's.
void set_preferred_locale_override(std::optional<locale> _locale);
// Parses a POSIX locale text ("pt_BR.UTF-8", "zh-Hant-TW", "sr_RS@latin"); empty when "C"/"POSIX".
locale parse_locale(const std::string& _text);

struct resolution {
    int width = 0;
    int height = 0;
    bool operator==(const resolution&) const = default;
};

// The desktop's current display mode: from the video backend when it runs, otherwise (headless)
// 1920 x 1080.
resolution desktop_resolution();
// Tests fix the answer; nullopt returns to the platform's.
void set_desktop_resolution_override(std::optional<resolution> _resolution);

}  // namespace engine::platform
