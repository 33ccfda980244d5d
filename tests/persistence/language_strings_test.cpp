// language_strings and the help_lib table operations: how resources become tables, what a broken
// resource does, and what the shipped tables look like through the loader.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/registry.h"
#include "persistence/help_lib_language.h"
#include "persistence/language_strings.h"
#include "persistence/string_table.h"
#include "test_support.h"

namespace {

using game::c_language_count;
namespace help_lib = game::help_lib;
using game::language_strings;
using game::string_table;

// Twelve arrays that all differ: entry 0 of array "x" is "x-0".
std::string twelve_different_arrays() {
    // Assembles the JSON by hand, where only the first field goes without a leading comma. Because
    // each text carries its array's name, a test can see which array a slot was filled from.
    std::string text = "{";
    for (int lang = 0; lang < c_language_count; ++lang) {
        const std::string f = game::language_field_name(lang);
        text += (lang ? ", \"" : "\"") + f + "\": [\"" + f + "-0\", \"" + f + "-1\"]";
    }
    return text + "}";
}

// A screen that takes a text when it is created, as the menus do.
class text_reader_on_creation : public engine::component {
public:
    // With no tables present yet the text stays empty, so a wrong creation order shows up as a
    // failed comparison instead of a null access.
    void awake() override {
        if (auto* ls = help_lib::get_language_strings()) m_text = ls->m_main_menu[1][1];
    }
    std::string m_text;
};
engine::component_registrar<text_reader_on_creation> s_text_reader_reg{"text_reader_on_creation", 0};

class LanguageStrings : public test_support::headless_test {
protected:
    // Points the resources at a private folder holding the given language files.
    void use_private_resources() {
        // Switching the root is not enough: the cache is cleared too, so that a file read earlier
        // from the shipped folder is not served from memory. Call this before create(), since the
        // component loads its tables as it is created.
        std::filesystem::create_directories(m_resources.path / "language");
        engine::resources::set_root(m_resources.path);
        engine::resources::clear_cache();
    }
    void write_language_file(const std::string& _name, const std::string& _text) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before anything loads it.
        std::ofstream(m_resources.path / "language" / (_name + ".json")) << _text;
    }
    language_strings* create() { return make("language_strings")->add_component<language_strings>(); }

    test_support::temp_folder m_resources;
};

}  // namespace

// The input has a different array for each language, yet every slot must hold chinese_simplified,
// so the language index has no influence on the text that is read.
TEST(LanguageJsonToArrays, EverySlotHoldsTheSimplifiedChineseArrayWhateverTheOtherArraysSay) {
    std::string error;
    const string_table table = help_lib::language_json_to_arrays(twelve_different_arrays(), &error);
    EXPECT_TRUE(error.empty()) << error;
    for (int lang = 0; lang < c_language_count; ++lang) {
        ASSERT_TRUE(table.has_array(lang));
        ASSERT_EQ(table[lang].size(), 2);
        EXPECT_EQ(table[lang][0], "chinese_simplified-0");
        EXPECT_EQ(table[lang][1], "chinese_simplified-1");
    }
    EXPECT_EQ(help_lib::check_language_arrays_for_errors(table), "");
}

TEST(LanguageJsonToArrays, OnlyTheChineseArrayIsNeededAndAnEmptyOneIsNoError) {
    const string_table only = help_lib::language_json_to_arrays(R"({"chinese_simplified": ["一"]})");
    EXPECT_EQ(only[game::language_type::turkish][0], "一");
    EXPECT_EQ(help_lib::check_language_arrays_for_errors(only), "");

    // Empty differs from missing: the array exists with no entries, so has_array is true and the
    // check finds nothing to report.
    const string_table empty = help_lib::language_json_to_arrays(R"({"chinese_simplified": []})");
    EXPECT_TRUE(empty.has_array(0));
    EXPECT_EQ(help_lib::check_language_arrays_for_errors(empty), "");
}

// Two kinds of failure are kept apart. Parsing reports through the error text, which stays empty
// here since the JSON is well formed; the missing array is found by
// check_language_arrays_for_errors, whose answer names it. A default-built table fails that check
// too.
TEST(LanguageJsonToArrays, AMissingChineseArrayLeavesEverySlotWithoutAnArrayAndFailsTheCheck) {
    std::string error;
    const string_table table =
        help_lib::language_json_to_arrays(R"({"english": ["a"], "chinese_traditional": ["甲"]})", &error);
    EXPECT_TRUE(error.empty()) << "a well-formed file without the array is not a parse error";
    for (int lang = 0; lang < c_language_count; ++lang) EXPECT_FALSE(table.has_array(lang));
    const std::string problem = help_lib::check_language_arrays_for_errors(table);
    EXPECT_NE(problem.find("chinese_simplified"), std::string::npos) << problem;
    EXPECT_NE(help_lib::check_language_arrays_for_errors(string_table{}), "");
}

TEST(LanguageJsonToArrays, MalformedTextIsAnErrorNotACrash) {
    const char* cases[] = {
        "{",                                            // cut short
        "[\"a\"]",                                      // not an object
        R"({"chinese_simplified": "not an array"})",    // wrong type
        R"({"chinese_simplified": ["a", 3]})",          // an entry that is not text
        R"({"chinese_simplified": ["a"], "english": {}})",  // another array malformed
        "",
    };
    // Each case gets its own error string, so a message from one cannot hide silence in the next.
    // In the fifth case the Chinese array is good, but the malformed english one still rejects the
    // whole text and leaves no array. Reading such a table gives an empty string.
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        const string_table table = help_lib::language_json_to_arrays(text, &error);
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(table.has_array(1));
        EXPECT_EQ(table[1][0], "");
    }
}

TEST_F(LanguageStrings, CreationLoadsEveryShippedTableIntoEveryLanguageSlot) {
    language_strings* ls = create();
    ASSERT_NE(ls, nullptr);
    EXPECT_EQ(language_strings::s_instance, ls);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ls->data_errors().empty()) << ls->data_errors().front();
    for (const auto& r : language_strings::c_resources) {
        // An entry with a null m_table has no string_table member to reach through ->*, so it is
        // skipped.
        if (!r.m_table) continue;
        SCOPED_TRACE(std::string(r.m_name));
        const string_table& table = ls->*(r.m_table);
        ASSERT_GT(table[1].size(), 0);
        for (int lang = 0; lang < c_language_count; ++lang) {
            ASSERT_TRUE(table.has_array(lang));
            EXPECT_EQ(table[lang].entries(), table[1].entries());
        }
        EXPECT_EQ(table[1].source(), "language/" + std::string(r.m_name));
    }
    EXPECT_EQ(ls->m_scan_results[1].size(), 45);
    EXPECT_EQ(ls->m_weapon_names[1].size(), 6);
    EXPECT_EQ(ls->m_instrument_desc[1].size(), 5);
    EXPECT_EQ(ls->m_options[1].size(), 12);
    EXPECT_EQ(ls->m_main_menu[1].size(), 6);
    EXPECT_EQ(ls->m_pause_menu[1].size(), 4);
    EXPECT_EQ(ls->m_days[1].size(), 5);
    EXPECT_EQ(ls->m_titles[1].size(), 5);
    EXPECT_EQ(ls->m_option_values.size(), 12);
    // The shown texts are the simplified-Chinese ones.
    EXPECT_EQ(ls->m_days[0][0], "星期一");
    EXPECT_EQ(ls->m_weapon_names[0][1], "扫描器");
    EXPECT_EQ(ls->m_the_end[0][0], "剧终");
}

TEST_F(LanguageStrings, AScenePlacesItByNameAndItsTablesAreReadyWhenTheSceneStarts) {
    ASSERT_NE(load_json("texts", R"({"objects": [
        {"name": "language_strings", "components": [{"type": "language_strings"}]}]})"),
              nullptr);
    language_strings* ls = help_lib::get_language_strings();
    ASSERT_NE(ls, nullptr);
    EXPECT_TRUE(ls->data_errors().empty());
    EXPECT_EQ(ls->m_loading[0][0], "加载中……");
}

// The reader comes first in the file, yet must find the tables filled in its awake. Creation in
// file order would leave its m_text empty.
TEST_F(LanguageStrings, IsCreatedBeforeTheScreensOfItsSceneWhateverTheirPlaceInTheFile) {
    ASSERT_NE(load_json("menu", R"({"objects": [
        {"name": "menu_ui", "components": [{"type": "text_reader_on_creation"}]},
        {"name": "language_strings", "components": [{"type": "language_strings"}]}]})"),
              nullptr);
    auto* reader = engine::find_object_of_type<text_reader_on_creation>();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->m_text, "新游戏");
}

// The menu texts come from the same array in every slot, so the index makes no difference. The
// option values are the exception: position n holds language n's own name for itself.
TEST_F(LanguageStrings, SelectingAnyLanguageChangesOnlyTheNameShownForTheLanguageOption) {
    language_strings* ls = create();
    const char* own_names[c_language_count] = {"English", "简体中文", "繁體中文", "Русский", "Español",
                                              "Português (Brasil)", "Deutsch", "Français", "日本語",
                                              "Polski", "한국어", "Türkçe"};
    for (int lang = 0; lang < c_language_count; ++lang) {
        SCOPED_TRACE(lang);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(ls->m_main_menu[lang][i], ls->m_main_menu[1][i]);
        EXPECT_EQ(ls->m_pause_menu[lang][0], "继续");
        EXPECT_EQ(ls->m_option_values[lang], own_names[lang]);
    }
}

TEST_F(LanguageStrings, AMissingChineseArrayIsReportedByNameUnlessItIsTheLanguageNames) {
    use_private_resources();
    const std::string no_chinese = R"({"english": ["Monday"], "german": ["Montag"]})";
    write_language_file("days_language_data", no_chinese);
    write_language_file("options_language_values", no_chinese);
    // The capture has to exist before create(), because the messages are logged while the
    // component is created.
    test_support::log_capture log;
    language_strings* ls = create();

    // 35 resources are absent from this folder, one lacks its array, the language names skip the check.
    EXPECT_EQ(ls->data_errors().size(), 36u);
    EXPECT_TRUE(log.has_err("language/days_language_data"));
    EXPECT_TRUE(log.has_err("chinese_simplified"));
    EXPECT_FALSE(log.has_err("language/options_language_values"));
    EXPECT_EQ(ls->m_days[1][0], "");
    EXPECT_TRUE(ls->m_option_values.empty());

    // Loaded on its own with the check, the same text is an error naming that resource.
    const size_t before = ls->data_errors().size();
    // With false the missing array is no longer excused, so this load adds exactly one error.
    ls->load("options_language_values", false);
    ASSERT_EQ(ls->data_errors().size(), before + 1);
    EXPECT_NE(ls->data_errors().back().find("language/options_language_values"), std::string::npos);
}

TEST_F(LanguageStrings, ASceneWithoutAnyLanguageResourceKeepsRunningWithEmptyTexts) {
    use_private_resources();
    test_support::log_capture log;
    language_strings* ls = create();
    ASSERT_EQ(ls->data_errors().size(), 37u);
    for (const auto& r : language_strings::c_resources) {
        const std::string path = "language/" + std::string(r.m_name);
        EXPECT_TRUE(log.has_err("\"" + path + "\" is missing")) << path;
    }
    EXPECT_EQ(ls->m_loading[1][0], "");
    // Index 44 is the last of the 45 shipped entries; with no file behind the table it reads as
    // empty text, so a fixed index needs no size check first.
    EXPECT_EQ(ls->m_scan_results[1][44], "");
    EXPECT_TRUE(ls->m_lvl_1_intro_dialogue[1].entries().empty());
    EXPECT_EQ(ls->m_option_values[9], "");
    frames(3);
    EXPECT_EQ(language_strings::s_instance, ls);
}

TEST_F(LanguageStrings, BrokenResourcesAreReportedWithTheirNameAndLeaveTheOthersIntact) {
    use_private_resources();
    write_language_file("loading_language_data", R"({"chinese_simplified": ["加载中"]})");
    // This text is cut off before its closing brackets, while the next is well-formed JSON with
    // numbers where texts belong; both count as invalid.
    write_language_file("the_end", "{ \"chinese_simplified\": [\"剧终\" ");
    write_language_file("skip_language_data", R"({"chinese_simplified": [1, 2]})");
    language_strings* ls = create();
    EXPECT_EQ(ls->m_loading[3][0], "加载中");
    EXPECT_EQ(ls->m_the_end[1][0], "");
    // The absent resources add errors as well, so the length of the list proves nothing here. Only
    // messages with the two broken names are counted, and the good file must not be named at all.
    int named = 0;
    for (const auto& e : ls->data_errors()) {
        if (e.find("language/the_end\" is not a valid language file") != std::string::npos) ++named;
        if (e.find("language/skip_language_data\" is not a valid language file") != std::string::npos) ++named;
        EXPECT_EQ(e.find("language/loading_language_data"), std::string::npos) << e;
    }
    EXPECT_EQ(named, 2);
}

TEST_F(LanguageStrings, ReadingPastATableIsEmptyAndReportedOnceNamingTheTable) {
    language_strings* ls = create();
    // Reading index 77 twice must log once. The count looks for 77 and the table's path in the
    // same message, so it is aimed at that read and not at the one at -1.
    test_support::log_capture log;
    EXPECT_EQ(ls->m_days[1][77], "");
    EXPECT_EQ(ls->m_days[1][77], "");
    EXPECT_EQ(ls->m_days[1][-1], "");
    int reports = 0;
    for (const auto& l : log.err)
        if (l.find("language/days_language_data") != std::string::npos && l.find("77") != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 1);
    // A language number the options file should never hold reads the first slot.
    EXPECT_EQ(ls->m_days[12][0], "星期一");
    EXPECT_EQ(ls->m_days[-3][4], "星期五");
}
