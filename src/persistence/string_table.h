#pragma once
// String tables: the texts of one language resource, indexed first by language (a slot per
// language_type value) and then by entry number. Screens look texts up as
// table[s_language][entry]. Reading outside a table is a data error of the shipped texts: it is
// logged once and gives an empty text, so a broken resource shows blanks instead of crashing.
#include <array>
#include <string>
#include <vector>

#include "core/language_type.h"

namespace game {

// One language's entries of a table, in entry order.
class language_array {
public:
    language_array() = default;
    explicit language_array(std::vector<std::string> _entries, std::string _source = {});

    // Entry `_entry`; an entry outside the array logs a data error once and gives "".
    const std::string& operator[](int _entry) const;
    int size() const { return static_cast<int>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }

    // All entries, for callers that take the lines as a whole (the dialogue stepper).
    const std::vector<std::string>& entries() const { return m_entries; }
    operator const std::vector<std::string>&() const { return m_entries; }
    std::vector<std::string>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<std::string>::const_iterator end() const { return m_entries.end(); }

    // The resource path named in data-error messages ("language/days_language_data").
    const std::string& source() const { return m_source; }
    void set_source(std::string _source) { m_source = std::move(_source); }

private:
    std::vector<std::string> m_entries;
    std::string m_source;
};

// A language_array per language_type value. A slot may have no array at all (its resource had
// none); such a slot reads as an empty array.
class string_table {
public:
    string_table() = default;

    // The array of a language. A language outside 0..11 (an options file can hold any number)
    // logs once and reads slot 0: every slot of a shipped table holds the same texts.
    const language_array& operator[](int _language) const;
    const language_array& operator[](language_type _language) const {
        return (*this)[static_cast<int>(_language)];
    }

    bool has_array(int _slot) const;
    void set_array(int _slot, language_array _array);

    // Names the resource in every slot's data-error messages.
    void set_source(const std::string& _source);

private:
    std::array<language_array, c_language_count> m_slots{};
    std::array<bool, c_language_count> m_has_array{};
};

// Name of a language_type value as the resource files spell their arrays ("chinese_simplified"),
// or "" outside 0..11.
const char* language_field_name(int _language);

}  // namespace game
