// help_lib's language-table operations: turning a language resource into a string table and
// checking a table for missing arrays.
#include <exception>

#include "core/help_lib.h"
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
        j = engine::json_map::json::parse(_json.begin(), _json.end());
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

}  // namespace game
