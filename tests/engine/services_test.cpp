/*
 * Checks the engine's services by calling them directly: random numbers, file writes, the data
 * folder, preferences, JSON records, resource loading, input scripts and per-frame input. Much of
 * what they touch is shared by the whole process, such as the seed, the data folder, the resource
 * root and cache and the table of write calls, so tests set the state they rely on and several put
 * it back afterwards. Generators registered at start-up count their runs, which lets the resource
 * tests tell a cached object from one made again. The input tests feed device changes, step frames
 * on a headless runtime and then read the resulting state.
 */
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/files.h"
#include "engine/input_script.h"
#include "engine/json_map.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "test_support.h"

using namespace engine;

namespace {

TEST(Random, RangesFollowTheirEndRules) {
    // A fixed seed makes the draws repeat from run to run, so the result does not depend on
    // chance.
    random::seed(7);
    std::set<int> ints;
    // The two start at the opposite ends, so the first draw already pulls both in: a first value
    // of 0.5 makes lo and hi 0.5.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const int v = random::range(0, 3);
        ints.insert(v);
        const float f = random::value();
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    // The upper end of an integer range is left out: range(0, 3) gives 0, 1 and 2 but not 3.
    // Comparing the whole set also shows that each of the three values does turn up.
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // With equal ends the half-open range holds no number, and the call is expected to hand back
    // that end.
    EXPECT_EQ(random::range(5, 5), 5);
    EXPECT_NEAR(glm::length(random::on_unit_sphere()), 1.0f, 1e-5f);
    EXPECT_LE(glm::length(random::inside_unit_sphere()), 1.0f + 1e-6f);
    EXPECT_NEAR(glm::length(random::rotation_uniform()), 1.0f, 1e-5f);
}

TEST(Random, TheSameSeedRepeats) {
    random::seed(99);
    const float a = random::range(-5.0f, 5.0f);
    const int b = random::range(0, 1000);
    // Seeding again restarts the sequence, so the draws below must be of the same kinds and in the
    // same order as above: the float first, then the integer.
    random::seed(99);
    EXPECT_EQ(random::range(-5.0f, 5.0f), a);
    EXPECT_EQ(random::range(0, 1000), b);
}

TEST(Files, WritesAreWholeAndReplaceTheOldFile) {
    test_support::temp_folder dir;
    // Nothing here creates "sub", so the first write must also make the missing parent folder.
    const auto path = dir.path / "sub" / "save.json";
    ASSERT_TRUE(files::write_text(path, "first"));
    ASSERT_TRUE(files::write_text(path, "second"));
    // A failed read becomes an empty text, which fails the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(files::read_text(path).value_or(""), "second");
    // No temporary files are left beside it.
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path / "sub")) count += e.is_regular_file();
    EXPECT_EQ(count, 1);
}

TEST(Files, TemporariesLeftByADeadWriterAreSweptOnceOld) {
    test_support::temp_folder dir;
    const auto path = dir.path / "pdata.colon";
    // A temporary is named after its target: a dot, the target's file name, another dot and six
    // characters. The sweep can only tell whose leftover it is from that name.
    const auto stale = dir.path / ".pdata.colon.AbC123";
    const auto fresh = dir.path / ".pdata.colon.XyZ789";
    const auto other = dir.path / ".options.json.AbC123";
    for (const auto& p : {stale, fresh, other}) std::ofstream(p) << "half";
    // The stale and fresh files differ only in age, and the stale and other files only in the
    // target they name, so each check below isolates one condition of the sweep.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(stale, old);
    std::filesystem::last_write_time(other, old);
    // The sweep is part of an ordinary write to the same target; no separate call starts it.
    ASSERT_TRUE(files::write_text(path, "whole"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh));  // may belong to a write still running
    EXPECT_TRUE(std::filesystem::exists(other));  // another file's
}

TEST(Files, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    test_support::temp_folder dir;
    const auto path = dir.path / "save.json";
    ASSERT_TRUE(files::write_text(path, "kept"));
    // Without write permission the folder can still be listed and entered, but no entry can be
    // created or renamed in it, so the new text has no way to reach the target.
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::string why;
    EXPECT_FALSE(files::write_text(path, "lost", &why));
    EXPECT_FALSE(why.empty());
    // Write permission comes back before the folder is cleaned up. The checks above use EXPECT,
    // which carries on after a failure, so this line is reached even when they fail.
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
    EXPECT_EQ(files::read_text(path).value_or(""), "kept");
}

TEST(Files, AWriteIntoAPathThatIsAFolderFailsCleanly) {
    test_support::temp_folder dir;
    std::filesystem::create_directories(dir.path / "taken");
    std::string why;
    // The target's name is taken by a folder, which a plain file cannot replace by renaming. The
    // write must report that and leave the folder standing.
    EXPECT_FALSE(files::write_text(dir.path / "taken", "x", &why));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "taken"));
    EXPECT_FALSE(why.empty());
}

// Replaces the write's system calls while alive and records them in order; the temporary file's
// and the folder's descriptors are told apart.
struct recorded_write_calls {
    // The lambdas below capture nothing, so what they record lives in static members. That allows
    // one recorder at a time, and the constructor has to reset what the last one left.
    static inline std::vector<std::string> s_calls;
    static inline int s_file = -1;
    static inline int s_folder = -1;
    static inline bool s_fail_file_flush = false;

    // The file is compared first, so its number must be cleared before the folder is opened: if
    // both were descriptor 5, the folder's calls would be recorded as "file". A descriptor from
    // neither call shows up as "unknown" and breaks the expected list.
    static const char* which(int fd) { return fd == s_file ? "file" : fd == s_folder ? "folder" : "unknown"; }
    static const files::write_calls& os() { return files::system_write_calls(); }

    // Each entry notes its call and then passes it on to the system's own, so a recorded write
    // still reaches the disk and its result can be read back.
    files::write_calls m_calls{
        [](char* t) {
            s_file = os().make_temporary(t);
            s_calls.push_back("make temporary");
            return s_file;
        },
        [](int fd, const void* d, unsigned long n) {
            s_calls.push_back(std::string("write ") + which(fd));
            return os().write(fd, d, n);
        },
        [](int fd) {
            s_calls.push_back(std::string("fsync ") + which(fd));
            // The failure is made up here, with errno set as a real fsync would set it, and only
            // for the file's descriptor; the folder's flush still goes through.
            if (s_fail_file_flush && fd == s_file) {
                errno = EIO;
                return -1;
            }
            return os().fsync(fd);
        },
        [](int fd) {
            s_calls.push_back(std::string("close ") + which(fd));
            return os().close(fd);
        },
        [](const char* from, const char* to) {
            s_calls.push_back("rename");
            return os().rename(from, to);
        },
        [](const char* path) {
            // The file's descriptor is closed by now and its number may come back.
            s_file = -1;
            s_folder = os().open_folder(path);
            s_calls.push_back("open folder");
            return s_folder;
        },
    };
    explicit recorded_write_calls(bool _fail_file_flush = false) {
        s_calls.clear();
        s_file = s_folder = -1;
        s_fail_file_flush = _fail_file_flush;
        // The address of a member is installed, so the destructor has to take it out again before
        // m_calls is gone.
        files::set_write_calls(&m_calls);
    }
    ~recorded_write_calls() { files::set_write_calls(nullptr); }
};

// A power cut after a rename can undo it unless the folder was flushed too; the kill test cannot
// see that, so the order of the calls is what shows it.
TEST(Files, AWriteFlushesAndClosesTheFileThenRenamesItAndThenFlushesTheFolder) {
    test_support::temp_folder dir;
    const auto path = dir.path / "pdata.colon";
    {
        // The inner block ends the recording before the file is read back, so the read runs with
        // the replacement table already removed.
        recorded_write_calls calls;
        ASSERT_TRUE(files::write_text(path, "whole"));
        EXPECT_EQ(recorded_write_calls::s_calls,
                  (std::vector<std::string>{"make temporary", "write file", "fsync file", "close file", "rename",
                                            "open folder", "fsync folder", "close folder"}));
    }
    EXPECT_EQ(files::read_text(path).value_or(""), "whole");
}

TEST(Files, AFailedFlushClosesTheFileLeavesNoTemporaryAndKeepsTheOldFile) {
    test_support::temp_folder dir;
    const auto path = dir.path / "pdata.colon";
    // The old file is written before the recorder exists, so its calls are not in the list checked
    // below.
    ASSERT_TRUE(files::write_text(path, "kept"));
    std::string why;
    {
        recorded_write_calls calls(true);
        EXPECT_FALSE(files::write_text(path, "lost", &why));
        // The list stops at the close: with no rename the old file is never touched, and the
        // descriptor is still given back.
        EXPECT_EQ(recorded_write_calls::s_calls,
                  (std::vector<std::string>{"make temporary", "write file", "fsync file", "close file"}));
    }
    // The reason must name the step that failed, not merely be non-empty.
    EXPECT_NE(why.find("flush"), std::string::npos) << why;
    EXPECT_EQ(files::read_text(path).value_or(""), "kept");
    int count = 0;
    // Removing the temporary is not one of the recorded calls, so it is checked by counting what
    // is left: only the old file.
    for (auto& e : std::filesystem::directory_iterator(dir.path)) count += e.is_regular_file();
    EXPECT_EQ(count, 1) << "the temporary file is gone";
}

TEST(Files, DataFolderComesFromTheEnvironmentUnlessOverridden) {
    // This variable names the folder itself and is used as it stands, while XDG_DATA_HOME below is
    // only a base to which the "peristalsis" folder is added.
    setenv("PERISTALSIS_DATA_DIR", "/tmp/pd_test_dir", 1);
    EXPECT_EQ(files::default_data_folder(), std::filesystem::path("/tmp/pd_test_dir"));
    // Has to be unset before the next lookups, or they would not show what the XDG variable and
    // the home folder give.
    unsetenv("PERISTALSIS_DATA_DIR");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(files::default_data_folder(), std::filesystem::path("/tmp/xdg/peristalsis"));
    // A relative XDG_DATA_HOME is invalid and ignored: the folder falls back to the home's.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // HOME was copied into a string first, because setenv may invalidate the pointer that getenv
    // returned.
    setenv("HOME", "/tmp/pd_home", 1);
    for (const char* relative : {"xdg", "./share", "../data"}) {
        setenv("XDG_DATA_HOME", relative, 1);
        EXPECT_EQ(files::default_data_folder(), std::filesystem::path("/tmp/pd_home/.local/share/peristalsis")) << relative;
    }
    // An unset HOME was saved as an empty text, so empty means unset here and the variable is
    // removed rather than set to nothing.
    if (home.empty()) unsetenv("HOME");
    else setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    files::set_data_folder("/tmp/explicit");
    EXPECT_EQ(files::data_folder(), std::filesystem::path("/tmp/explicit"));
    // Clears the explicit folder so that later tests do not inherit it.
    files::set_data_folder({});
}

TEST(Prefs, IntegersAndTextsSurviveASaveAndABrokenFileStartsEmpty) {
    test_support::temp_folder dir;
    files::set_data_folder(dir.path);
    // Preferences are held in memory, so they must be read again after the folder changes;
    // otherwise values from the previous folder would still answer.
    prefs::reload();
    EXPECT_EQ(prefs::get_int("Property0", 3), 3);
    prefs::set_int("Property0", 5);
    prefs::set_string("LastResetDate0", "2026-12-23");
    ASSERT_TRUE(prefs::save());
    // Drops the values in memory and reads the file, so the checks below prove what was saved and
    // not what was set.
    prefs::reload();
    EXPECT_EQ(prefs::get_int("Property0"), 5);
    EXPECT_EQ(prefs::get_string("LastResetDate0"), "2026-12-23");
    EXPECT_EQ(prefs::get_int("LastResetDate0", -1), -1);  // wrong type: the default
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the reload reads it.
        std::ofstream(dir.path / "prefs.json") << "{ broken";
    }
    // The capture has to exist before the reload, since that is the call that logs the complaint.
    test_support::log_capture logs;
    prefs::reload();
    // The value 5 was in memory until this reload. A broken file must clear it, not leave the old
    // values in place.
    EXPECT_FALSE(prefs::has_key("Property0"));
    EXPECT_TRUE(logs.has_err("prefs"));
    files::set_data_folder({});
    // Comes after the folder is reset, so that the preferences in memory no longer belong to the
    // temporary folder.
    prefs::reload();
}

// The defaults differ from what an emptied record would hold (1 instead of 0, two zeros instead of
// an empty list, "x" instead of no text), so a kept default cannot be mistaken for a cleared
// field.
struct sample_record {
    int seq = 1;
    std::vector<int> prog0 = {0, 0};
    std::string name = "x";
};
// The order of the fields here is the order in which they are written out, which the exact text at
// the end of the next test depends on.
ENGINE_JSON_RECORD(sample_record, seq, prog0, name)

TEST(JsonMap, MissingKeysKeepDefaultsAndMismatchesAreErrors) {
    sample_record r;
    std::string err;
    ASSERT_TRUE(json_map::from_text(R"({"seq": 4})", r, &err)) << err;
    EXPECT_EQ(r.seq, 4);
    EXPECT_EQ(r.prog0, (std::vector<int>{0, 0}));
    sample_record untouched;
    // 77 is neither the default nor a value in the text, so both a partial read and a reset to the
    // defaults would show.
    untouched.seq = 77;
    EXPECT_FALSE(json_map::from_text(R"({"seq": "four"})", untouched, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(untouched.seq, 77);  // a failed read changes nothing
    EXPECT_FALSE(json_map::from_text("not json", untouched, &err));
    // This is valid JSON, but an array cannot fill a record, so it must fail just like text that
    // does not parse.
    EXPECT_FALSE(json_map::from_text("[]", untouched, &err));
    // Declared order, four-space indentation.
    EXPECT_EQ(json_map::to_text(sample_record{}),
              "{\n    \"seq\": 1,\n    \"prog0\": [\n        0,\n        0\n    ],\n    \"name\": \"x\"\n}");
}

TEST(Resources, PathsThatLeaveTheFolderAreRefused) {
    struct c { const char* p; bool ok; };
    // Each refused path breaks the rule in its own way: a parent step, a leading slash, an empty
    // part, a backslash, no text at all, a "." part or a drive colon. "a/../../b" enters a,
    // returns to the root and then climbs one above it.
    for (auto [p, ok] : {c{"language/days_language_data", true}, c{"sounds/servo_motor", true}, c{"../etc/passwd", false},
                         c{"/etc/passwd", false}, c{"a/../../b", false}, c{"a//b", false}, c{"a\\b", false},
                         c{"", false}, c{"./a", false}, c{"c:/x", false}})
        EXPECT_EQ(resources::is_safe_path(p), ok) << p;
    resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    EXPECT_FALSE(resources::load_text("../CMakeLists.txt").has_value());
    // Loading a real resource shows that the root is right, so the empty result above comes from
    // the refusal and not from a wrong folder.
    EXPECT_TRUE(resources::load_text("scenes/engine_test_a").has_value());
}

struct made_thing {
    int value = 0;
};
// A plain counter without a lock is enough, because this generator is registered without leave to
// run on worker threads and so runs in the thread that calls load.
int g_made = 0;
// A namespace-scope object, so the registration is in place before the test bodies run.
// Registering makes nothing; g_made moves only when the inner function runs.
const resources::registrar s_made{[] {
    resources::register_generator<made_thing>("test/made", [] {
        ++g_made;
        return std::make_shared<made_thing>(made_thing{42});
    });
}};

TEST(Resources, GeneratorsRunLazilyOnceAndAreListed) {
    // An instance cached by an earlier test would otherwise be returned and the generator would
    // not run at all.
    resources::clear_cache();
    const int before = g_made;
    auto a = resources::load<made_thing>("test/made");
    auto b = resources::load<made_thing>("test/made");
    ASSERT_NE(a, nullptr);
    // Compares the pointers: the second load must return the same object, not an equal one.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->value, 42);
    EXPECT_EQ(g_made, before + 1);
    EXPECT_EQ(resources::load<made_thing>("test/missing"), nullptr);
    // The list is by type as well as by prefix, and the failed load of "test/missing" must not
    // have added an entry.
    EXPECT_EQ(resources::list<made_thing>("test/"), (std::vector<std::string>{"test/made"}));
}

// A type whose generators may run on worker threads; each run is counted by path.
struct ahead_thing {
    int value = 0;
};
// Workers may run generators while the test thread reads the counts, so both go through this
// mutex.
std::mutex g_ahead_mutex;
std::map<std::string, int> g_ahead_runs;
std::shared_ptr<ahead_thing> make_ahead(const std::string& _path, int _value) {
    {
        std::lock_guard lock(g_ahead_mutex);
        ++g_ahead_runs[_path];
    }
    // Built after the lock is released, so generators on different threads wait for each other
    // only while counting.
    return std::make_shared<ahead_thing>(ahead_thing{_value});
}
int ahead_runs(const std::string& _path) {
    std::lock_guard lock(g_ahead_mutex);
    // A path that was never made gets an entry of 0 here, so asking about it is valid; the
    // insertion is another reason to hold the lock.
    return g_ahead_runs[_path];
}
void register_ahead(const std::string& _path, int _value,
                    resources::made_on _where = resources::made_on::any_thread) {
    // The path is captured by copy because the generator runs later, when the caller's string may
    // be gone.
    resources::register_generator<ahead_thing>(_path, [_path, _value] { return make_ahead(_path, _value); }, _where);
}
const resources::registrar s_ahead{[] {
    register_ahead("ahead/here_only", 1, resources::made_on::loading_thread);
    for (const char* p : {"ahead/a", "ahead/b", "ahead/c", "ahead/in_scene", "ahead/in_template"}) register_ahead(p, 1);
}};

TEST(Resources, ResourcesMadeAheadAreMadeOnceAndTakenByTheirLoad) {
    resources::clear_cache();
    g_ahead_runs.clear();
    // Handed to the workers before anyone loads it; the load takes that one, made or not yet.
    resources::prefetch<ahead_thing>("ahead/a");
    // True from the moment the work is handed over until a load takes it, so the check does not
    // depend on whether a worker has finished.
    EXPECT_TRUE(resources::made_ahead<ahead_thing>("ahead/a"));
    auto a = resources::load<ahead_thing>("ahead/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 1);
    EXPECT_FALSE(resources::made_ahead<ahead_thing>("ahead/a")) << "the load took it";
    // A cached resource is not made again ahead: the next load still finds the same one.
    resources::prefetch<ahead_thing>("ahead/a");
    EXPECT_FALSE(resources::made_ahead<ahead_thing>("ahead/a"));
    EXPECT_EQ(resources::load<ahead_thing>("ahead/a"), a);
    // Two prefetches and two loads add up to a single run.
    EXPECT_EQ(ahead_runs("ahead/a"), 1);
    // Asked for at once, begun or not: made once, whoever makes it.
    resources::prefetch<ahead_thing>("ahead/b");
    resources::prefetch<ahead_thing>("ahead/b");
    EXPECT_TRUE(resources::made_ahead<ahead_thing>("ahead/b"));
    ASSERT_NE(resources::load<ahead_thing>("ahead/b"), nullptr);
    EXPECT_EQ(ahead_runs("ahead/b"), 1);
    // A generator registered anew wins over what the old one was making.
    resources::prefetch<ahead_thing>("ahead/c");
    register_ahead("ahead/c", 30);
    // The earlier registration makes 1 and the new one 30, so the value tells which generator the
    // load used.
    EXPECT_EQ(resources::load<ahead_thing>("ahead/c")->value, 30);
    // Clearing the cache drops what is being made; the next load makes it afresh.
    resources::prefetch<ahead_thing>("ahead/b");
    resources::clear_cache();
    EXPECT_FALSE(resources::made_ahead<ahead_thing>("ahead/b"));
    resources::prefetch<ahead_thing>("ahead/a");
    resources::clear_cache();
    auto again = resources::load<ahead_thing>("ahead/a");
    ASSERT_NE(again, nullptr);
    // The old object is still held by a, so its address cannot be reused and a different pointer
    // really means a new object.
    EXPECT_NE(again, a);
    // Generators for the loading thread only, and paths nothing makes, are left to their load.
    const int made_before = g_made;
    resources::prefetch<made_thing>("test/made");
    resources::prefetch<ahead_thing>("ahead/here_only");
    resources::prefetch<ahead_thing>("ahead/missing");
    EXPECT_FALSE(resources::made_ahead<made_thing>("test/made"));
    EXPECT_FALSE(resources::made_ahead<ahead_thing>("ahead/here_only"));
    EXPECT_FALSE(resources::made_ahead<ahead_thing>("ahead/missing"));
    EXPECT_EQ(resources::load<ahead_thing>("ahead/missing"), nullptr);
    resources::clear_cache();
    EXPECT_EQ(g_made, made_before);
    EXPECT_EQ(ahead_runs("ahead/here_only"), 0);
}

TEST(Resources, ASceneStartsWhatItsObjectsAndTheirTemplatesName) {
    resources::set_root(PERISTALSIS_SOURCE_RESOURCES);
    resources::clear_cache();
    g_ahead_runs.clear();
    // The template names "ahead/in_template" in a field of its own.
    scene_loader::prefetch_objects(json::parse(R"({ "objects": [
        { "name": "a", "components": [ { "type": "test_recorder", "m_label": "ahead/in_scene" } ] },
        { "template": "templates/engine_test_ahead" } ] })"));
    // Has to be asked before the loads below, because a load takes the prepared object and the
    // answer then turns false.
    EXPECT_TRUE(resources::made_ahead<ahead_thing>("ahead/in_scene"));
    EXPECT_TRUE(resources::made_ahead<ahead_thing>("ahead/in_template"));
    // Each is made once, by a worker or by the load that takes it.
    EXPECT_NE(resources::load<ahead_thing>("ahead/in_scene"), nullptr);
    EXPECT_NE(resources::load<ahead_thing>("ahead/in_template"), nullptr);
    EXPECT_EQ(ahead_runs("ahead/in_scene"), 1);
    EXPECT_EQ(ahead_runs("ahead/in_template"), 1);
    resources::clear_cache();
}

TEST(InputScript, MalformedLinesAreReportedWithTheirNumber) {
    struct c { const char* text; const char* error; };
    // Each error is only a part of the expected message. In the second case the comment line
    // counts too, so the bad line is number 2, and its "x" stands where the time belongs.
    for (auto [text, error] : {c{"0 key w sideways", "line 1"}, c{"# c\nx key w down", "line 2: expected a time"},
                               c{"1 joystick fire", "unknown device"}, c{"2 mouse move 1", "mouse move DX DY"},
                               c{"3 gamepad axis left_q 1", "gamepad axis"}, c{"4 touch down 0.5", "touch down"},
                               c{"5 dump", "dump PATH"}}) {
        input_script s;
        std::string err;
        EXPECT_FALSE(s.parse(text, err)) << text;
        EXPECT_NE(err.find(error), std::string::npos) << text << " -> " << err;
    }
    input_script ok;
    std::string err;
    EXPECT_TRUE(ok.parse("0 key w down # forward\n\n10 key w up\n2 mouse move 100 0\n3 gamepad connect\n"
                         "3 gamepad button south down\n3 gamepad axis left_x 0.8\n4 touch down 0.9 0.8\n5 touch up\n"
                         "12 dump /tmp/x.json\n15 quit\n", err))
        << err;
    // The blank line and the trailing comment add no events, which leaves ten of the eleven lines.
    EXPECT_EQ(ok.events().size(), 10u);
    // Sorted, the times run 0, 2, 3, so the mouse event comes second although the key release at
    // 10 was written before it. The time is not among the words.
    EXPECT_EQ(ok.events()[1].words[0], "mouse");  // sorted by time
}

TEST(InputScript, NumbersAFloatCannotHoldAreRefusedWithTheirLine) {
    // A NaN time never comes due (nor does anything after it, quit included); a NaN motion
    // poisons the probe's pose.
    struct c { const char* text; const char* error; };
    // Besides spelled-out nan and inf in either case, 1e39 is refused because the largest float is
    // about 3.4e38. The message quotes the word as it was written.
    for (auto [text, error] : {c{"nan key w down\n1 quit", "line 1: \"nan\" is not a finite number"},
                               c{"0 key w down\n0.5 mouse move nan nan", "line 2: \"nan\""},
                               c{"0 gamepad axis left_x inf", "line 1: \"inf\""},
                               c{"0 mouse scroll -infinity", "\"-infinity\""},
                               c{"0 touch down 1e39 0.5", "\"1e39\""},
                               c{"INF quit", "\"INF\""}}) {
        input_script s;
        std::string err;
        EXPECT_FALSE(s.parse(text, err)) << text;
        EXPECT_NE(err.find(error), std::string::npos) << text << " -> " << err;
    }
    input_script ok;
    std::string err;
    // Values just inside the range must pass: -3.4e38 is still finite and 1e-30 is small but
    // representable. A key named n must not be taken for the start of "nan".
    EXPECT_TRUE(ok.parse("0 key n down\n1e-3 mouse move -3.4e38 1e-30\n2 quit\n", err)) << err;
}

class Input : public test_support::headless_test {};

TEST_F(Input, PressedHeldReleasedFollowTheFrames) {
    using namespace engine::input;
    feed().set_key(key::w, true);
    // Traced over the four steps: the first frame has pressed and held, the second held only, the
    // third released only, and the fourth nothing.
    frames(1);
    EXPECT_TRUE(key_pressed(key::w));
    EXPECT_TRUE(key_held(key::w));
    frames(1);
    EXPECT_FALSE(key_pressed(key::w));
    EXPECT_TRUE(key_held(key::w));
    feed().set_key(key::w, false);
    frames(1);
    EXPECT_TRUE(key_released(key::w));
    EXPECT_FALSE(key_held(key::w));
    frames(1);
    EXPECT_FALSE(key_released(key::w));
}

TEST_F(Input, ATapBetweenFramesStillCountsOnce) {
    using namespace engine::input;
    feed().set_mouse_button(mouse_button::left, true);
    feed().set_mouse_button(mouse_button::left, false);
    // Both changes land before the same frame, and the button is up again by then. Looking only at
    // its final state would lose the tap, so the two edges must be kept.
    frames(1);
    EXPECT_TRUE(mouse_pressed(mouse_button::left));
    EXPECT_TRUE(mouse_released(mouse_button::left));
    frames(1);
    EXPECT_FALSE(mouse_pressed(mouse_button::left));
    EXPECT_FALSE(mouse_released(mouse_button::left));
}

TEST_F(Input, MotionAndScrollLastOneFrameAndAbsentDevicesReadAsRest) {
    using namespace engine::input;
    feed().add_mouse_motion({3, 4});
    feed().add_mouse_motion({1, 0});
    feed().add_mouse_scroll({0, 1});
    frames(1);
    // Motions within one frame add up: (3, 4) and (1, 0) give (4, 4).
    EXPECT_EQ(mouse_delta(), vec2(4, 4));
    EXPECT_EQ(mouse_scroll(), vec2(0, 1));
    frames(1);
    EXPECT_EQ(mouse_delta(), vec2(0, 0));
    EXPECT_FALSE(gamepad_present());
    feed().set_gamepad_axis(gamepad_axis::right_trigger, 0.7f);
    frames(1);
    EXPECT_EQ(gamepad_axis_value(gamepad_axis::right_trigger), 0.0f);
    feed().set_gamepad_present(true);
    // Set again after connecting, so the check does not depend on whether a value fed while the
    // pad was absent is kept.
    feed().set_gamepad_axis(gamepad_axis::right_trigger, 0.7f);
    feed().set_gamepad_axis(gamepad_axis::left_x, -3.0f);
    frames(1);
    EXPECT_FLOAT_EQ(gamepad_axis_value(gamepad_axis::right_trigger), 0.7f);
    // Axis values are limited to the range from -1 to 1, so -3 reads as -1.
    EXPECT_FLOAT_EQ(gamepad_axis_value(gamepad_axis::left_x), -1.0f);
}

TEST_F(Input, TheFirstTouchHasPhases) {
    using namespace engine::input;
    feed().set_touch_present(true);
    feed().set_touch(true, {0.9f, 0.8f});
    frames(1);
    EXPECT_EQ(first_touch().phase, touch_phase::began);
    feed().set_touch(true, {0.5f, 0.5f});
    frames(1);
    EXPECT_EQ(first_touch().phase, touch_phase::moved);
    // The delta is the new position minus the old one: 0.5 - 0.9 = -0.4.
    EXPECT_NEAR(first_touch().delta.x, -0.4f, 1e-6f);
    // Nothing is fed before this frame, so the finger is still down but has not moved.
    frames(1);
    EXPECT_EQ(first_touch().phase, touch_phase::stationary);
    feed().set_touch(false, {});
    frames(1);
    EXPECT_EQ(first_touch().phase, touch_phase::ended);
}

// A screen over the game capturing the input: one control of each kind, pressed and let go
// through the feed; whether the game sees anything of it this frame, and a fresh press of it.
struct capture_case {
    const char* name;
    std::function<void(bool)> set;  // down or up
    std::function<bool()> seen;     // pressed, held or released this frame
    std::function<bool()> pressed;  // went down this frame
};

TEST_F(Input, ACaptureTakesEachPressAsItGoesDownUntilItIsLetGo) {
    using namespace engine::input;
    feed().set_gamepad_present(true);
    feed().set_touch_present(true);
    const capture_case cases[] = {
        {"key", [](bool d) { engine::input::feed().set_key(key::space, d); },
         [] { return key_pressed(key::space) || key_held(key::space) || key_released(key::space); },
         [] { return key_pressed(key::space); }},
        {"mouse", [](bool d) { engine::input::feed().set_mouse_button(mouse_button::left, d); },
         [] {
             return mouse_pressed(mouse_button::left) || mouse_held(mouse_button::left) ||
                    mouse_released(mouse_button::left);
         },
         [] { return mouse_pressed(mouse_button::left); }},
        {"pad", [](bool d) { engine::input::feed().set_gamepad_button(gamepad_button::south, d); },
         [] {
             return gamepad_pressed(gamepad_button::south) || gamepad_held(gamepad_button::south) ||
                    gamepad_released(gamepad_button::south);
         },
         [] { return gamepad_pressed(gamepad_button::south); }},
        {"trigger", [](bool d) { engine::input::feed().set_gamepad_axis(gamepad_axis::right_trigger, d ? 0.8f : 0.0f); },
         [] { return gamepad_axis_value(gamepad_axis::right_trigger) > 0.0f; }, [] { return false; }},
        {"touch", [](bool d) { engine::input::feed().set_touch(d, {0.5f, 0.5f}); },
         [] { return touch_count() > 0 || first_touch().phase != touch_phase::none; },
         [] { return first_touch().phase == touch_phase::began; }},
    };
    // Only the address matters: it identifies who holds the capture, and the same one must be
    // given to release it.
    int holder = 0;
    for (const capture_case& c : cases) {
        SCOPED_TRACE(c.name);
        capture(&holder);
        c.set(true);
        frames(1);
        EXPECT_FALSE(c.seen()) << "taken as it went down";
        EXPECT_TRUE(claimed_press());
        EXPECT_TRUE(claimed_held());
        frames(1);
        EXPECT_FALSE(claimed_press()) << "a press is news for one frame";
        EXPECT_FALSE(c.seen());
        c.set(false);
        frames(1);
        EXPECT_FALSE(c.seen()) << "its release is not seen either";
        EXPECT_FALSE(claimed_held());
        // The press that ends the capture, in the frame it went down: taken until let go.
        c.set(true);
        frames(1);
        // The press was taken in the frame just stepped. Ending the capture now must not hand it
        // to the game, or the press that closes a screen would also act in the game behind it.
        release_capture(&holder);
        EXPECT_FALSE(captured());
        frames(1);
        EXPECT_FALSE(c.seen());
        c.set(false);
        frames(1);
        EXPECT_FALSE(c.seen());
        c.set(true);
        frames(1);
        EXPECT_TRUE(c.seen()) << "the next press is the game's again";
        // The trigger is an axis and has no press edge to report, so its pressed function returns
        // false and it is let through by name.
        EXPECT_TRUE(c.pressed() || std::string(c.name) == "trigger");
        // What is held when a capture begins stays the game's.
        capture(&holder);
        // The control went down before this capture, and a capture takes only presses that begin
        // while it lasts.
        frames(1);
        EXPECT_TRUE(c.seen());
        release_capture(&holder);
        c.set(false);
        // The first frame reports the release and the second clears it, so nothing from this step
        // is still seen in the next.
        frames(2);
        // An older press still held when the capture ends comes back as a hold, not a press.
        capture(&holder);
        c.set(true);
        // Two frames make the press older than the current frame when the capture ends. That is
        // the difference from the case above, where it was one frame old and stayed taken.
        frames(2);
        EXPECT_FALSE(c.seen());
        release_capture(&holder);
        // No frame is stepped in between: releasing the capture itself makes the hold visible.
        EXPECT_TRUE(c.seen()) << "given back at once";
        EXPECT_FALSE(c.pressed());
        frames(1);
        EXPECT_TRUE(c.seen());
        EXPECT_FALSE(c.pressed());
        c.set(false);
        frames(2);
    }
}

TEST_F(Input, WhileCapturedTapsAreTheHoldersAndTheSticksMotionAndWheelRest) {
    using namespace engine::input;
    feed().set_gamepad_present(true);
    int first = 0, second = 0;
    capture(&first);
    capture(&second);
    // Capturing twice with the same holder counts once, since a single release by it below ends
    // the capture.
    capture(&second);
    feed().set_key(key::enter, true);
    feed().set_key(key::enter, false);
    feed().set_gamepad_axis(gamepad_axis::left_x, 0.6f);
    feed().add_mouse_motion({5, 2});
    feed().add_mouse_scroll({0, 1});
    frames(1);
    EXPECT_TRUE(claimed_press()) << "a tap between frames still counts for the holder";
    EXPECT_FALSE(key_pressed(key::enter) || key_released(key::enter));
    EXPECT_EQ(gamepad_axis_value(gamepad_axis::left_x), 0.0f);
    EXPECT_EQ(mouse_delta(), vec2(0.0f));
    EXPECT_EQ(mouse_scroll(), vec2(0.0f));
    // Each holder lets go for itself; the capture lasts while one is left.
    release_capture(&first);
    EXPECT_TRUE(captured());
    release_capture(&second);
    EXPECT_FALSE(captured());
    feed().add_mouse_motion({5, 2});
    frames(1);
    // An axis is a level and not an event, so the value fed during the capture shows again without
    // being fed anew.
    EXPECT_FLOAT_EQ(gamepad_axis_value(gamepad_axis::left_x), 0.6f);
    // The motion fed during the capture is gone for good: the sum is (5, 2) and not (10, 4).
    EXPECT_EQ(mouse_delta(), vec2(5, 2));
}

TEST_F(Input, ScriptedEventsArriveOnTheFrameThatReachesTheirTime) {
    using namespace engine::input;
    input_script s;
    std::string err;
    ASSERT_TRUE(s.parse("0.1 key space down\n0.2 key space up\n0.25 quit\n", err));
    s.install(rt());
    int pressed_frame = -1, released_frame = -1;
    // The limit of 30 frames ends the loop even if the quit never arrives; at 0.25 seconds it is
    // due in the 15th frame.
    for (int f = 0; f < 30 && !rt().quit_requested(); ++f) {
        rt().step_frame(1.0f / 60.0f);
        if (key_pressed(key::space)) pressed_frame = f;
        if (key_released(key::space)) released_frame = f;
    }
    // After step f the clock is at (f + 1) / 60 seconds, so 0.1 is reached at f = 5 and 0.2 at f =
    // 11.
    EXPECT_EQ(pressed_frame, 5);   // time 0.1 is frame 6's (index 5) time
    EXPECT_EQ(released_frame, 11);
    EXPECT_TRUE(rt().quit_requested());
}

}  // namespace
