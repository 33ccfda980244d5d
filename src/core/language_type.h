#pragma once
// The languages the game knows. The value is what the options store in s_language and what the
// string tables are indexed by first. Value 1 keeps its historical spelling `chinese_simplifed`.
#include <cstdint>
#include <string_view>

namespace game {

enum class language_type : int32_t {
    english = 0,
    chinese_simplifed = 1,
    chinese_traditional = 2,
    russian = 3,
    spanish = 4,
    brazilian = 5,
    german = 6,
    french = 7,
    japanese = 8,
    polish = 9,
    korean = 10,
    turkish = 11,
};

constexpr int32_t c_language_count = 12;

// The enumerator's name ("english", "chinese_simplifed"); "" for a value outside 0..11.
constexpr std::string_view language_type_name(language_type _language) {
    constexpr std::string_view c_names[c_language_count] = {
        "english", "chinese_simplifed", "chinese_traditional", "russian", "spanish", "brazilian",
        "german",  "french",            "japanese",            "polish",  "korean",  "turkish"};
    const auto i = static_cast<int32_t>(_language);
    return i >= 0 && i < c_language_count ? c_names[i] : std::string_view{};
}

}  // namespace game
