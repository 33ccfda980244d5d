#pragma once
// JSON mapping of plain records by field name, and the one parser every JSON reader of the game
// goes through. Declare a record's fields once, in order:
//
//   struct options_record { int s_music_volume = 10; int s_sound_volume = 10; };
//   ENGINE_JSON_RECORD(options_record, s_music_volume, s_sound_volume)
//
// Reading keeps the record's defaults for missing keys; a value of the wrong type is an error the
// caller sees, and so is a number the field cannot hold exactly (1e10 or 4294967297 or -5.7 for a
// 32-bit integer, 1e39 for a float): such a number is never converted. Writing keeps the
// declared order and pretty-prints with four spaces.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

// Defines to_json/from_json for the order-keeping JSON type (use it in the record's namespace).
#define ENGINE_JSON_RECORD(Type, ...)                                                            \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                  \
    }                                                                                            \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
        nlohmann_json_t = Type{};                                                                \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_FROM_MEMBER, __VA_ARGS__))           \
    }
#define ENGINE_JSON_FROM_MEMBER(v) ::engine::json_map::read_member(nlohmann_json_j, #v, nlohmann_json_t.v);

namespace engine::json_map {

using json = nlohmann::ordered_json;

// Arrays and objects nest at most this deep in any file the game reads. The game's formats need
// a few dozen levels (an animated hierarchy nests about 30); far deeper files are refused as
// malformed, because copying and printing a value recurse once per level.
constexpr int c_max_depth = 256;

// The error for a file nested deeper than c_max_depth.
struct too_deep : std::runtime_error {
    too_deep();
};

// A number or value that does not fit the field it is read into.
struct bad_value : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses a whole JSON text. Throws (an std::exception) on bad JSON and on nesting deeper than
// c_max_depth; every reader of files and resources parses through here.
json parse(std::string_view text);
// The same without exceptions: false with the reason in `error`.
bool parse(std::string_view text, json& out, std::string* error = nullptr);

// ---- strict reading of one value (throw bad_value naming `key`)

// A short form of a value for messages: numbers and short strings as written, else the type.
std::string describe(const json& j);

// `j` as the number type T when it holds one T can keep: for an integer type a whole number in
// its range, for a floating type a finite number in its range. Nothing for anything else, so a
// fraction, 4294967297 for an int32_t or 1e39 for a float is never converted.
template <class T>
std::optional<T> number_as(const json& j) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            const uint64_t v = j.get<uint64_t>();
            if (v <= uint64_t(std::numeric_limits<T>::max())) return T(v);
        } else if (j.is_number_integer()) {
            const int64_t v = j.get<int64_t>();
            if (v >= int64_t(std::numeric_limits<T>::min()) &&
                (v < 0 || uint64_t(v) <= uint64_t(std::numeric_limits<T>::max())))
                return T(v);
        }
    } else {
        if (j.is_number()) {
            const double v = j.get<double>();
            if (std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<T>::max())) return T(v);
        }
    }
    return std::nullopt;
}

template <class T>
void read_value(const json& j, T& out, const std::string& key) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) throw bad_value(key + ": expected true or false, got " + describe(j));
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        const std::optional<T> v = number_as<T>(j);
        if (!v) throw bad_value(key + ": expected an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                                " to " + std::to_string(std::numeric_limits<T>::max()) + ", got " + describe(j));
        out = *v;
    } else if constexpr (std::is_floating_point_v<T>) {
        const std::optional<T> v = number_as<T>(j);
        if (!v) throw bad_value(key + ": expected a finite number, got " + describe(j));
        out = *v;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) throw bad_value(key + ": expected a string, got " + describe(j));
        out = j.get<std::string>();
    } else if constexpr (requires { typename T::value_type; out.push_back(typename T::value_type{}); }) {
        if (!j.is_array()) throw bad_value(key + ": expected an array, got " + describe(j));
        T values;
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type v{};
            read_value(j[i], v, key + "[" + std::to_string(i) + "]");
            values.push_back(std::move(v));
        }
        out = std::move(values);
    } else {
        // A nested record: its own from_json, which reads its members strictly in turn.
        out = j.get<T>();
    }
}

// `j` read strictly as T (read_value); throws bad_value naming `key`.
template <class T>
T get(const json& j, const std::string& key = "value") {
    T v{};
    read_value(j, v, key);
    return v;
}

// A record member: left at its default when the key is missing, else read strictly.
template <class T>
void read_member(const json& j, const char* key, T& out) {
    if (auto it = j.find(key); it != j.end()) read_value(*it, out, key);
}

// Parses `text` into a record; false with the reason in `error` on bad JSON, nesting deeper
// than c_max_depth, a type mismatch or a number the field cannot hold.
template <class T>
bool from_text(std::string_view text, T& out, std::string* error = nullptr) {
    try {
        json j = parse(text);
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
