#pragma once
// The preference store: integers and texts by key, kept in "prefs.json" in the data folder and
// written safely on save(). A missing or broken file starts empty.
#include <string>
#include <string_view>

namespace engine::prefs {

bool has_key(std::string_view key);
int get_int(std::string_view key, int default_value = 0);
void set_int(std::string_view key, int value);
std::string get_string(std::string_view key, std::string_view default_value = {});
void set_string(std::string_view key, std::string_view value);
void delete_key(std::string_view key);
void delete_all();
bool save();    // writes the file now; false (and a log line) on failure
void reload();  // drops the in-memory values and reads the file again (data folder changed)

}  // namespace engine::prefs
