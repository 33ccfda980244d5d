// help_lib's language operations: turning a language resource into a string table, checking a
// table for missing arrays, and the system language.
#include "persistence/help_lib_language.h"

#include <exception>

#include "engine/json_map.h"
#include "engine/platform.h"
#include "persistence/language_file.h"
#include "persistence/string_table.h"

namespace game {

string_table help_lib::language_json_to_arrays(std::string_view _json, std::string* _error) {
    string_table table;
    auto fail = [&](const std::string& _why) {
        if (_error) *_error = _why;
        return table;
    };
    engine::json_map::json j;
    try {
        j = engine::json_map::parse(_json);
    } catch (const std::exception& e) {
        return fail(std::string("invalid JSON: ") + e.what());
    }
    if (!j.is_object()) return fail("not a JSON object");
    language_file file;
    try {
        file = j.get<language_file>();
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Without a simplified-Chinese array no slot gets one; the check reports it.
    if (!j.contains("chinese_simplified")) return table;
    // This build shows the simplified-Chinese texts in every language; the file's other arrays
    // are read (and must be well formed) but not used.
    for (int slot = 0; slot < c_language_count; ++slot)
        table.set_array(slot, language_array(file.chinese_simplified));
    return table;
}

std::string help_lib::check_language_arrays_for_errors(const string_table& _table) {
    for (int slot = 0; slot < c_language_count; ++slot) {
        if (!_table.has_array(slot))
            return "language slot " + std::to_string(slot) + " (" + language_field_name(slot) +
                   ") has no array: the resource needs a \"chinese_simplified\" array";
    }
    return {};
}

language_type help_lib::get_system_language() {
    const engine::platform::locale loc = engine::platform::preferred_locale();
    const std::string& lang = loc.language;

    if (lang == "zh") {
        // The script decides; without one the region does, and a bare "zh" is the generic
        // Chinese, which the game treats as traditional.
        if (loc.script == "Hans") return language_type::chinese_simplifed;
        if (loc.script == "Hant") return language_type::chinese_traditional;
        if (loc.country == "CN" || loc.country == "SG") return language_type::chinese_simplifed;
        return language_type::chinese_traditional;
    }
    if (lang == "pt") {
        // Only the Brazilian culture ("pt-BR") has its own texts; Portugal and the rest fall back
        // to English.
        const std::string culture = loc.language + "-" + loc.country;
        return culture == "pt-BR" ? language_type::brazilian : language_type::english;
    }
    if (lang == "fr") return language_type::french;
    if (lang == "de") return language_type::german;
    if (lang == "ja") return language_type::japanese;
    if (lang == "ko") return language_type::korean;
    if (lang == "pl") return language_type::polish;
    if (lang == "ru") return language_type::russian;
    if (lang == "es") return language_type::spanish;
    if (lang == "tr") return language_type::turkish;
    return language_type::english;
}

}  // namespace game
