// The saved progress and "pdata.colon": defaults, reading rules, malformed files, the written
// form, new games and safe writes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/core_test_support.h"
#include "persistence/persistent_data.h"

using game::persistent_data;
using json = nlohmann::ordered_json;

namespace {

using test_support::read_file;
using test_support::write_file;

std::vector<int32_t> zeros(size_t n) { return std::vector<int32_t>(n, 0); }
std::vector<int32_t> ones(size_t n) { return std::vector<int32_t>(n, 1); }

// A finished play-through: every level played, every description shown, a few kinds scanned.
json finished_game() {
    // Three flags out of 45, with the last index among them, so that a shifted or shortened array
    // is noticed. Several tests rely on the count of 3 and on index 14 or 44.
    std::vector<int32_t> sa = zeros(45);
    sa[1] = sa[14] = sa[44] = 1;
    // nlohmann turns a braced list into an object when each element is a pair starting with a
    // string, which holds for the outer list. An inner list such as {7, 9} starts with a number
    // and becomes an array.
    return json{{"seq", 25},         {"prog0", {7, 9}},     {"prog1", {-1, 12}}, {"prog2", {4, 4}},
                {"prog3", {0, 6}},   {"prog4", {10, 11}},   {"wh", ones(5)},     {"sa", sa}};
}

class progress : public core_test::runtime_fixture {
protected:
    std::filesystem::path file() const { return m_folder / "pdata.colon"; }
    std::filesystem::path broken() const { return m_folder / "pdata.colon.broken"; }
    // Each call builds a new object whose component reads the file during creation, so it stands
    // for entering a new scene. Instances made earlier stay usable, which lets a test hold two of
    // them at once.
    persistent_data* create() { return make("persistent_data")->add_component<persistent_data>(); }

    // The scanned flags are passed in because they do not always return to zero: a missing or
    // malformed file gives 45 zeros, while a new game keeps the flags already collected.
    void expect_defaults(const persistent_data& p, const std::vector<int32_t>& sa) {
        EXPECT_EQ(p.m_seq, 0);
        EXPECT_EQ(p.m_prog, (std::vector<std::vector<int32_t>>(5, {0, 0})));
        EXPECT_EQ(p.m_wh, zeros(5));
        EXPECT_EQ(p.m_sa, sa);
    }
};

}  // namespace

TEST_F(progress, NoFileGivesDefaultsAndWritesNothing) {
    persistent_data* p = create();
    expect_defaults(*p, zeros(45));
    // Lets the scene run on, so that a write made by a later step and not by creation would be
    // caught as well.
    step(3);
    EXPECT_FALSE(std::filesystem::exists(file())) << "the file waits for the first progress event";
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(progress, CreationReadsWhatIsOnDisk) {
    // Written on one line, unlike the indented form that write_p_file produces; the reader does
    // not depend on the layout.
    write_file(file(), finished_game().dump());
    persistent_data* p = create();
    EXPECT_EQ(p->m_seq, 25);
    // The -1 in the second row comes back unchanged, so row values are not clamped the way the
    // step is.
    EXPECT_EQ(p->m_prog, (std::vector<std::vector<int32_t>>{{7, 9}, {-1, 12}, {4, 4}, {0, 6}, {10, 11}}));
    EXPECT_EQ(p->m_wh, ones(5));
    EXPECT_EQ(p->m_sa[14], 1);
    EXPECT_EQ(std::count(p->m_sa.begin(), p->m_sa.end(), 1), 3);
}

TEST_F(progress, ScannedArrayOfTheWrongLengthAloneIsReplacedByZeros) {
    // Covers an empty array and one entry to either side of the required 45.
    for (size_t n : {size_t(0), size_t(44), size_t(46)}) {
        SCOPED_TRACE(n);
        json doc = finished_game();
        // Filled with ones so that padding the short array or cutting the long one would leave
        // ones behind and fail the comparison with zeros.
        doc["sa"] = ones(n);
        write_file(file(), doc.dump(2));
        persistent_data* p = create();
        EXPECT_EQ(p->m_sa, zeros(45));
        EXPECT_EQ(p->m_seq, 25) << "everything else as stored";
        EXPECT_EQ(p->m_prog[1], (std::vector<int32_t>{-1, 12}));
        EXPECT_EQ(p->m_wh, ones(5));
    }
    json doc = finished_game();
    doc.erase("sa");
    write_file(file(), doc.dump());
    EXPECT_EQ(create()->m_sa, zeros(45)) << "an absent scanned array too";
}

TEST_F(progress, MalformedFilesGiveDefaultsWithALogLineAndStayOnDiskUntilTheNextWrite) {
    // Each case breaks one thing of an otherwise good record; the log line names the fault.
    const struct {
        const char* m_what;
        // A function and not a finished string, so each case starts from its own fresh copy of the
        // good record and damages just one thing.
        std::function<std::string()> m_text;
        // Part of the expected log line. An element fault carries its index, as in prog1[0], and a
        // length fault carries the length found; an absent array counts as empty, so erasing prog4
        // gives "prog4 holds 0". The step 4294967297 would wrap to 1, a valid step, if it were
        // narrowed without a check.
        const char* m_fault;
    } cases[] = {
        {"not JSON", [] { return std::string("pdata, but not JSON {"); }, "parse error"},
        {"empty", [] { return std::string(); }, "parse error"},
        {"null", [] { return std::string("null"); }, "not a JSON object"},
        {"an array", [] { return std::string("[25, [7, 9]]"); }, "not a JSON object"},
        {"seq of the wrong type", [] { json d = finished_game(); d["seq"] = "25"; return d.dump(); }, "seq"},
        {"a fractional step", [] { json d = finished_game(); d["seq"] = 2.5; return d.dump(); }, "seq"},
        {"a step past 32 bits", [] { json d = finished_game(); d["seq"] = 4294967297ull; return d.dump(); }, "seq"},
        {"a huge count", [] { json d = finished_game(); d["prog1"] = {1e10, 3}; return d.dump(); }, "prog1[0]"},
        {"a negative fraction", [] { json d = finished_game(); d["sa"][3] = -5.7; return d.dump(); }, "sa[3]"},
        {"a row holding text", [] { json d = finished_game(); d["prog2"] = {1, "x"}; return d.dump(); }, "prog2[1]"},
        {"a row of one value", [] { json d = finished_game(); d["prog3"] = json::array({4}); return d.dump(); }, "prog3 holds 1"},
        {"an empty row", [] { json d = finished_game(); d["prog0"] = json::array(); return d.dump(); }, "prog0 holds 0"},
        {"a missing row", [] { json d = finished_game(); d.erase("prog4"); return d.dump(); }, "prog4 holds 0"},
        {"four tool flags", [] { json d = finished_game(); d["wh"] = ones(4); return d.dump(); }, "wh holds 4"},
        {"no tool flags", [] { json d = finished_game(); d.erase("wh"); return d.dump(); }, "wh holds 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        const std::string text = c.m_text();
        write_file(file(), text);
        m_errors.clear();
        persistent_data* p = create();
        expect_defaults(*p, zeros(45));
        EXPECT_EQ(read_file(file()), text) << "reading never rewrites";
        // This differs from the options file, which is set aside and replaced during the read
        // itself. Here the bad record stays in place until write_p_file is called.
        EXPECT_FALSE(std::filesystem::exists(broken())) << "nothing is set aside before a write";
        // Exactly one line: reading stops at one fault and does not report the same file twice.
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_NE(m_errors[0].find(file().string()), std::string::npos) << m_errors[0];
        EXPECT_NE(m_errors[0].find(c.m_fault), std::string::npos) << m_errors[0];
    }
}

TEST_F(progress, TheFirstWriteOverAnUnreadableFileKeepsItAsBroken) {
    // Occupies the name beforehand, so setting the bad file aside has to replace an existing copy.
    write_file(m_folder / "pdata.colon.broken", "an older broken file");
    write_file(file(), "{\"seq\": 3, \"prog0\": [1");
    // Two scenes' instances read the bad file before either writes.
    persistent_data* first = create();
    persistent_data* second = create();
    first->m_seq = 1;
    ASSERT_TRUE(first->write_p_file());
    EXPECT_EQ(read_file(broken()), "{\"seq\": 3, \"prog0\": [1") << "the latest unreadable file is kept";
    // Goes through the disk: the new instance reads what first wrote, not its memory.
    EXPECT_EQ(create()->m_seq, 1) << "and a good file takes its place";

    second->m_seq = 2;
    // This instance read the bad file, but a good one has replaced it since. The choice to set a
    // file aside must therefore follow what is on disk now; going by the earlier read would push a
    // good record over the kept copy.
    ASSERT_TRUE(second->write_p_file());
    EXPECT_EQ(read_file(broken()), "{\"seq\": 3, \"prog0\": [1") << "a good file is never set aside";
    first->m_seq = 4;
    // The same check for the instance that did set the file aside: its second write must not do so
    // again.
    ASSERT_TRUE(first->write_p_file());
    EXPECT_EQ(read_file(broken()), "{\"seq\": 3, \"prog0\": [1");
    EXPECT_EQ(create()->m_seq, 4);
}

TEST_F(progress, AStepOutsideTheLevelSequenceGoesToItsNearestEndAndKeepsTheRest) {
    // The valid steps run from 0 to 25, so 26 and 9000 both become 25 and -1 becomes 0. Unlike a
    // step of the wrong type, which discards the record, these only correct the one value and log
    // it.
    for (const auto& [stored, expected] : {std::pair{26, 25}, std::pair{9000, 25}, std::pair{-1, 0}}) {
        SCOPED_TRACE(stored);
        json doc = finished_game();
        doc["seq"] = stored;
        write_file(file(), doc.dump());
        m_errors.clear();
        persistent_data* p = create();
        EXPECT_EQ(p->m_seq, expected);
        EXPECT_EQ(p->m_prog[1], (std::vector<int32_t>{-1, 12}));
        EXPECT_EQ(std::count(p->m_sa.begin(), p->m_sa.end(), 1), 3) << "the scanned flags are kept";
        ASSERT_EQ(m_errors.size(), 1u);
        // The log line gives the number as stored, for example "step 26", and not the corrected
        // one.
        EXPECT_NE(m_errors[0].find("step " + std::to_string(stored)), std::string::npos) << m_errors[0];
    }
}

TEST_F(progress, LongerRowsAndFlagArraysAreAccepted) {
    json doc = finished_game();
    // Two values per row and five tool flags are minimum lengths, so three and six pass. The
    // scanned array is stricter and must have exactly 45.
    doc["prog0"] = {1, 2, 3};
    doc["wh"] = ones(6);
    write_file(file(), doc.dump());
    persistent_data* p = create();
    // Proves that the record was accepted, since falling back to defaults would give 0.
    EXPECT_EQ(p->m_seq, 25);
    EXPECT_EQ(p->m_prog[0], (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(progress, WriteGivesTheEightKeysInOrderPrettyPrintedAndLogsTheSameText) {
    persistent_data* p = create();
    p->m_seq = 3;
    p->m_prog[0] = {5, 0};
    p->m_wh[2] = 1;
    p->m_sa[44] = 1;
    // Drops whatever creation logged, so that the single line expected below can only come from
    // the write.
    m_lines.clear();
    ASSERT_TRUE(p->write_p_file());

    const std::string text = read_file(file());
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], text) << "the serialised record goes to the log";
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 8) << "pretty-printed";

    const json doc = json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [k, v] : doc.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"seq", "prog0", "prog1", "prog2", "prog3", "prog4", "wh", "sa"}));
    EXPECT_EQ(doc["seq"], 3);
    EXPECT_EQ(doc["prog0"], json({5, 0}));
    EXPECT_EQ(doc["prog4"], json({0, 0}));
    EXPECT_EQ(doc["wh"], json({0, 0, 1, 0, 0}));
    EXPECT_EQ(doc["sa"].size(), 45u);
    EXPECT_EQ(doc["sa"][44], 1);
}

TEST_F(progress, RoundTripThroughANewSceneInstance) {
    write_file(file(), finished_game().dump());
    persistent_data* first = create();
    first->m_prog[2] = {-1, 8};
    first->m_sa[30] = 1;
    ASSERT_TRUE(first->write_p_file());

    // Each scene's instance re-reads the file.
    persistent_data* second = create();
    EXPECT_EQ(second->m_seq, 25);
    EXPECT_EQ(second->m_prog[2], (std::vector<int32_t>{-1, 8}));
    EXPECT_EQ(second->m_sa[30], 1);
    EXPECT_EQ(second->m_sa, first->m_sa);
}

TEST_F(progress, UnsavedChangesAreLostWithTheScene) {
    persistent_data* p = create();
    p->m_wh[0] = 1;
    p->m_sa[3] = 1;
    EXPECT_EQ(create()->m_wh[0], 0);
}

TEST_F(progress, NewGameOverAFinishedGameKeepsOnlyTheScannedFlags) {
    write_file(file(), finished_game().dump());
    persistent_data* p = create();
    // Copied before the reset, because set_default_values changes the instance in place.
    const std::vector<int32_t> scanned = p->m_sa;
    p->set_default_values();
    expect_defaults(*p, scanned);
    // The reset touches memory only; the new game reaches the disk through this separate call.
    ASSERT_TRUE(p->write_p_file());
    const json doc = json::parse(read_file(file()));
    EXPECT_EQ(doc["seq"], 0);
    EXPECT_EQ(doc["prog1"], json({0, 0}));
    EXPECT_EQ(doc["wh"], json(zeros(5)));
    EXPECT_EQ(doc["sa"], json(scanned));
}

TEST_F(progress, PrintLogsStepRowsAndToolFlags) {
    write_file(file(), finished_game().dump());
    persistent_data* p = create();
    m_lines.clear();
    p->print_p_data();
    // One line for the step, one for each of the five rows with its values joined by a comma and a
    // space, then one for each of the five tool flags, eleven in all. The 45 scanned flags are not
    // printed.
    EXPECT_EQ(m_lines, (std::vector<std::string>{"25", "7, 9", "-1, 12", "4, 4", "0, 6", "10, 11", "1",
                                                 "1", "1", "1", "1"}));
}

TEST_F(progress, WriteFailureIsLoggedAndTheOldFileStaysWhole) {
    write_file(file(), finished_game().dump(4));
    const std::string before = read_file(file());
    persistent_data* p = create();
    // Differs from the stored 25, so the last check can tell the old record from the new one.
    p->m_seq = 0;

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Far shorter than the record, whose 45 scanned flags alone need more than 32 bytes. As in the
    // options test, the signal is ignored first and only the soft limit changes.
    tiny.rlim_cur = 32;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool written = p->write_p_file();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(m_errors.empty());
    EXPECT_EQ(read_file(file()), before);
    EXPECT_EQ(create()->m_seq, 25);
}

TEST_F(progress, WriteIntoAnImpossibleFolderIsLoggedNotFatal) {
    write_file(m_folder / "blocker", "x");
    engine::files::set_data_folder(m_folder / "blocker" / "sub");
    // An unreachable folder reads like a missing file: creation gives the defaults, and the
    // trouble is reported by the write.
    persistent_data* p = create();
    expect_defaults(*p, zeros(45));
    EXPECT_FALSE(p->write_p_file());
    EXPECT_FALSE(m_errors.empty());
}

// A writer killed at any moment leaves either the old or the new record, never a broken file.
TEST_F(progress, KilledWriterAlwaysLeavesACompleteRecord) {
    persistent_data* p = create();
    p->m_seq = 2;
    // Done before the first fork, so a complete record exists even when the child dies before
    // finishing any write.
    ASSERT_TRUE(p->write_p_file());
    // The fixed seed repeats the same write counts and delays on each run; where exactly a kill
    // lands still depends on scheduling.
    std::mt19937 rng(20261223u);
    int old_seen = 0, new_seen = 0;

    for (int round = 0; round < 60; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child rewrites the file for ever, alternating two records, and reports each
            // completed write through the pipe.
            close(ready[0]);
            // write_p_file logs the whole record on each call, which would pile up without end in
            // this loop.
            engine::set_log_sink([](bool, std::string_view) {});
            for (int n = 0;; ++n) {
                // Even n gives step 17 with row {3, 5}, odd n gives step 2 with row {0, 0}. Tying
                // the two fields together lets the parent detect a mixture of both records. After
                // fork the child changes its own copy of p, so the parent's instance stays as it
                // was.
                p->m_seq = (n % 2) ? 2 : 17;
                p->m_prog[4] = (n % 2) ? std::vector<int32_t>{0, 0} : std::vector<int32_t>{3, 5};
                p->write_p_file();
                char byte = 1;
                // _exit skips the exit handlers and the flushing of stdio buffers inherited from
                // the parent, which could otherwise print the test output twice.
                if (write(ready[1], &byte, 1) != 1) _exit(0);
            }
        }
        // With the parent's write end closed, read returns 0 if the child dies early. Left open,
        // the pipe would never report its end and the parent would wait for ever.
        close(ready[1]);
        // Let a random number of writes complete, then kill the child somewhere in the next.
        const int writes = std::uniform_int_distribution<int>(0, 6)(rng);
        // One byte stands for one finished write. With writes at 0 the child may be killed before
        // it has written anything, and the file is then the one from the previous round. The pipe
        // buffers, so the child may already be further ahead than the bytes read.
        for (int i = 0; i < writes; ++i) {
            char byte = 0;
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
        }
        // volatile keeps the compiler from removing the loop, whose only effect is the delay that
        // moves the kill to a different point.
        volatile uint64_t spin = 0;
        const int spins = std::uniform_int_distribution<int>(0, 200000)(rng);
        for (int i = 0; i < spins; ++i) spin = spin + uint64_t(i);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing can change the file while it is
        // examined, and no zombie is left behind.
        waitpid(child, &status, 0);
        close(ready[0]);

        const std::string text = read_file(file());
        json doc;
        ASSERT_NO_THROW(doc = json::parse(text)) << "round " << round << ": " << text;
        ASSERT_TRUE(doc["seq"] == 2 || doc["seq"] == 17) << text;
        // Either record is right as long as the row belongs to the step: 17 needs {3, 5} and 2
        // needs {0, 0}.
        if (doc["seq"] == 17) {
            EXPECT_EQ(doc["prog4"], json({3, 5}));
            ++new_seen;
        } else {
            EXPECT_EQ(doc["prog4"], json({0, 0}));
            ++old_seen;
        }
        EXPECT_EQ(doc["sa"].size(), 45u);
    }
    // Both records were seen, so the kills really landed at different moments.
    EXPECT_GT(old_seen, 0);
    EXPECT_GT(new_seen, 0);
}
