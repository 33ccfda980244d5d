/*
 * Reads a text script of timed lines and plays it back into the running engine. parse() checks
 * every line up front and sorts the events by time, so that later steps can use the words without
 * checking them again. install() then shares a position and a list of due events between two
 * parts: a frame hook that feeds input and clock steps as their time comes, and a system that runs
 * the remaining actions at the end of the same frame. Actions beyond the built-in ones come from a
 * registry that parse() also consults, so they must be registered before a script is parsed.
 */
#include "engine/input_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/system.h"

namespace engine {

namespace {
std::map<std::string, input_script::action_fn>& actions() {
    // Built on first use, so registering from another file's static initialiser works whatever the
    // initialisation order.
    static std::map<std::string, input_script::action_fn> a;
    return a;
}

// stof throws on text that is no number or out of range, which counts as false. The length check
// turns down trailing characters, such as "1.5x". `out` may have been written even when the result
// is false.
bool to_float(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool to_double(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// A word that reads as a number but as none a float can hold ("nan", "inf", "1e39"): a time or
// value like that would stop every later event or poison the probe's pose.
bool is_unusable_number(const std::string& s) {
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // Words that are not wholly a number, such as "down" or "info", are fine at this point;
    // validate() judges them.
    if (end == s.c_str() || *end != '\0') return false;
    return !std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max());
}

// Checks one event's words; empty string when fine.
std::string validate(const std::vector<std::string>& w) {
    using namespace input;
    const std::string& dev = w[0];
    // Tested before the words are indexed, so a short line gives a message instead of reading past
    // the end.
    auto need = [&](size_t n) { return w.size() == n; };
    float f = 0;
    if (dev == "key") {
        key k;
        if (w.size() == 2 && w[1] == "disconnect") return {};
        if (!need(3) || !parse_key(w[1], k) || (w[2] != "down" && w[2] != "up")) return "expected: key NAME down|up";
    } else if (dev == "mouse") {
        mouse_button b;
        if (w.size() == 2 && w[1] == "disconnect") return {};
        if (w.size() >= 2 && w[1] == "move") {
            if (!need(4) || !to_float(w[2], f) || !to_float(w[3], f)) return "expected: mouse move DX DY";
        } else if (w.size() >= 2 && w[1] == "button") {
            if (!need(4) || !parse_mouse_button(w[2], b) || (w[3] != "down" && w[3] != "up"))
                return "expected: mouse button left|right|middle down|up";
        } else if (w.size() >= 2 && w[1] == "scroll") {
            if (!need(3) || !to_float(w[2], f)) return "expected: mouse scroll AMOUNT";
        } else if (w.size() >= 2 && w[1] == "position") {
            if (!need(4) || !to_float(w[2], f) || !to_float(w[3], f)) return "expected: mouse position X Y";
        } else {
            return "expected: mouse move|position|button|scroll ...";
        }
    } else if (dev == "gamepad") {
        gamepad_button b;
        gamepad_axis a;
        if (w.size() == 2 && (w[1] == "connect" || w[1] == "disconnect")) return {};
        if (w.size() >= 2 && w[1] == "button") {
            if (!need(4) || !parse_gamepad_button(w[2], b) || (w[3] != "down" && w[3] != "up"))
                return "expected: gamepad button NAME down|up";
        } else if (w.size() >= 2 && w[1] == "axis") {
            if (!need(4) || !parse_gamepad_axis(w[2], a) || !to_float(w[3], f)) return "expected: gamepad axis NAME VALUE";
        } else {
            return "expected: gamepad connect|disconnect|button|axis ...";
        }
    } else if (dev == "touch") {
        if (w.size() >= 2 && (w[1] == "down" || w[1] == "move")) {
            if (!need(4) || !to_float(w[2], f) || !to_float(w[3], f)) return "expected: touch down|move X Y";
        } else if (!(w.size() == 2 && w[1] == "up")) {
            return "expected: touch down|move X Y, or touch up";
        }
    } else if (dev == "clock") {
        if (!need(2) || !to_float(w[1], f) || !(f > 0.0f)) return "expected: clock SECONDS (above 0)";
    } else if (dev == "dump" || dev == "screenshot") {
        if (!need(2)) return "expected: " + dev + " PATH";
    } else if (dev == "quit") {
        if (!need(1)) return "expected: quit";
    } else if (!actions().count(dev)) {
        return "unknown device or action \"" + dev + "\"";
    }
    return {};
}

// Relies on validate(): the names are known to parse and the numbers to convert, so results are
// not checked and stof does not throw.
void apply_input(const std::vector<std::string>& w) {
    using namespace input;
    device_feed& f = feed();
    const std::string& dev = w[0];
    if (dev == "key" && w[1] == "disconnect") {
        f.set_keyboard_present(false);
    } else if (dev == "mouse" && w[1] == "disconnect") {
        f.set_mouse_present(false);
    } else if (dev == "key") {
        key k;
        parse_key(w[1], k);
        // A key event makes the keyboard present, so one that follows "key disconnect" also brings
        // it back.
        f.set_keyboard_present(true);
        f.set_key(k, w[2] == "down");
    } else if (dev == "mouse") {
        f.set_mouse_present(true);
        if (w[1] == "move") f.add_mouse_motion({std::stof(w[2]), std::stof(w[3])});
        else if (w[1] == "scroll") f.add_mouse_scroll({0.0f, std::stof(w[2])});
        else if (w[1] == "position") f.set_mouse_position({std::stof(w[2]), std::stof(w[3])});
        else {
            mouse_button b;
            parse_mouse_button(w[2], b);
            f.set_mouse_button(b, w[3] == "down");
        }
    } else if (dev == "gamepad") {
        if (w[1] == "connect") f.set_gamepad_present(true);
        else if (w[1] == "disconnect") f.set_gamepad_present(false);
        else if (w[1] == "button") {
            gamepad_button b;
            parse_gamepad_button(w[2], b);
            f.set_gamepad_button(b, w[3] == "down");
        } else {
            gamepad_axis a;
            parse_gamepad_axis(w[2], a);
            f.set_gamepad_axis(a, std::stof(w[3]));
        }
    } else if (dev == "touch") {
        f.set_touch_present(true);
        if (w[1] == "up") f.set_touch(false, {});
        else f.set_touch(true, {std::stof(w[2]), std::stof(w[3])});
    }
}

bool is_input(const std::string& dev) { return dev == "key" || dev == "mouse" || dev == "gamepad" || dev == "touch"; }
// Applied with the input, at the start of the frame: the frame step from the next frame on.
bool is_clock(const std::string& dev) { return dev == "clock"; }

// Runs the actions that came due this frame, after everything else of the frame.
class script_actions final : public system {
public:
    // Shares the list with the frame hook from install(), which fills it earlier in the frame.
    explicit script_actions(std::shared_ptr<std::vector<input_script::event>> due) : m_due(std::move(due)) {}
    const char* name() const override { return "input_script"; }
    system_slot slot() const override { return system_slot::input_script; }
    void end_frame(runtime& rt) override {
        // The list is taken out first, so the loop runs over a local copy. A moved-from vector has
        // no specified content, hence the clear().
        auto due = std::move(*m_due);
        m_due->clear();
        for (const auto& e : due) {
            const std::string& a = e.words[0];
            std::vector<std::string> args(e.words.begin() + 1, e.words.end());
            if (a == "quit") {
                // The loop goes on, so actions listed after "quit" for the same frame still run.
                rt.request_quit();
            } else if (a == "dump") {
                std::string err;
                // args[0] exists because validate() asks for exactly two words. A failed write is
                // logged and the run continues.
                if (!files::write_text(args[0], rt.dump_scenes().dump(2) + "\n", &err)) log_error("dump: " + err);
            } else if (auto it = actions().find(a); it != actions().end()) {
                it->second(rt, args);
            } else {
                log_error("input script: \"" + a + "\" is not available in this build");
            }
        }
    }

private:
    std::shared_ptr<std::vector<input_script::event>> m_due;
};
}  // namespace

// Registering a name again replaces the earlier function. The built-in words are matched before
// the registry, so "quit" or "key" cannot be taken over.
void input_script::register_action(std::string name, action_fn fn) { actions()[std::move(name)] = std::move(fn); }

// Replaces any earlier events. On false, `error` names the first bad line and m_events holds just
// the lines before it, not yet sorted.
bool input_script::parse(std::string_view text, std::string& error) {
    m_events.clear();
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        // Cuts at the first '#' anywhere in the line, so a path containing one cannot be used.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream ws(line);
        std::vector<std::string> words;
        for (std::string w; ws >> w;) words.push_back(w);
        if (words.empty()) continue;
        for (const std::string& w : words)
            if (is_unusable_number(w)) {
                error = "line " + std::to_string(number) + ": \"" + w + "\" is not a finite number";
                return false;
            }
        // Times are kept to the microsecond a recording writes: a float's step passes that after
        // 16 s, and an event rounded up would land a frame late in a replay.
        double t = 0;
        if (!to_double(words[0], t) || t < 0) {
            error = "line " + std::to_string(number) + ": expected a time in seconds first";
            return false;
        }
        // From here on words[0] is the device or action, as validate() and the frame hook expect.
        words.erase(words.begin());
        if (words.empty()) {
            error = "line " + std::to_string(number) + ": nothing after the time";
            return false;
        }
        if (std::string why = validate(words); !why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        m_events.push_back({double(t), number, std::move(words)});
    }
    // Must be stable: a recorded tap is a "down" and an "up" with the same time, and swapping them
    // would leave the key held.
    std::stable_sort(m_events.begin(), m_events.end(), [](const event& a, const event& b) { return a.time < b.time; });
    return true;
}

void input_script::install(runtime& rt) {
    // A copy, so the hook does not depend on this object staying alive or unchanged.
    auto pending = std::make_shared<std::vector<event>>(m_events);
    auto due = std::make_shared<std::vector<event>>();
    auto next = std::make_shared<size_t>(0);
    rt.add_frame_hook([pending, due, next](runtime& rt) {
        const double now = clock::time_precise();
        // A recorded time may be rounded up: a frame at 0.0166666667 is written as 0.016667, about
        // 0.0000003 later. The tolerance lets the event still fire in that frame. After a long
        // frame the loop catches up on several events at once.
        while (*next < pending->size() && (*pending)[*next].time <= now + 1e-6) {
            const event& e = (*pending)[*next];
            if (is_input(e.words[0])) apply_input(e.words);
            else if (is_clock(e.words[0])) rt.set_fixed_frame_dt(std::stof(e.words[1]));
            else due->push_back(e);
            ++*next;
        }
    });
    rt.add_system(std::make_unique<script_actions>(due));
}

}  // namespace engine
