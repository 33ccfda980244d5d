/*
 * Answers text lookups by language and entry with references that stay valid, even for indexes out
 * of range. A bad language falls back to slot 0 and a bad entry to one shared empty string, and
 * each distinct complaint is logged once. Tables are filled through set_array, and set_source then
 * names the resource in the log lines.
 */
#include "persistence/string_table.h"

#include <unordered_set>

#include "engine/log.h"

namespace game {

namespace {

// Lives at namespace scope because operator[] returns a reference to it; a local string would
// dangle.
const std::string c_empty_text;

// A screen asks for the same missing text every frame; say so once, on standard error.
void report_once(const std::string& _line) {
    static std::unordered_set<std::string> s_reported;
    if (s_reported.insert(_line).second) engine::log_error(_line);
}

// Indexed directly by language number, so the order must follow the language_type values.
const char* const c_field_names[c_language_count] = {
    "english", "chinese_simplified", "chinese_traditional", "russian", "spanish", "brazilian",
    "german",  "french",             "japanese",            "polish",  "korean",  "turkish",
};

}  // namespace

const char* language_field_name(int _language) {
    if (_language < 0 || _language >= c_language_count) return "";
    return c_field_names[_language];
}

language_array::language_array(std::vector<std::string> _entries, std::string _source)
    : m_entries(std::move(_entries)), m_source(std::move(_source)) {}

const std::string& language_array::operator[](int _entry) const {
    if (_entry >= 0 && _entry < size()) return m_entries[static_cast<size_t>(_entry)];
    report_once("language: \"" + (m_source.empty() ? std::string("(unnamed table)") : m_source) +
                     "\" has no entry " + std::to_string(_entry) + " (it has " +
                     std::to_string(m_entries.size()) + "); showing an empty text");
    return c_empty_text;
}

const language_array& string_table::operator[](int _language) const {
    if (_language >= 0 && _language < c_language_count) return m_slots[static_cast<size_t>(_language)];
    report_once("language: no language " + std::to_string(_language) + "; using language 0");
    return m_slots[0];
}

bool string_table::has_array(int _slot) const {
    return _slot >= 0 && _slot < c_language_count && m_has_array[static_cast<size_t>(_slot)];
}

// A slot out of range is ignored. The stored array brings its own source name, so call set_source
// after the last set_array.
void string_table::set_array(int _slot, language_array _array) {
    if (_slot < 0 || _slot >= c_language_count) return;
    m_slots[static_cast<size_t>(_slot)] = std::move(_array);
    m_has_array[static_cast<size_t>(_slot)] = true;
}

void string_table::set_source(const std::string& _source) {
    for (auto& slot : m_slots) slot.set_source(_source);
}

}  // namespace game
