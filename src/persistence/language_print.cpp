/*
 * Reads one language resource as raw JSON and writes a single array of it as numbered lines; a
 * static registrar offers this as a command-line tool. Because it does not go through
 * string_table, every array in the file stays readable here.
 */
#include "persistence/language_print.h"

#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/json_map.h"
#include "engine/resources.h"

namespace game {

bool print_language_table(std::string_view _name, std::string_view _array, std::ostream& _out,
                          std::ostream& _err) {
    const std::string path = "language/" + std::string(_name);
    const auto text = engine::resources::load_text(path);
    if (!text) {
        _err << "no language resource \"" << path << "\" (look in resources/language/)\n";
        return false;
    }
    nlohmann::ordered_json j;
    try {
        j = engine::json_map::parse(*text);
    } catch (const std::exception& e) {
        _err << "\"" << path << "\" is not valid JSON: " << e.what() << "\n";
        return false;
    }
    const std::string key(_array);
    // j[key] has to come last: on a non-const object it would insert a null for a missing key, and
    // on a non-object it would throw.
    if (!j.is_object() || !j.contains(key) || !j[key].is_array()) {
        _err << "\"" << path << "\" has no array \"" << key << "\"\n";
        return false;
    }
    int index = 0;
    for (const auto& entry : j[key]) {
        // Numbers start at 0, and an entry that is not a string is printed as its JSON, so the
        // entries after it keep their numbers.
        _out << index++ << '\t' << (entry.is_string() ? entry.get<std::string>() : entry.dump()) << '\n';
    }
    return true;
}

}  // namespace game

namespace {
// peristalsis --print-language NAME ARRAY: read the texts side by side in any language.
const engine::resources::registrar s_print_language_tool{[] {
    engine::register_app_tool("--print-language", 2,
                              "--print-language NAME ARRAY  print language table NAME in ARRAY (e.g. english) and exit",
                              [](const std::vector<std::string>& args) {
                                  return game::print_language_table(args[0], args[1], std::cout, std::cerr) ? 0 : 2;
                              });
}};
}  // namespace
