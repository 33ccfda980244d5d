#pragma once
// The application shell: command-line options, start-up, the main loop and the tools that run
// instead of the game (scene dumps, clip rendering). Backends contribute their systems through
// system factories so the shell knows none of them by name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/system.h"

namespace engine {

struct app_options {
    bool help = false;
    bool headless = false;   // no window, no renderer, no sound, simulated clock
    bool offscreen = false;  // rendering into an offscreen context, no window, simulated clock
    std::optional<std::pair<int, int>> windowed;  // --windowed WxH
    int64_t frames = 0;                          // stop after N frames (0: run until quit)
    float fixed_frame_dt = 1.0f / 60.0f;         // simulated clock step
    std::string scene;                           // start in this scene instead of scene 0
    std::string data_dir;
    uint32_t seed = 0;
    bool seed_given = false;
    std::string dump_scene;                             // print this scene and exit
    std::vector<std::pair<int64_t, std::string>> dump_at;        // frame, path
    std::vector<std::pair<int64_t, std::string>> screenshot_at;  // frame, path
    std::string input_script;
    std::string record_input;  // --record-input FILE: the run's input as a replayable script
    // Options the game added to a run (register_app_option), by option name with their values.
    std::map<std::string, std::vector<std::string>> game_options;
    bool has_game_option(const std::string& name) const { return game_options.count(name) > 0; }
    std::optional<std::pair<std::string, std::string>> render_clip;  // resource, out.wav
    // The run's mixed sound, rendered through the loopback output in step with the game's
    // clock and written to this WAV file when the run ends (--record-audio OUT.wav).
    std::string record_audio;
    // A registered command-line tool given on the command line, with its arguments.
    std::string tool;
    std::vector<std::string> tool_args;

    bool simulated_clock() const { return headless || offscreen; }
};

// Parses argv; false with a message in `error` (the caller prints usage and exits 2).
bool parse_app_options(int argc, char** argv, app_options& out, std::string& error);
const char* app_usage();

// A backend's system for this run, or null when it does not apply (a renderer when headless).
// A factory may fail start-up: it sets `fatal` to a message that says what to install or pass.
// `slot` is the slot of the system it makes (system.h); the shell makes them in that order.
using system_factory = std::function<std::unique_ptr<system>(const app_options&, std::string& fatal)>;
void register_system_factory(system_slot slot, system_factory f);

// A tool that runs instead of the game when its option is given ("render_clip"); returns the
// process exit code.
using app_command = std::function<int(const app_options&)>;
void register_app_command(std::string name, app_command c);

// A tool with its own option ("--print-language NAME ARRAY"): takes `arg_count` values, runs
// instead of the game once the resources are found, and returns the exit code.
using app_tool = std::function<int(const std::vector<std::string>& args)>;
void register_app_tool(std::string option, int arg_count, std::string usage, app_tool t);

// An option of the game's own that a normal run takes ("--autoplay-leave F"): `arg_count` values
// that land in app_options::game_options; the game's system factories read them.
void register_app_option(std::string option, int arg_count, std::string usage);

// Checks the game's own options once the command line is read: a non-empty message is a bad
// argument ("--autoplay-leave expects a share from 0 to 1"), which stops the run with exit 2.
using app_options_check = std::function<std::string(const app_options&)>;
void register_app_options_check(app_options_check c);

// How the window opens, as the game asks before it is made (the player's display options).
// Unset fields keep the platform's defaults; the command line's --windowed wins over it.
struct window_request {
    bool m_given = false;     // the game asked for something
    bool m_fullscreen = false;  // full screen at the display's resolution
    int m_width = 0;          // window size in pixels when not full screen
    int m_height = 0;
    int m_vsync = 1;
};
// Work that has to run once the resources and the data folder are known and before the systems
// (and so the window) are made: the game reads its options file here and fills the request.
using startup_hook = std::function<void(window_request&)>;
void register_startup_hook(startup_hook h);
// This run's request, filled by the start-up hooks (the platform's factory reads it).
window_request& app_window_request();

// The whole program: returns the exit code.
int run_app(int argc, char** argv);

}  // namespace engine
