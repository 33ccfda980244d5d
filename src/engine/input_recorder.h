#pragma once
// Input recording: every change of the input devices during a run, written as an input script
// (input_script.h) with game times, so the session replays exactly with --input-script on the
// same seed. The recorder looks at the raw device state once per frame, after the devices were
// polled and after scripted or generated input was fed, and writes what changed:
//   key and button presses and releases (a press and release between two frames as both),
//   mouse motion and wheel of the frame, the pointer's position, gamepad presence, buttons and
//   axes, the first touch.
// On a wall clock each frame's length is written too ("clock DT" lines), so a replay on the
// simulated clock takes the same steps. The run's last frame ends the file with "quit".
// Lines are flushed each frame: a run that dies still leaves its recording up to that frame.
#include <cstdio>
#include <string>

#include "engine/input.h"
#include "engine/system.h"

namespace engine {

class input_recorder final : public system {
public:
    // Opens `path` for writing; `ok()` is false (and `error()` says why) when it cannot.
    // `header` is written as comment lines at the top (the seed, the options to replay with).
    input_recorder(const std::string& path, const std::string& header, bool record_frame_times);
    ~input_recorder() override;
    bool ok() const { return m_file != nullptr; }
    const std::string& error() const { return m_error; }

    const char* name() const override { return "input_recorder"; }
    system_slot slot() const override { return system_slot::input_recorder; }
    void begin_frame(runtime& rt) override;

    // The lines for going from `_was` to `_now` at game time `_time` (also for tests).
    static std::string diff(const input::device_feed::raw_state& _was, const input::device_feed::raw_state& _now,
                            double _time);

private:
    std::FILE* m_file = nullptr;
    std::string m_error;
    bool m_record_frame_times = false;
    bool m_first = true;
    input::device_feed::raw_state m_last{};
    double m_last_time = 0.0;
};

}  // namespace engine
