/*
 * Fills the scene's string tables from the language resources, driven by one list that pairs a
 * resource name with the member that receives it. awake() walks the list once, and load() reads,
 * converts and checks one resource. load() hands back a table even when it reports a problem, so a
 * bad resource costs its own texts and the loop goes on to the next.
 */
#include "persistence/language_strings.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "persistence/help_lib_language.h"

namespace game {

// Created early (after the options loader, before the progress) so that a screen reading its
// texts when it is created finds the tables already loaded.
static engine::component_registrar<language_strings> s_language_strings_reg{"language_strings", -850};

using ls = language_strings;

// A null member pointer marks the row whose result goes to m_option_values instead of a table.
// Keep the array size equal to the number of rows: a size too large leaves blank rows at the end,
// and their null pointers would make awake() overwrite the language names.
const std::array<ls::language_resource, 37> ls::c_resources = {{
    {"scan_progress_language_data", &ls::m_scan_progress},
    {"scan_result_language_data", &ls::m_scan_results},
    {"level_1_intro_language_data", &ls::m_lvl_1_intro_dialogue},
    {"level_2_intro_language_data", &ls::m_lvl_2_intro_dialogue},
    {"level_3_intro_language_data", &ls::m_lvl_3_intro_dialogue},
    {"level_4_intro_language_data", &ls::m_lvl_4_intro_dialogue},
    {"level_5_intro_language_data", &ls::m_lvl_5_intro_dialogue},
    {"skip_language_data", &ls::m_skip},
    {"days_language_data", &ls::m_days},
    {"titles_language_data", &ls::m_titles},
    {"options_language_data", &ls::m_options},
    {"options_language_values", nullptr},
    {"off_on_language_data", &ls::m_options_off_on},
    {"pause_header_language_data", &ls::m_pause_header},
    {"pause_menu_language_data", &ls::m_pause_menu},
    {"main_menu_language_data", &ls::m_main_menu},
    {"loading_language_data", &ls::m_loading},
    {"weapon_name_language_data", &ls::m_weapon_names},
    {"tutorial_language_data", &ls::m_tutorial},
    {"instrument_desc_language_data", &ls::m_instrument_desc},
    {"new_game_intro_language_data", &ls::m_new_game_intro},
    {"hints_language_data", &ls::m_hints},
    {"new_game_menu_language_data", &ls::m_new_game_menu},
    {"level_1_outro_good_language_data", &ls::m_lvl_1_outro_dialogue_good},
    {"level_1_outro_bad_language_data", &ls::m_lvl_1_outro_dialogue_bad},
    {"level_2_outro_good_language_data", &ls::m_lvl_2_outro_dialogue_good},
    {"level_2_outro_bad_language_data", &ls::m_lvl_2_outro_dialogue_bad},
    {"level_2_outro_ultra_bad_language_data", &ls::m_lvl_2_outro_dialogue_ultra_bad},
    {"level_3_outro_bad_language_data", &ls::m_lvl_3_outro_dialogue_bad},
    {"level_3_outro_good_language_data", &ls::m_lvl_3_outro_dialogue_good},
    {"level_4_outro_bad_language_data", &ls::m_lvl_4_outro_dialogue_bad},
    {"level_4_outro_good_language_data", &ls::m_lvl_4_outro_dialogue_good},
    {"level_5_outro_bad_language_data", &ls::m_lvl_5_outro_dialogue_bad},
    {"level_5_outro_good_language_data", &ls::m_lvl_5_outro_dialogue_good},
    {"hints_level_1_2_language_data", &ls::m_hints_1_2},
    {"gamepad_disconnect_language_data", &ls::m_gamepad_disconnect},
    {"the_end", &ls::m_the_end},
}};

void language_strings::awake() {
    generic_singleton<language_strings>::awake();
    for (const auto& r : c_resources) {
        if (r.m_table) {
            // For the row of "skip_language_data" this is m_skip = load("skip_language_data",
            // false).
            this->*(r.m_table) = load(r.m_name, false);
        } else {
            // The language names skip the check and keep one array: each name is shown as
            // itself, whatever language is selected.
            m_option_values = load(r.m_name, true)[0];
        }
    }
}

string_table language_strings::load(std::string_view _name, bool _ignore_error_check) {
    const std::string path = "language/" + std::string(_name);
    string_table table;
    const auto text = engine::resources::load_text(path);
    if (!text) {
        report_data_error("language: resource \"" + path + "\" is missing (expected resources/" + path +
                          ".json); its texts will be empty");
    } else {
        std::string error;
        table = help_lib::language_json_to_arrays(*text, &error);
        // The slot check runs only after a clean conversion. A failed one leaves no slot with an
        // array, so checking it too would report the same resource twice; as it is, one call adds
        // at most one error line.
        if (!error.empty()) {
            report_data_error("language: resource \"" + path + "\" is not a valid language file (" + error +
                              "); its texts will be empty");
        } else if (!_ignore_error_check) {
            const std::string problem = help_lib::check_language_arrays_for_errors(table);
            if (!problem.empty())
                report_data_error("language: resource \"" + path + "\": " + problem + "; its texts will be empty");
        }
    }
    // Set after the conversion, which replaces the whole table, and on the failure paths as well,
    // so that an empty table still carries the path of its resource.
    table.set_source(path);
    return table;
}

void language_strings::report_data_error(const std::string& _line) {
    // Kept as well as logged, so that data_errors() can still list the problems once loading is
    // over.
    m_data_errors.push_back(_line);
    engine::log_error(_line);
}

}  // namespace game
