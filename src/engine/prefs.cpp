/*
 * Keeps the preferences as one JSON object in memory, loaded from the file on first use. Getters
 * and setters go through values(), which also loads again when the data folder has changed.
 * Changes stay in memory until save() writes them; a reload() or a change of folder before that
 * drops them.
 */
#include "engine/prefs.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/json_map.h"
#include "engine/log.h"

namespace engine::prefs {

namespace {
using json = nlohmann::ordered_json;

struct store {
    std::optional<json> values;  // loaded lazily
    std::filesystem::path loaded_from;
};
store& st() {
    static store s;
    return s;
}

std::filesystem::path file() { return files::data_folder() / "prefs.json"; }

json& values() {
    auto& s = st();
    if (!s.values || s.loaded_from != file()) {
        s.loaded_from = file();
        // Set before reading, so a missing or broken file leaves an empty object and is not tried
        // again on the next call.
        s.values = json::object();
        if (auto text = files::read_text(s.loaded_from)) {
            try {
                json j = json_map::parse(*text);
                if (j.is_object()) s.values = std::move(j);
                else log_error("prefs: " + s.loaded_from.string() + " is not a JSON object; starting empty");
            } catch (const std::exception& e) {
                log_error("prefs: " + s.loaded_from.string() + " is broken (" + e.what() + "); starting empty");
            }
        }
    }
    return *s.values;
}
}  // namespace

bool has_key(std::string_view key) { return values().contains(std::string(key)); }

int get_int(std::string_view key, int default_value) {
    const json& v = values();
    auto it = v.find(std::string(key));
    if (it == v.end()) return default_value;
    // A value that number_as() cannot give as an int yields the default.
    return json_map::number_as<int>(*it).value_or(default_value);
}

// An existing value is replaced whatever its kind, so a text can become an integer.
void set_int(std::string_view key, int value) { values()[std::string(key)] = value; }

std::string get_string(std::string_view key, std::string_view default_value) {
    const json& v = values();
    auto it = v.find(std::string(key));
    // A number under this key yields the default; it is not converted to text.
    return (it != v.end() && it->is_string()) ? it->get<std::string>() : std::string(default_value);
}

void set_string(std::string_view key, std::string_view value) { values()[std::string(key)] = std::string(value); }

void delete_key(std::string_view key) { values().erase(std::string(key)); }
void delete_all() { values() = json::object(); }

bool save() {
    std::string error;
    if (!files::write_text(file(), values().dump(4), &error)) {
        log_error("prefs: " + error);
        return false;
    }
    return true;
}

// Nothing is read here: the next access loads the file.
void reload() { st().values.reset(); }

}  // namespace engine::prefs
