#pragma once
// JSON mapping of plain records by field name. Declare the record's fields once, in order:
//
//   struct options_record { int s_music_volume = 10; int s_sound_volume = 10; };
//   ENGINE_JSON_RECORD(options_record, s_music_volume, s_sound_volume)
//
// Reading keeps the record's defaults for missing keys; a value of the wrong type is an error the
// caller sees. Writing keeps the declared order and pretty-prints with four spaces.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Defines to_json/from_json for the order-keeping JSON type (use it in the record's namespace).
#define ENGINE_JSON_RECORD(Type, ...)                                                            \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                  \
    }                                                                                            \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
        const Type nlohmann_json_default_obj{};                                                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))   \
    }

namespace engine::json_map {

using json = nlohmann::ordered_json;

// Parses `text` into a record; false with the reason in `error` on bad JSON or a type mismatch.
template <class T>
bool from_text(std::string_view text, T& out, std::string* error = nullptr) {
    try {
        json j = json::parse(text.begin(), text.end());
        if (!j.is_object()) {
            if (error) *error = "not a JSON object";
            return false;
        }
        T value = j.template get<T>();
        out = std::move(value);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

template <class T>
std::string to_text(const T& record, bool pretty = true) {
    json j = record;
    return pretty ? j.dump(4) : j.dump();
}

}  // namespace engine::json_map
