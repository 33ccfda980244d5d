#pragma once
// help_lib's language operations: a language resource as a string table, the check of a
// table, and the game's language for the platform's locale.
#include <string>
#include <string_view>

#include "core/language_type.h"
#include "persistence/string_table.h"

namespace game::help_lib {

// The JSON text of a language resource as a table whose every slot holds the file's
// "chinese_simplified" array (no slot has an array when the file has none). Bad JSON or a
// malformed array gives a table without arrays and the reason in `_error`.
string_table language_json_to_arrays(std::string_view _json, std::string* _error = nullptr);
// "" when every slot of the table has an array, otherwise what is wrong.
std::string check_language_arrays_for_errors(const string_table& _table);
// The game's language for the platform's preferred locale.
language_type get_system_language();

}  // namespace game::help_lib
