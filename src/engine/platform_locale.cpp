// Locale and desktop-resolution queries on SDL2, with the environment and headless fallbacks.
#include <cctype>
#include <cstdlib>

#include <SDL.h>

#include "engine/platform.h"
#include "engine/run_scoped.h"

namespace engine::platform {
namespace {

std::optional<locale> s_locale_override;
std::optional<resolution> s_resolution_override;
// What a test made the platform answer lasts for its run only.
const run_scoped s_overrides_reset{[] { s_locale_override.reset(), s_resolution_override.reset(); }};

constexpr resolution c_headless_resolution{1920, 1080};

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string title(std::string s) {
    s = lower(std::move(s));
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Assigns one subtag after the language: four letters are a script, two letters or three digits
// a country.
void take_subtag(const std::string& tag, locale& out) {
    if (tag.size() == 4 && std::isalpha(static_cast<unsigned char>(tag[0])))
        out.script = title(tag);
    else if (tag.size() == 2 || tag.size() == 3)
        out.country = upper(tag);
}

locale from_environment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return parse_locale(v);
    }
    return {};
}

}  // namespace

locale parse_locale(const std::string& _text) {
    std::string text = _text;
    // Drop the encoding and the modifier ("pt_BR.UTF-8@euro" -> "pt_BR"), but keep a script
    // modifier ("sr_RS@latin").
    std::string modifier;
    if (auto at = text.find('@'); at != std::string::npos) {
        modifier = text.substr(at + 1);
        text.erase(at);
    }
    if (auto dot = text.find('.'); dot != std::string::npos) text.erase(dot);
    if (text.empty() || text == "C" || text == "POSIX") return {};

    locale out;
    size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        size_t end = text.find_first_of("_-", start);
        if (end == std::string::npos) end = text.size();
        std::string tag = text.substr(start, end - start);
        if (first)
            out.language = lower(tag);
        else if (!tag.empty())
            take_subtag(tag, out);
        first = false;
        start = end + 1;
    }
    if (out.script.empty()) {
        if (modifier == "latin") out.script = "Latn";
        else if (modifier == "cyrillic") out.script = "Cyrl";
    }
    return out;
}

locale preferred_locale() {
    if (s_locale_override) return *s_locale_override;
    // SDL reads the same environment on Linux, but also the desktop's own settings elsewhere;
    // it returns null when nothing is preferred (LANG=C).
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        locale out;
        if (list[0].language) {
            std::string text = list[0].language;
            if (list[0].country) text += std::string("_") + list[0].country;
            out = parse_locale(text);
        }
        SDL_free(list);
        if (!out.language.empty()) return out;
    }
    return from_environment();
}

void set_preferred_locale_override(std::optional<locale> _locale) { s_locale_override = std::move(_locale); }

resolution desktop_resolution() {
    if (s_resolution_override) return *s_resolution_override;
    // Only a running video backend knows the display; without one we are headless.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
            return {mode.w, mode.h};
    }
    return c_headless_resolution;
}

void set_desktop_resolution_override(std::optional<resolution> _resolution) {
    s_resolution_override = _resolution;
}

}  // namespace engine::platform
