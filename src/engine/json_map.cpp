#include "engine/json_map.h"

namespace engine::json_map {

too_deep::too_deep() : std::runtime_error("nested deeper than " + std::to_string(c_max_depth) + " levels") {}

json parse(std::string_view text) {
    // The parser reports the depth of every array and object it opens; stopping there keeps a
    // hostile file from building a value too deep to copy or print.
    const json::parser_callback_t limit_depth = [](int depth, json::parse_event_t event, json&) {
        if (depth >= c_max_depth &&
            (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start))
            throw too_deep();
        return true;
    };
    return json::parse(text.begin(), text.end(), limit_depth);
}

bool parse(std::string_view text, json& out, std::string* error) {
    try {
        out = parse(text);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

std::string describe(const json& j) {
    if (j.is_number() || j.is_boolean() || j.is_null()) return j.dump();
    if (j.is_string() && j.get_ref<const std::string&>().size() <= 40)
        return j.dump(-1, ' ', false, json::error_handler_t::replace);
    return j.is_array() ? "an array" : j.is_object() ? "an object" : std::string("a ") + j.type_name();
}

}  // namespace engine::json_map
