/*
 * Compares the raw device state with that of the frame before and writes the differences as timed
 * script lines. begin_frame() has to run after the feed is filled and before latch_input() clears
 * motion, wheel and taps, or those would be missing. It reads the feed and not the latched state,
 * so presses taken by a capture are recorded as well. If the file could not be opened,
 * begin_frame() and the destructor do nothing.
 */
#include "engine/input_recorder.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/clock.h"

namespace engine {

namespace {

// Nine significant digits are enough to read any 32-bit float back exactly.
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// Buttons of one kind: a tap (down and up between two frames) writes both, then the state.
template <class E, size_t N>
void buttons(std::ostream& out, const std::string& t, const std::string& prefix, const char* (*name)(E),
             const std::array<bool, N>& was, const std::array<bool, N>& now, const std::array<bool, N>& tapped) {
    for (size_t i = 0; i < N; ++i) {
        // Up before, tapped and down now writes down, up, down. Down before, tapped and up now
        // writes a single up: the release of a press taken by a capture sets the tap flag too.
        bool state = was[i];
        if (tapped[i] && !state) {
            out << t << prefix << name(E(int(i))) << " down\n" << t << prefix << name(E(int(i))) << " up\n";
            state = false;
        }
        if (now[i] != state) out << t << prefix << name(E(int(i))) << (now[i] ? " down\n" : " up\n");
    }
}

}  // namespace

std::string input_recorder::diff(const input::device_feed::raw_state& _was, const input::device_feed::raw_state& _now,
                                 double _time) {
    std::ostringstream out;
    char tb[32];
    // Microseconds; input_script::install() allows for the rounding when it compares times.
    std::snprintf(tb, sizeof tb, "%.6f ", _time);
    const std::string t = tb;
    buttons(out, t, "key ", input::key_name, _was.keys, _now.keys, _now.key_tapped);
    if (_now.mouse_position != _was.mouse_position)
        out << t << "mouse position " << num(_now.mouse_position.x) << " " << num(_now.mouse_position.y) << "\n";
    // Motion and wheel are amounts for one frame, so they are tested against zero and not against
    // `_was`: two frames moving by (2, 0) give two lines.
    if (_now.mouse_motion != vec2(0.0f))
        out << t << "mouse move " << num(_now.mouse_motion.x) << " " << num(_now.mouse_motion.y) << "\n";
    if (_now.scroll.y != 0.0f) out << t << "mouse scroll " << num(_now.scroll.y) << "\n";
    buttons(out, t, "mouse button ", input::mouse_button_name, _was.mouse_buttons, _now.mouse_buttons, _now.mouse_tapped);
    if (_now.gamepad != _was.gamepad) out << t << (_now.gamepad ? "gamepad connect\n" : "gamepad disconnect\n");
    buttons(out, t, "gamepad button ", input::gamepad_button_name, _was.pad_buttons, _now.pad_buttons, _now.pad_tapped);
    for (int i = 0; i < int(input::gamepad_axis::count); ++i)
        if (_now.pad_axes[size_t(i)] != _was.pad_axes[size_t(i)])
            out << t << "gamepad axis " << input::gamepad_axis_name(input::gamepad_axis(i)) << " "
                << num(_now.pad_axes[size_t(i)]) << "\n";
    // A position that changes while the touch is up is not written.
    if (_now.touch_down && (!_was.touch_down || _now.touch_position != _was.touch_position))
        out << t << "touch " << (_was.touch_down ? "move " : "down ") << num(_now.touch_position.x) << " "
            << num(_now.touch_position.y) << "\n";
    else if (!_now.touch_down && _was.touch_down)
        out << t << "touch up\n";
    return out.str();
}

input_recorder::input_recorder(const std::string& path, const std::string& header, bool record_frame_times)
    : m_record_frame_times(record_frame_times) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        m_error = "cannot write the input recording " + path + ": " + std::strerror(errno);
        return;
    }
    std::istringstream lines(header);
    // The script parser drops everything from '#' on, so each header line needs its own mark.
    for (std::string l; std::getline(lines, l);) std::fprintf(m_file, "# %s\n", l.c_str());
    std::fflush(m_file);
}

input_recorder::~input_recorder() {
    if (!m_file) return;
    // Scripts run "quit" at the end of the frame it falls due in, so a replay still completes this
    // last frame.
    std::fprintf(m_file, "%.6f quit\n", m_last_time);
    std::fclose(m_file);
}

void input_recorder::begin_frame(runtime&) {
    if (!m_file) return;
    const double now = clock::time_precise();
    // This frame's length goes on the previous frame's time: a replay sets its clock step there,
    // before this frame begins. The first frame always takes the configured step.
    if (m_record_frame_times && !m_first) std::fprintf(m_file, "%.6f clock %.9g\n", m_last_time, double(clock::delta_time()));
    const input::device_feed::raw_state& raw = input::feed().m_raw;
    const std::string lines = diff(m_last, raw, now);
    if (!lines.empty()) std::fputs(lines.c_str(), m_file);
    m_last = raw;
    // Motion, wheel and taps are the frame's own: the next frame starts from none.
    m_last.mouse_motion = vec2(0.0f);
    m_last.scroll = vec2(0.0f);
    m_first = false;
    m_last_time = now;
    std::fflush(m_file);
}

}  // namespace engine
