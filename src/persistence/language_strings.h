#pragma once
// language_strings: the scene singleton that owns the 37 string tables of the game. It loads them
// all from the "language/" resources when its object is created; every screen then looks its
// texts up as table[s_language][entry] whenever it opens or refreshes.
//
// In this build every slot of a table holds the resource's simplified-Chinese array, so the game
// shows the Chinese texts whatever language is selected; the language option still shows the
// selected language's own name (m_option_values).
//
// A resource that is missing, is not valid JSON, or has no "chinese_simplified" array is a data
// error: it is reported on standard error naming the resource, and that table stays empty (its
// texts read as ""), so the scene keeps running.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/generic_singleton.h"
#include "persistence/string_table.h"

namespace game {

class language_strings : public generic_singleton<language_strings> {
public:
    // ---- the tables (entry meanings are given by the screens that read them)
    string_table m_scan_progress;    // [0] something in range, [1] nothing in range
    string_table m_scan_results;     // one verdict per thing_type value 0..44
    string_table m_lvl_1_intro_dialogue;
    string_table m_lvl_2_intro_dialogue;
    string_table m_lvl_3_intro_dialogue;
    string_table m_lvl_4_intro_dialogue;
    string_table m_lvl_5_intro_dialogue;
    string_table m_lvl_1_outro_dialogue_bad;
    string_table m_lvl_2_outro_dialogue_bad;
    string_table m_lvl_3_outro_dialogue_bad;
    string_table m_lvl_4_outro_dialogue_bad;
    string_table m_lvl_5_outro_dialogue_bad;
    string_table m_lvl_2_outro_dialogue_ultra_bad;
    string_table m_lvl_1_outro_dialogue_good;
    string_table m_lvl_2_outro_dialogue_good;
    string_table m_lvl_3_outro_dialogue_good;
    string_table m_lvl_4_outro_dialogue_good;
    string_table m_lvl_5_outro_dialogue_good;
    string_table m_skip;             // loaded; no screen reads it
    string_table m_days;             // title-card day caption per level index 0..4
    string_table m_titles;           // title-card title per level index 0..4
    string_table m_options;          // the twelve options rows in menu order; [10] "back"
    language_array m_option_values;  // each language's own name, entry = language_type value
    string_table m_options_off_on;   // [0] off, [1] on
    string_table m_pause_header;     // [0]
    string_table m_pause_menu;       // [0] continue (also every continue prompt), [1] options,
                                     // [2] controls (also the controls header), [3] quit
    string_table m_main_menu;        // continue, new game, options, controls, credits, quit
    string_table m_loading;          // [0]
    string_table m_weapon_names;     // entry = tool number 0..5 (0: no tool)
    string_table m_tutorial;         // [0] move, [1] look, [2] switch tool, [3] use tool
    string_table m_instrument_desc;  // entry = tool number - 1
    string_table m_new_game_intro;   // the opening dialogue of a new game
    string_table m_hints;            // level 1-1: [0] scan, [1] cut, [2] laser, [3] flush
    string_table m_hints_1_2;        // level 1-2: shown 0, 1, 2 in turn
    string_table m_new_game_menu;    // [0] warning, [1] confirm, [2] cancel
    string_table m_gamepad_disconnect;  // [0]
    string_table m_the_end;          // [0]

    // ---- the resources, in the order they are loaded
    struct language_resource {
        std::string_view m_name;              // resource "language/<m_name>"
        string_table language_strings::*m_table;  // null for the language names (m_option_values)
    };
    static const std::array<language_resource, 37> c_resources;

    // ---- life cycle
    // Registers the singleton, then loads every table (see c_resources).
    void awake() override;

    // ---- loading
    // Loads resource "language/<_name>" into a table (help_lib::language_json_to_arrays) and,
    // unless `_ignore_error_check`, checks it (help_lib::check_language_arrays_for_errors).
    // Problems are reported and leave the table (or its slots) empty.
    string_table load(std::string_view _name, bool _ignore_error_check);

    // The data errors reported while loading, one line each (empty for the shipped texts).
    const std::vector<std::string>& data_errors() const { return m_data_errors; }

private:
    void report_data_error(const std::string& _line);

    // Filled by load(); kept for the life of the scene object.
    std::vector<std::string> m_data_errors;
};

namespace help_lib {
// The scene's string tables, or null.
inline language_strings* get_language_strings() { return language_strings::get(); }
}  // namespace help_lib

}  // namespace game
