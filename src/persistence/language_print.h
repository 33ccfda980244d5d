#pragma once
// Prints one array of a language resource, so the texts can be read and reviewed in any of the
// twelve languages (the tables the game builds keep only the simplified-Chinese arrays).
#include <ostream>
#include <string_view>

namespace game {

// Writes the entries of array `_array` ("english", "chinese_simplified", ...) of resource
// "language/<_name>" to `_out`, one line per entry: the entry number, a tab, the text. On a
// missing resource, bad JSON or a missing array it writes the reason to `_err` and returns false.
bool print_language_table(std::string_view _name, std::string_view _array, std::ostream& _out,
                          std::ostream& _err);

}  // namespace game
