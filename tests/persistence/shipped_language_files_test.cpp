// Checks over the 37 language resources the game ships: every file parses, carries the twelve
// arrays of one length, holds the entries the screens ask for, and has a full Chinese text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/help_lib_rules.h"
#include "core/thing_type.h"
#include "engine/resources.h"
#include "persistence/language_print.h"
#include "persistence/language_strings.h"
#include "persistence/string_table.h"

namespace {

using json = nlohmann::ordered_json;

// Gives a null value when the resource is missing and a discarded one when it does not parse,
// since the last argument turns parse exceptions off. Neither is an object, so a single is_object
// check covers both. The root is set on each call, so no test depends on another having run first.
json read_shipped(const std::string& _name) {
    engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    auto text = engine::resources::load_text("language/" + _name);
    if (!text) return json();
    return json::parse(*text, nullptr, false);
}

// Simplified-Chinese text holds at least one CJK ideograph.
bool has_cjk(const std::string& _s) {
    // Decode UTF-8 just far enough to find a code point in U+4E00..U+9FFF.
    for (size_t i = 0; i < _s.size();) {
        // Example with 星, bytes E6 98 9F: E6 shifted right by 4 is 14, so the length is 3 and the
        // low bits give 6. Adding 18 and then 1F, six bits at a time, gives 0x198 and then 0x661F,
        // which lies in the range.
        unsigned char c = static_cast<unsigned char>(_s[i]);
        char32_t cp = 0;
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (len == 1) cp = c;
        else if (len == 2) cp = c & 0x1f;
        else if (len == 3) cp = c & 0x0f;
        else cp = c & 0x07;
        // The second condition stops at the end of the string, so a sequence cut short is not read
        // past its last byte.
        for (int k = 1; k < len && i + k < _s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(_s[i + k]) & 0x3f);
        // Full-width punctuation such as the colon U+FF1A lies outside this range, so a text of
        // punctuation and Latin letters does not count as Chinese.
        if (cp >= 0x4e00 && cp <= 0x9fff) return true;
        i += static_cast<size_t>(len);
    }
    return false;
}

// Entry counts the screens rely on; dialogue tables are checked by length range below.
struct expected_count {
    const char* m_name;
    int m_count;
};
const expected_count c_expected_counts[] = {
    {"scan_progress_language_data", 2},   {"scan_result_language_data", 45},
    {"skip_language_data", 1},            {"days_language_data", 5},
    {"titles_language_data", 5},          {"options_language_data", 12},
    {"options_language_values", 12},      {"off_on_language_data", 2},
    {"pause_header_language_data", 1},    {"pause_menu_language_data", 4},
    {"main_menu_language_data", 6},       {"loading_language_data", 1},
    {"weapon_name_language_data", 6},     {"tutorial_language_data", 4},
    {"instrument_desc_language_data", 5}, {"hints_language_data", 4},
    {"hints_level_1_2_language_data", 3}, {"new_game_menu_language_data", 3},
    {"gamepad_disconnect_language_data", 1}, {"the_end", 1},
};

}  // namespace

TEST(ShippedLanguageFiles, EveryResourceHasTwelveArraysOfOneLengthAndFullChinese) {
    const auto& resources = game::language_strings::c_resources;
    // Pins the number of resources, so adding or removing one has to be acknowledged here.
    ASSERT_EQ(resources.size(), 37u);
    for (const auto& r : resources) {
        const std::string name(r.m_name);
        SCOPED_TRACE(name);
        json j = read_shipped(name);
        ASSERT_TRUE(j.is_object()) << "missing or not a JSON object";
        size_t length = 0;
        for (int lang = 0; lang < game::c_language_count; ++lang) {
            const char* field = game::language_field_name(lang);
            // contains has to come first: on a non-const object, operator[] inserts a null for an
            // unknown key and would change the document being checked.
            ASSERT_TRUE(j.contains(field) && j[field].is_array()) << "no array " << field;
            // The first language sets the length that the other eleven are measured against.
            if (lang == 0) length = j[field].size();
            EXPECT_EQ(j[field].size(), length) << field;
            for (const auto& e : j[field]) {
                ASSERT_TRUE(e.is_string()) << field;
                EXPECT_FALSE(e.get<std::string>().empty()) << field;
            }
        }
        EXPECT_GT(length, 0u);
        // This table is exempt because its entries are the languages' own names, such as
        // "English", which hold no ideograph in any array.
        if (name != "options_language_values") {
            for (const auto& e : j["chinese_simplified"])
                EXPECT_TRUE(has_cjk(e.get<std::string>())) << "not Chinese: " << e.get<std::string>();
        }
    }
}

TEST(ShippedLanguageFiles, TablesHoldTheEntriesTheScreensAskFor) {
    for (const auto& c : c_expected_counts) {
        SCOPED_TRACE(c.m_name);
        json j = read_shipped(c.m_name);
        ASSERT_TRUE(j.is_object());
        // Counting one language is enough, as the test above requires all twelve arrays of a
        // resource to have the same length.
        EXPECT_EQ(static_cast<int>(j["chinese_simplified"].size()), c.m_count);
    }
    // Dialogues are short scenes shown one line at a time.
    for (const auto& r : game::language_strings::c_resources) {
        const std::string name(r.m_name);
        // Dialogues are recognised by their resource name alone, so a new one is covered as soon
        // as its name contains intro or outro; a name with neither is skipped.
        const bool intro = name.find("intro") != std::string::npos;
        const bool outro = name.find("outro") != std::string::npos;
        if (!intro && !outro) continue;
        SCOPED_TRACE(name);
        // A missing resource ends up as a null value with size 0 here, so the lower bounds of 15
        // and 6 report it too.
        const int lines = static_cast<int>(read_shipped(name)["chinese_simplified"].size());
        if (intro) {
            EXPECT_GE(lines, 15);
            EXPECT_LE(lines, 30);
        } else {
            EXPECT_GE(lines, 6);
            EXPECT_LE(lines, 12);
        }
    }
}

TEST(ShippedLanguageFiles, EachScanVerdictNamesTheKindAtItsEntry) {
    using game::thing_type;
    // The rows may stand in any order, because each verdict is looked up by the numeric value of
    // its kind. That value is the index into the shipped array, so reordering the enumeration
    // means reordering the texts in all languages.
    const std::pair<thing_type, const char*> c_verdicts[] = {
        {thing_type::colon, "Colon wall."},        {thing_type::polyp, "Polyp."},
        {thing_type::steel_nail, "Steel nail."},   {thing_type::blood_fountain, "Bleeding point."},
        {thing_type::polyp_gib, "Polyp fragment."}, {thing_type::barbed_wire, "Barbed wire."},
        {thing_type::shaving, "Metal shavings."},  {thing_type::battery, "Battery."},
        {thing_type::hook, "Fish hook."},          {thing_type::razor, "Razor blade."},
        {thing_type::safety_pin, "Safety pin."},   {thing_type::shotgun_shell, "Shotgun shell."},
        {thing_type::coin, "Coin."},               {thing_type::thumb_tack, "Thumb tack."},
        {thing_type::fatberg, "Fatberg."},         {thing_type::chewing_gum, "Chewing gum."},
        {thing_type::ring, "Wedding ring."},       {thing_type::fatberg_gib, "Fatberg fragment."},
        {thing_type::tick, "Tick."},               {thing_type::tick_gib, "Tick remains."},
        {thing_type::generic_gib, "Tissue debris."}, {thing_type::worm, "Worm."},
        {thing_type::egg_sack, "Egg sack."},       {thing_type::egg_larvae, "Larva."},
        {thing_type::fish_bone, "Fish bone."},     {thing_type::worm_waste, "Worm waste."},
        {thing_type::fish, "Live fish."},          {thing_type::louse, "Louse."},
        {thing_type::louse_gib, "Louse remains."}, {thing_type::toof, "Tooth."},
        {thing_type::finger, "Finger."},           {thing_type::ear, "Ear."},
        {thing_type::eye, "Eye."},                 {thing_type::peanut, "Peanut."},
        {thing_type::door, "Door."},               {thing_type::fang, "Fang."},
        {thing_type::funny, "Unknown organism."},  {thing_type::sweetcorn, "Sweetcorn."},
        {thing_type::boiled_sweet, "Boiled sweet."}, {thing_type::dentures, "Dentures."},
        {thing_type::tusk, "Tusk."},               {thing_type::scallop, "Scallop."},
        {thing_type::pearl, "Pearl."},             {thing_type::tubby, "Living mass."},
        {thing_type::tubby_gib, "Remains of the mass."},
    };
    static_assert(std::size(c_verdicts) == 45, "one verdict per kind");
    json j = read_shipped("scan_result_language_data");
    // Ties the shipped array to the number of kinds known at run time, and guards the indexing in
    // the loop.
    ASSERT_EQ(static_cast<int>(j["english"].size()), game::help_lib::get_thing_type_num());
    for (const auto& [kind, opening] : c_verdicts) {
        const std::string verdict = j["english"][static_cast<size_t>(kind)].get<std::string>();
        // rfind with position 0 can only match at the very start, so this is a prefix test: 0
        // means the verdict opens with the name, and npos means it does not.
        EXPECT_EQ(verdict.rfind(opening, 0), 0u) << static_cast<int>(kind) << ": " << verdict;
        // The Chinese verdict opens with the kind's name too, before a full-width colon.
        EXPECT_NE(j["chinese_simplified"][static_cast<size_t>(kind)].get<std::string>().find("："), std::string::npos);
    }
}

TEST(ShippedLanguageFiles, LanguageNamesAreWrittenInTheirOwnLanguageInEveryArray) {
    json j = read_shipped("options_language_values");
    ASSERT_TRUE(j.is_object());
    for (int lang = 0; lang < game::c_language_count; ++lang) {
        const auto& names = j[game::language_field_name(lang)];
        ASSERT_EQ(names.size(), 12u);
        EXPECT_EQ(names[0], "English");
        EXPECT_EQ(names[1], "简体中文");
        EXPECT_EQ(names[2], "繁體中文");
        EXPECT_EQ(names[3], "Русский");
        EXPECT_EQ(names[8], "日本語");
        EXPECT_EQ(names[10], "한국어");
        // Only six names are spelled out above. Comparing the whole array with the English one
        // covers the other six, which must be the same in all languages.
        EXPECT_EQ(names, j["english"]);
    }
}

TEST(ShippedLanguageFiles, OpeningDialogueIntroducesTheToolsByTheirBannerNames) {
    // The opening dialogue introduces the five tools by the names the tool banner shows.
    json names = read_shipped("weapon_name_language_data");
    json intro = read_shipped("new_game_intro_language_data");
    for (const char* field : {"english", "chinese_simplified"}) {
        std::string all;
        // The line break between entries keeps a tool name from matching across the end of one
        // line and the start of the next.
        for (const auto& line : intro[field]) all += line.get<std::string>() + "\n";
        // Starts at 1 because the table has six entries and the five tools are entries 1 to 5.
        for (int tool = 1; tool <= 5; ++tool) {
            std::string tool_name = names[field][tool].get<std::string>();
            // The name is expected inside a sentence, where English writes it with a small first
            // letter. The Chinese name is left alone, since its first byte is just part of a
            // longer UTF-8 character.
            if (std::string(field) == "english") tool_name[0] = static_cast<char>(std::tolower(tool_name[0]));
            EXPECT_NE(all.find(tool_name), std::string::npos) << field << ": " << tool_name;
        }
    }
}

TEST(LanguagePrint, PrintsOneArrayOfAResourceWithEntryNumbers) {
    engine::resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    std::ostringstream out, err;
    ASSERT_TRUE(game::print_language_table("days_language_data", "chinese_simplified", out, err));
    // Each entry is its index, a tab, the text and a line break, with the index counted from 0.
    EXPECT_EQ(out.str(), "0\t星期一\n1\t星期二\n2\t星期三\n3\t星期四\n4\t星期五\n");
    // Empties the stream, so the next comparison does not start with the Chinese lines.
    out.str("");
    ASSERT_TRUE(game::print_language_table("days_language_data", "english", out, err));
    // Nine characters are the digit, the tab, the six letters of Monday and the line break.
    EXPECT_EQ(out.str().substr(0, 9), "0\tMonday\n");
    EXPECT_TRUE(err.str().empty());

    // An unknown language and an unknown table both return false and name the culprit on the error
    // stream.
    EXPECT_FALSE(game::print_language_table("days_language_data", "klingon", out, err));
    EXPECT_NE(err.str().find("klingon"), std::string::npos);
    // Cleared so that the message found below can only come from the second failure.
    err.str("");
    EXPECT_FALSE(game::print_language_table("no_such_table", "english", out, err));
    // The message gives the path below the resource root, with its folder, and not just the name
    // passed in.
    EXPECT_NE(err.str().find("language/no_such_table"), std::string::npos);
}
