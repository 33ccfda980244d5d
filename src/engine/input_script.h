#pragma once
// Timed, scripted input for tests and tools. One event per line, "SECONDS DEVICE ACTION ARGS...",
// in game time; "#" starts a comment:
//   0 key w down            10 key w up
//   2 mouse move 100 0      2 mouse button left down      2 mouse scroll 1
//   2 mouse position 320 200 (pixels from the bottom-left)
//   3 gamepad connect       3 gamepad button south down   3 gamepad axis left_x 0.8
//   4 touch down 0.9 0.8    4 touch move 0.5 0.5          5 touch up
//   6 key disconnect        6 mouse disconnect    (a phone: the next key or mouse event brings it back)
//   12 dump PATH            12 screenshot PATH            15 quit
//   0.5 clock 0.0167        the simulated clock's step from the next frame on (recordings of
//                           wall-clock runs carry one per frame)
// Input events apply at the start of the first frame whose time reaches them; actions run at the
// end of that frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class runtime;

class input_script {
public:
    struct event {
        double time = 0.0;
        int line = 0;
        std::vector<std::string> words;  // device/action and its arguments
    };
    using action_fn = std::function<void(runtime&, const std::vector<std::string>& args)>;

    // Parses a script; false with "line N: reason" in `error` on a malformed line.
    bool parse(std::string_view text, std::string& error);
    // Installs the script on the runtime (frame hook + end-of-frame actions).
    void install(runtime& rt);
    const std::vector<event>& events() const { return m_events; }

    // Actions other facilities provide ("screenshot"); "dump" and "quit" are built in.
    static void register_action(std::string name, action_fn fn);

private:
    std::vector<event> m_events;
};

}  // namespace engine
