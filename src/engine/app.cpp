/*
 * Turns argv into options and then takes one of several paths: print help, run a tool, dump a
 * scene, or play from a start scene. Other code plugs in through the register functions, which
 * fill static tables, so registrations have to be made before run_app reads them. Order matters in
 * run_app: resources, data folder and preferences first, then the runtime, the start-up hooks, the
 * systems in slot order and finally the first scene. Bad arguments, unusable script or recording
 * files and scenes that fail to load return 2; missing resources, no display or a factory's fatal
 * message return 1.
 */
#include "engine/app.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <iostream>
#include <map>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/input_recorder.h"
#include "engine/input_script.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene_loader.h"
#include "engine/window.h"

namespace engine {

namespace {
// The slot is kept beside the factory because the order has to be known before the system itself
// exists.
struct factory_entry {
    system_slot slot;
    system_factory make;
};
// A function-local static is built on first use, so a registration made during static
// initialisation of another source file finds a live vector whatever order the files initialise
// in. The tables below work the same way.
std::vector<factory_entry>& factories() {
    static std::vector<factory_entry> f;
    return f;
}
// arg_count is the number of argv entries after the option that belong to the tool; the parser
// checks that they exist before copying them.
struct tool_entry {
    int arg_count = 0;
    std::string usage;
    app_tool run;
};
// Keyed by the option as typed, dashes included, because the parser looks up the raw argument.
std::map<std::string, tool_entry>& tools() {
    static std::map<std::string, tool_entry> t;
    return t;
}
struct option_entry {
    int arg_count = 0;
    std::string usage;
};
// Searched before tools(), so a name present in both tables is taken as a game option. The
// built-in options are compared earlier still and win over both.
std::map<std::string, option_entry>& game_option_list() {
    static std::map<std::string, option_entry> o;
    return o;
}
std::vector<app_options_check>& option_checks() {
    static std::vector<app_options_check> c;
    return c;
}
// Hooks run in registration order on one shared request, so a later hook can overwrite what an
// earlier one set.
std::vector<startup_hook>& startup_hooks() {
    static std::vector<startup_hook> h;
    return h;
}
// Keyed by a plain name without dashes, unlike tools(): run_app asks for "render_clip" itself.
std::map<std::string, app_command>& commands() {
    static std::map<std::string, app_command> c;
    return c;
}

// Accepts the text only when stoll consumes all of it: "12" gives 12, while "12x" stops after 2 of
// 3 characters and fails. Empty text, text without digits and numbers out of range make stoll
// throw, which becomes false. After "12x" out already holds 12, so test the result before using
// the value.
bool parse_int(const std::string& s, int64_t& out) {
    try {
        size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// Writes the live scenes at the end of the chosen frames.
class dump_at_system final : public system {
public:
    explicit dump_at_system(std::vector<std::pair<int64_t, std::string>> at) : m_at(std::move(at)) {}
    const char* name() const override { return "dump_at"; }
    system_slot slot() const override { return system_slot::scene_dumps; }
    void end_frame(runtime& rt) override {
        // end_frame runs before the frame counter moves on: this is the frame just finished.
        const int64_t frame = int64_t(clock::frame_count());
        // There is no break after a match: one frame may be listed several times with different
        // paths, and each path gets its file.
        for (const auto& [n, path] : m_at)
            if (n == frame) {
                std::string err;
                // A failed write is logged and the run goes on.
                if (!files::write_text(path, rt.dump_scenes().dump(2) + "\n", &err)) log_error("dump: " + err);
            }
    }

private:
    // Kept in command-line order, not sorted by frame, which is why end_frame scans the whole
    // list.
    std::vector<std::pair<int64_t, std::string>> m_at;
};
}  // namespace

// Rebuilt on each call so that it shows what has been registered so far. The pointer refers to the
// static string, so it must not be kept across another call, which may move the text.
const char* app_usage() {
    static std::string text;
    text = "usage: peristalsis [options]\n"
           "  --help                   this text\n"
           "  --headless               no window, no renderer, no sound, simulated clock\n"
           "  --offscreen              render into an offscreen context, no window, simulated clock\n"
           "  --windowed WxH           play in a window of this size\n"
           "  --scene NAME             start in scene NAME\n"
           "  --frames N               stop after N frames\n"
           "  --fixed-frame-dt S       simulated clock step in seconds (default 1/60)\n"
           "  --seed N                 seed of the random generator\n"
           "  --data-dir DIR           folder for options, saved progress and preferences\n"
           "  --input-script FILE      play timed input and actions from FILE\n"
           "  --record-input FILE      write the run's input to FILE as an input script (replay it with\n"
           "                           --input-script FILE on the same seed)\n"
           "  --dump-scene NAME        print scene NAME as JSON and exit\n"
           "  --dump-at N PATH         write the live scenes as JSON at frame N\n"
           "  --screenshot-at N PATH   save a PNG screenshot at frame N\n"
           "  --render-clip RES OUT    render sound resource RES to the WAV file OUT and exit\n"
           "  --record-audio OUT       record the run's mixed sound (loopback, in game time) to the WAV file OUT\n";
    // Both tables are ordered maps, so the lines come out sorted by option name, game options
    // before tools.
    for (const auto& [option, o] : game_option_list()) text += "  " + o.usage + "\n";
    for (const auto& [option, t] : tools()) text += "  " + t.usage + "\n";
    return text.c_str();
}

// Registering a name again replaces the earlier entry; tools and commands behave the same way.
void register_app_option(std::string option, int arg_count, std::string usage) {
    game_option_list()[std::move(option)] = option_entry{arg_count, std::move(usage)};
}

void register_app_tool(std::string option, int arg_count, std::string usage, app_tool t) {
    tools()[std::move(option)] = tool_entry{arg_count, std::move(usage), std::move(t)};
}

// Walks argv once, skipping the program name. Each branch leaves i on the last argument it used,
// so that the loop's ++i lands on the next option. A repeated single-value option keeps the last
// value, while --dump-at and --screenshot-at collect all of theirs. After false, the options may
// be half filled.
bool parse_app_options(int argc, char** argv, app_options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Checks that n more arguments follow. With argc 3 and the option at i = 1, value(1)
        // compares 2 with 3 and passes, value(2) compares 3 with 3 and fails. It only counts: a
        // following "--headless" would be taken as the value.
        auto value = [&](int n) -> bool {
            if (i + n >= argc) {
                error = a + " needs " + std::to_string(n) + (n == 1 ? " value" : " values");
                return false;
            }
            return true;
        };
        int64_t n = 0;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--offscreen") o.offscreen = true;
        else if (a == "--windowed") {
            if (!value(1)) return false;
            const std::string v = argv[++i];
            // "1280x720" splits at index 4 into "1280" and "720". Only the first x splits, so
            // "1x2x3" leaves "2x3" for the height, which parse_int refuses.
            const size_t x = v.find('x');
            int64_t w = 0, h = 0;
            if (x == std::string::npos || !parse_int(v.substr(0, x), w) || !parse_int(v.substr(x + 1), h) || w <= 0 ||
                h <= 0) {
                error = "--windowed expects WIDTHxHEIGHT, like 1280x720";
                return false;
            }
            o.windowed = std::make_pair(int(w), int(h));
        } else if (a == "--frames") {
            if (!value(1)) return false;
            if (!parse_int(argv[++i], n) || n < 0) {
                error = "--frames expects a whole number";
                return false;
            }
            o.frames = n;
        } else if (a == "--fixed-frame-dt") {
            if (!value(1)) return false;
            try {
                o.fixed_frame_dt = std::stof(argv[++i]);
            } catch (...) {
                // Text that stof cannot read becomes -1, so the single test below reports bad text
                // and non-positive numbers alike.
                o.fixed_frame_dt = -1;
            }
            // Written as a negated comparison so that NaN is refused too: stof reads "nan", and
            // comparing it with > gives false.
            if (!(o.fixed_frame_dt > 0.0f)) {
                error = "--fixed-frame-dt expects a positive number of seconds";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(1)) return false;
            o.scene = argv[++i];
        } else if (a == "--data-dir") {
            if (!value(1)) return false;
            o.data_dir = argv[++i];
            // An empty folder would silently mean the player's own data folder.
            if (o.data_dir.empty()) {
                error = "--data-dir needs a folder name";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(1)) return false;
            if (!parse_int(argv[++i], n) || n < 0) {
                error = "--seed expects a whole number";
                return false;
            }
            o.seed = uint32_t(n);
            // Zero is a valid seed, so a separate flag has to tell "given" from "not given".
            o.seed_given = true;
        } else if (a == "--dump-scene") {
            if (!value(1)) return false;
            o.dump_scene = argv[++i];
        } else if (a == "--dump-at" || a == "--screenshot-at") {
            if (!value(2)) return false;
            if (!parse_int(argv[i + 1], n) || n < 0) {
                error = a + " expects a frame number and a path";
                return false;
            }
            (a == "--dump-at" ? o.dump_at : o.screenshot_at).emplace_back(n, argv[i + 2]);
            // i stayed on the option until here, which is why the two values were read at i + 1
            // and i + 2.
            i += 2;
        } else if (a == "--input-script") {
            if (!value(1)) return false;
            o.input_script = argv[++i];
        } else if (a == "--record-input") {
            if (!value(1)) return false;
            o.record_input = argv[++i];
        } else if (a == "--render-clip") {
            if (!value(2)) return false;
            o.render_clip = std::make_pair(std::string(argv[i + 1]), std::string(argv[i + 2]));
            i += 2;
        } else if (a == "--record-audio") {
            if (!value(1)) return false;
            o.record_audio = argv[++i];
        } else if (auto g = game_option_list().find(a); g != game_option_list().end()) {
            if (!value(g->second.arg_count)) return false;
            // With i = 3 and arg_count 2 this copies argv[4] and argv[5], and i then moves to 5.
            // An option without values still creates an empty entry under its name, which is what
            // has_game_option looks for.
            o.game_options[a].assign(argv + i + 1, argv + i + 1 + g->second.arg_count);
            i += g->second.arg_count;
        } else if (auto t = tools().find(a); t != tools().end()) {
            if (!value(t->second.arg_count)) return false;
            // One tool runs per start: a later tool option replaces the name and the arguments of
            // an earlier one.
            o.tool = a;
            o.tool_args.assign(argv + i + 1, argv + i + 1 + t->second.arg_count);
            i += t->second.arg_count;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Runs after the whole command line is read, so a check can compare options whatever order
    // they were typed in. The first non-empty message ends the parse.
    for (const auto& check : option_checks()) {
        error = check(o);
        if (!error.empty()) return false;
    }
    return true;
}

void register_system_factory(system_slot slot, system_factory f) {
    // Made in frame order, so the platform (and its GL context) exists before the renderer.
    auto& list = factories();
    // Finds the first entry with a later slot, so equal slots keep their registration order. With
    // slots 1, 3, 3, 5 in the list, another 3 goes just before the 5.
    const auto place = std::upper_bound(list.begin(), list.end(), slot,
                                        [](system_slot s, const factory_entry& e) { return s < e.slot; });
    list.insert(place, {slot, std::move(f)});
}

void register_app_options_check(app_options_check c) { option_checks().push_back(std::move(c)); }

void register_startup_hook(startup_hook h) { startup_hooks().push_back(std::move(h)); }

// Until run_app has called the start-up hooks, this holds nothing but defaults.
window_request& app_window_request() {
    static window_request r;
    return r;
}

void register_app_command(std::string name, app_command c) { commands()[std::move(name)] = std::move(c); }

// Appends the scene names in file order, which matters because the first one is the default start
// scene. An absent list returns false without a log line; a broken one is logged.
static bool read_build_list(std::vector<std::string>& out) {
    auto text = resources::load_text("scenes/scene_list");
    if (!text) return false;
    try {
        auto j = json_map::parse(*text);
        for (const auto& s : j.at("scenes")) out.push_back(s.get<std::string>());
        return true;
    } catch (const std::exception& e) {
        log_error("resources/scenes/scene_list.json is broken: " + std::string(e.what()));
        return false;
    }
}

int run_app(int argc, char** argv) {
    app_options opt;
    std::string error;
    if (!parse_app_options(argc, argv, opt, error)) {
        std::cerr << "peristalsis: " << error << "\n" << app_usage();
        return 2;
    }
    if (opt.help) {
        // Help that was asked for goes to standard output and succeeds, while a bad command line
        // prints the same text to standard error.
        std::cout << app_usage();
        return 0;
    }
    // With argc 0, argv[0] is a null pointer, so empty text is passed instead.
    if (!resources::locate_root(argc > 0 ? argv[0] : "")) {
        std::cerr << "peristalsis: the resources folder is missing; run from the build folder or reinstall\n";
        return 1;
    }
    // The folder has to be set before the preferences are reloaded, because they live in it.
    if (!opt.data_dir.empty()) files::set_data_folder(opt.data_dir);
    prefs::reload();

    // The parser stores only a name it found in the table, so this lookup finds an entry and does
    // not create an empty one. A tool takes precedence over --render-clip and --dump-scene.
    if (!opt.tool.empty()) return tools()[opt.tool].run(opt.tool_args);
    if (opt.render_clip) {
        // Looked up by name because the renderer is registered from elsewhere; when nothing
        // registered it, the run ends with a message instead of calling an empty function.
        auto it = commands().find("render_clip");
        if (it == commands().end()) {
            std::cerr << "peristalsis: this build has no audio renderer\n";
            return 1;
        }
        return it->second(opt);
    }

    runtime_config cfg;
    // A scene dump uses the simulated clock even without --headless or --offscreen.
    cfg.simulated_clock = opt.simulated_clock() || !opt.dump_scene.empty();
    cfg.fixed_frame_dt = opt.fixed_frame_dt;
    // Without --seed each run starts from the same constant, not from a random seed.
    cfg.seed = opt.seed_given ? opt.seed : 12345u;
    std::vector<std::string> build_list;
    // The result can be ignored: an empty list matters only when no --scene was given, and the
    // start scene test further down reports that.
    read_build_list(build_list);

    if (!opt.dump_scene.empty()) {
        // Loading and printing a scene needs no systems, so this path ends before the display test
        // and works on a machine without a screen.
        runtime rt(cfg);
        rt.set_build_scenes(build_list);
        if (!rt.load_scene_now(opt.dump_scene)) return 2;
        std::cout << rt.dump_scenes().dump(2) << "\n";
        return 0;
    }

    if (!opt.headless && !opt.offscreen) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // A variable that is set but empty counts as no display, and either of the two is enough
        // to go on.
        if ((!display || !*display) && (!wayland || !*wayland)) {
            std::cerr << "peristalsis: " << window::c_no_display_message << "\n";
            return 1;
        }
    }

    runtime rt(cfg);
    rt.set_build_scenes(build_list);
    // The game's start-up work (its options) decides how the window opens. After the runtime
    // exists, whose creation gives every run-scoped static its first value.
    app_window_request() = window_request{};
    for (const auto& h : startup_hooks()) h(app_window_request());
    // A factory has three outcomes: a message in fatal ends the run, null means it does not apply,
    // and a system passes into the runtime's ownership.
    for (const auto& f : factories()) {
        std::string fatal;
        auto s = f.make(opt, fatal);
        if (!fatal.empty()) {
            std::cerr << "peristalsis: " << fatal << "\n";
            return 1;
        }
        // A mismatch would mean the system was made at the wrong point in the order. Null has no
        // slot to compare, so it passes; with NDEBUG defined the test is not compiled.
        assert((!s || s->slot() == f.slot) && "a system factory registered under another system's slot");
        if (s) rt.add_system(std::move(s));
    }

    if (!opt.input_script.empty()) {
        auto text = files::read_text(opt.input_script);
        if (!text) {
            std::cerr << "peristalsis: cannot read input script " << opt.input_script << "\n";
            return 2;
        }
        input_script script;
        // A script that does not parse ends the run here, before the first scene is loaded.
        if (!script.parse(*text, error)) {
            std::cerr << "peristalsis: " << opt.input_script << ": " << error << "\n";
            return 2;
        }
        script.install(rt);
    }
    if (!opt.dump_at.empty()) rt.add_system(std::make_unique<dump_at_system>(opt.dump_at));
    if (!opt.record_input.empty()) {
        // Uses the seed actually in force, so the replay line also holds for a run that gave none:
        // without --seed and --scene it reads "--headless --seed 12345 --input-script THIS_FILE".
        std::string header = "input recording of a peristalsis run, seed " + std::to_string(cfg.seed) +
                             (opt.scene.empty() ? std::string() : ", started in " + opt.scene) +
                             "\nreplay: peristalsis --headless --seed " + std::to_string(cfg.seed) +
                             (opt.scene.empty() ? std::string() : " --scene " + opt.scene) +
                             " --input-script THIS_FILE (with the same saved progress and options)";
        auto recorder = std::make_unique<input_recorder>(opt.record_input, header, !cfg.simulated_clock);
        // A constructor returns nothing, so its failure is asked for here, before the move below
        // leaves recorder null.
        if (!recorder->ok()) {
            std::cerr << "peristalsis: " << recorder->error() << "\n";
            return 2;
        }
        rt.add_system(std::move(recorder));
    }

    // --scene wins over the first listed scene; an empty string means that neither exists.
    const std::string start = !opt.scene.empty() ? opt.scene : (build_list.empty() ? std::string() : build_list[0]);
    if (start.empty()) {
        std::cerr << "peristalsis: no scene to start with (resources/scenes/scene_list.json is missing)\n";
        return 2;
    }
    // Loaded only after the systems have been added, so they are in place when the first scene
    // comes up.
    if (!rt.load_scene_now(start)) return 2;
    // A frame count of 0 sets no limit. The exit code is read after the loop has ended.
    rt.run(opt.frames);
    return rt.exit_code();
}

}  // namespace engine
