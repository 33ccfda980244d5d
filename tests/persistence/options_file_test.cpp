// The options model and "options.json": first run, reading rules, window size, malformed files,
// the written form and write failures.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/core_test_support.h"
#include "core/help_lib_services.h"
#include "persistence/game_options.h"
#include "persistence/game_options_loader.h"

using game::game_options;

namespace {

// Position is the link between this list, current_values, set_values and the eleven-element
// vectors in the tests: index 5 is the window width in all of them. The tests also compare the
// written file against this order, so a new or moved key has to be changed in each of these places
// together.
const char* const c_keys[] = {"look_sensitivity", "invert_x",     "invert_y",      "dithering",
                              "windowed",         "window_width", "window_height", "vsync",
                              "music_volume",     "sound_volume", "language"};

// Takes a snapshot of the static members as one vector, so a test can compare the whole model at
// once and a mismatch prints all eleven values.
std::vector<int32_t> current_values() {
    return {game_options::s_look_sensitivity, game_options::s_invert_x,     game_options::s_invert_y,
            game_options::s_dithering,        game_options::s_windowed,     game_options::s_window_width,
            game_options::s_window_height,    game_options::s_vsync,        game_options::s_music_volume,
            game_options::s_sound_volume,     game_options::s_language};
}

// Reads v[0] to v[10] without a bounds check, so the vector must hold at least eleven values. The
// members are static, so what is set here stays in force until a read, a reset or another call
// replaces it.
void set_values(const std::vector<int32_t>& v) {
    game_options::s_look_sensitivity = v[0];
    game_options::s_invert_x = v[1];
    game_options::s_invert_y = v[2];
    game_options::s_dithering = v[3];
    game_options::s_windowed = v[4];
    game_options::s_window_width = v[5];
    game_options::s_window_height = v[6];
    game_options::s_vsync = v[7];
    game_options::s_music_volume = v[8];
    game_options::s_sound_volume = v[9];
    game_options::s_language = v[10];
}

using test_support::read_file;
using test_support::write_file;

// The file's keys in order and their integer values; fails the test when it is not such a file.
std::vector<std::pair<std::string, int32_t>> parse_options(const std::string& text) {
    std::vector<std::pair<std::string, int32_t>> out;
    // The ordered variant keeps the members in the order of the text. The default nlohmann::json
    // sorts its keys, which would make the key order check meaningless.
    const auto j = nlohmann::ordered_json::parse(text);
    for (const auto& [k, v] : j.items()) {
        // An expectation rather than an assertion, so the key is named and the loop goes on. A
        // value such as a string then also makes get throw, which fails the test as well.
        EXPECT_TRUE(v.is_number_integer()) << k;
        out.emplace_back(k, v.get<int32_t>());
    }
    return out;
}

class options : public core_test::runtime_fixture {
protected:
    // Pins the two inputs from the machine that the defaults depend on. With these overrides the
    // default size is 1600 by 900 and the default language is 1 wherever the tests run.
    void SetUp() override {
        runtime_fixture::SetUp();
        engine::platform::set_desktop_resolution_override(engine::platform::resolution{1600, 900});
        engine::platform::set_preferred_locale_override(engine::platform::locale{"zh", "CN", ""});
    }
    std::filesystem::path file() const { return m_folder / "options.json"; }
};

}  // namespace

TEST_F(options, FirstRunSetsDefaultsFromDisplayAndLanguageAndCreatesTheFile) {
    // If a file were already there, the call below would read it instead of taking the first-run
    // path.
    ASSERT_FALSE(std::filesystem::exists(file()));
    game_options::read_options_file();
    // Only three entries come from the fixture: 1600 and 900 from the display override, and the
    // final 1 from the zh/CN locale. The other eight are fixed defaults.
    const std::vector<int32_t> expected{10, 0, 0, 1, 0, 1600, 900, 1, 10, 10, 1};
    EXPECT_EQ(current_values(), expected);

    ASSERT_TRUE(std::filesystem::exists(file()));
    const auto stored = parse_options(read_file(file()));
    // Must stop the test on a mismatch, because the loop below indexes stored up to 10.
    ASSERT_EQ(stored.size(), 11u);
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(stored[i].first, c_keys[i]) << "key order";
        EXPECT_EQ(stored[i].second, expected[i]) << c_keys[i];
    }
}

TEST_F(options, DataFolderIsCreatedWhenMissing) {
    const auto nested = m_folder / "deeper" / "still";
    // Two levels are missing here, so creating just the last folder would not be enough.
    engine::files::set_data_folder(nested);
    game_options::read_options_file();
    EXPECT_TRUE(std::filesystem::exists(nested / "options.json"));
}

TEST_F(options, WrittenFileIsPrettyPrintedWithTheElevenKeysInOrder) {
    set_values({12, 1, 0, 1, 1, 1280, 720, 0, 7, 3, 9});
    ASSERT_TRUE(game_options::write_options_file());
    const std::string text = read_file(file());
    // Several lines, members indented.
    EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 11);
    // The newline and four spaces in the search text pin the indent, and the 12 pins the value
    // that goes with the key.
    EXPECT_NE(text.find("\n    \"look_sensitivity\": 12"), std::string::npos) << text;
    // Zero works as the start because the opening brace holds position 0, so even the first key is
    // found at a greater position.
    size_t last = 0;
    for (const char* key : c_keys) {
        const size_t at = text.find(std::string("\"") + key + "\"");
        // A key that is not found gives npos, the largest size_t, which would pass the order check
        // below. Hence the test has to stop here.
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key << " out of order";
        last = at;
    }
    EXPECT_TRUE(m_lines.empty()) << "writing the options logs nothing";
}

TEST_F(options, RoundTripKeepsEveryValueOfAWindowedSetup) {
    // The windowed entry has to be non-zero: with 0 the reader would replace 1024 by 768 with the
    // display's 1600 by 900. The music volume of 0 shows that a stored zero comes back as zero and
    // not as the default 10.
    const std::vector<int32_t> values{30, 1, 1, 0, 1, 1024, 768, 0, 0, 4, 11};
    set_values(values);
    ASSERT_TRUE(game_options::write_options_file());
    // No saved value is -7, so a member that the read leaves untouched shows up in the comparison.
    set_values(std::vector<int32_t>(11, -7));
    game_options::read_options_file();
    EXPECT_EQ(current_values(), values);
}

TEST_F(options, WindowSizeRulesOnReading) {
    // Each side is judged on its own once windowed is non-zero: {1, 800, -1} keeps the width 800
    // and takes only the height 900 from the display. With windowed 0 the stored size is dropped
    // even though 640 and 480 are both usable.
    const struct {
        int32_t m_windowed, m_width, m_height;
        int32_t m_expected_width, m_expected_height;
    } cases[] = {
        {0, 640, 480, 1600, 900},  // full screen takes the display's resolution
        {1, 640, 480, 640, 480},   // a window keeps its size
        {1, 0, 720, 1600, 720},    // a missing width alone is replaced
        {1, 800, -1, 800, 900},
        {1, -5, 0, 1600, 900},
        {2, 640, 480, 640, 480},   // any non-zero windowed value keeps the stored size
    };
    for (const auto& c : cases) {
        write_file(file(), "{\"windowed\": " + std::to_string(c.m_windowed) + ", \"window_width\": " +
                               std::to_string(c.m_width) + ", \"window_height\": " +
                               std::to_string(c.m_height) + "}");
        game_options::read_options_file();
        // The flag itself is not reduced to 0 or 1; a stored 2 is still 2 after reading.
        EXPECT_EQ(game_options::s_windowed, c.m_windowed);
        EXPECT_EQ(game_options::s_window_width, c.m_expected_width) << c.m_windowed << " " << c.m_width;
        EXPECT_EQ(game_options::s_window_height, c.m_expected_height) << c.m_windowed << " " << c.m_height;
    }
}

TEST_F(options, ReadableFileIsTakenAsStoredWithMissingKeysAsZeroAndWithoutRewriting) {
    // The odd spacing and the tab make any rewrite visible, even one that stores the same values.
    // The extra key holds text, which shows that unknown keys are ignored whatever their type.
    const std::string text = "{\n\"language\" : 3,\t\"look_sensitivity\": 99, \"sound_volume\": -4, \"extra\": \"x\"}";
    write_file(file(), text);
    game_options::read_options_file();
    EXPECT_EQ(game_options::s_look_sensitivity, 99) << "no range check";
    EXPECT_EQ(game_options::s_sound_volume, -4);
    EXPECT_EQ(game_options::s_language, 3);
    // The default for dithering is 1, so this 0 separates a key missing from a readable file from
    // a file that is missing altogether.
    EXPECT_EQ(game_options::s_dithering, 0) << "missing keys read as 0";
    EXPECT_EQ(game_options::s_vsync, 0);
    EXPECT_EQ(game_options::s_music_volume, 0);
    EXPECT_EQ(read_file(file()), text) << "a readable file is not rewritten";
}

TEST_F(options, MalformedFilesGiveDefaultsWithALogLineAndAreKeptAsBrokenAndReplacedAtOnce) {
    // The out-of-range numbers are chosen so that silent conversion would give plausible values:
    // 4294967297 is 2^32 + 1 and would wrap to 1, while -2147483649 would wrap to 2147483647.
    const struct {
        const char* m_text;
        const char* m_fault;  // part of the log line
    } cases[] = {
        {"", "parse error"},
        {"garbage \x01\xff", "parse error"},
        {"{\"look_sensitivity\": 5", "parse error"},  // truncated
        {"null", "not a JSON object"},
        {"[10, 0, 0]", "not a JSON object"},
        {"42", "not a JSON object"},
        {"{\"look_sensitivity\": \"high\"}", "look_sensitivity"},  // wrong type
        {"{\"windowed\": [1]}", "windowed"},
        {"{\"language\": null}", "language"},
        // One bad value spoils the file, whatever the others hold.
        {"{\"look_sensitivity\": 7, \"invert_x\": 1, \"music_volume\": \"3\"}", "music_volume"},
        // Numbers that are not 32-bit integers are never converted.
        {"{\"look_sensitivity\": 1e10}", "look_sensitivity"},
        {"{\"window_width\": 4294967297}", "window_width"},
        {"{\"sound_volume\": -5.7}", "sound_volume"},
        {"{\"vsync\": -2147483649}", "vsync"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_text);
        // Overwrites the good file that the previous round left behind. The copy set aside in that
        // round is still there, so the check of the broken file also proves that an older copy
        // gets replaced.
        write_file(file(), c.m_text);
        // Zero differs from eight of the eleven defaults, so the values of the previous round
        // cannot satisfy the comparison below.
        set_values(std::vector<int32_t>(11, 0));
        // Makes m_errors[0] the first line of this round and not one left by an earlier case.
        m_errors.clear();
        game_options::read_options_file();
        EXPECT_EQ(current_values(), (std::vector<int32_t>{10, 0, 0, 1, 0, 1600, 900, 1, 10, 10, 1}));
        EXPECT_EQ(parse_options(read_file(file())).size(), 11u) << "the bad file was replaced";
        EXPECT_EQ(read_file(m_folder / "options.json.broken"), c.m_text) << "and kept beside";
        ASSERT_FALSE(m_errors.empty());
        EXPECT_NE(m_errors[0].find(file().string()), std::string::npos) << m_errors[0];
        EXPECT_NE(m_errors[0].find(c.m_fault), std::string::npos) << m_errors[0];
    }
}

TEST_F(options, TheWholeIntegerRangeReadsAsStored) {
    // Both numbers are the exact ends of int32_t. One step below the lower end, -2147483649, is
    // rejected in the malformed cases.
    write_file(file(), "{\"look_sensitivity\": 2147483647, \"invert_x\": -2147483648, \"windowed\": 1, "
                       "\"window_width\": 800, \"window_height\": 600}");
    game_options::read_options_file();
    EXPECT_EQ(game_options::s_look_sensitivity, 2147483647);
    EXPECT_EQ(game_options::s_invert_x, -2147483648);
    EXPECT_EQ(game_options::s_window_width, 800);
    // A rejected file would have been set aside under this name, so its absence confirms that the
    // limits were accepted.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "options.json.broken"));
}

TEST_F(options, DefaultsDoNotWriteAndPrintingLogsElevenBareNumbers) {
    // Has to come before set_default_values, which derives the language from the locale; pt/BR
    // gives 5 in place of the fixture's 1.
    engine::platform::set_preferred_locale_override(engine::platform::locale{"pt", "BR", ""});
    game_options::set_default_values();
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(game_options::s_language, 5);
    m_lines.clear();
    game_options::print_game_options();
    EXPECT_EQ(m_lines, (std::vector<std::string>{"10", "0", "0", "1", "0", "1600", "900", "1", "10", "10", "5"}));
}

TEST_F(options, LoaderComponentStartsTheStorefrontAndReadsTheFileOnCreation) {
    // Adding the component is all it takes. No step follows, so the work must be done by the time
    // add_component returns.
    make("start_up")->add_component<game::game_options_loader>();
    EXPECT_TRUE(game::help_lib::s_steam);
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_EQ(game_options::s_look_sensitivity, 10);
}

TEST_F(options, WriteFailureIsLoggedAndNeverCrashes) {
    // A data folder below a regular file can never be created.
    write_file(m_folder / "blocker", "x");
    engine::files::set_data_folder(m_folder / "blocker" / "sub");
    set_values({10, 0, 0, 1, 0, 1600, 900, 1, 10, 10, 0});
    EXPECT_FALSE(game_options::write_options_file());
    EXPECT_FALSE(m_errors.empty());
    // Reading in the same place falls back to defaults and survives the failed write too.
    game_options::read_options_file();
    EXPECT_EQ(game_options::s_look_sensitivity, 10);
}

TEST_F(options, FailedWriteLeavesTheOldFileWhole) {
    set_values({10, 0, 0, 1, 0, 1600, 900, 1, 10, 10, 0});
    ASSERT_TRUE(game_options::write_options_file());
    const std::string before = read_file(file());

    // Limit file sizes so the new text cannot be written completely (this works as root too);
    // the write must fail instead of leaving a truncated file.
    rlimit saved{};
    // The limit applies to the whole process, so the old value is kept and put back after the
    // write; otherwise later tests would fail to write their files.
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit fails with an error that the code under test can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    // All eleven values differ from the first set, so any part of the new text that reached the
    // file would break the comparison with the old one.
    set_values({20, 1, 1, 0, 1, 800, 600, 0, 5, 5, 4});
    const bool written = game_options::write_options_file();
    // Restored before the expectations, because a failure message sent to a redirected output file
    // would hit the limit too.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(m_errors.empty());
    EXPECT_EQ(read_file(file()), before);
}
