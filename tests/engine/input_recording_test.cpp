/*
 * Runs a scripted device session through a runtime that records it, replays the recorded text in a
 * second runtime and compares what the game could read in the two runs. play() feeds the devices
 * through a frame hook, and frame_state() turns the state after a frame into one line, so the
 * comparison is between two lists of strings. The recording is read back once the first runtime is
 * gone, and the shared device feed is cleared before the second one starts. A last test covers a
 * recording path that cannot be opened.
 */
#include <functional>
#include <sstream>

#include "engine/clock.h"
#include "engine/input_recorder.h"
#include "engine/input_script.h"
#include "test_support.h"

using namespace engine;

namespace {

// What the game could read of the devices in one frame, as one line.
std::string frame_state() {
    using namespace input;
    // Floats are streamed with the default six significant digits, so smaller differences between
    // the runs do not show.
    std::ostringstream s;
    s << clock::time_precise() << " dt " << clock::delta_time() << " |";
    // Idle keys are left out. The three digits are held, pressed and released: a key held steadily
    // adds its name and 100.
    for (int k = 0; k < int(key::count); ++k)
        if (key_held(key(k)) || key_pressed(key(k)) || key_released(key(k)))
            s << " " << key_name(key(k)) << key_held(key(k)) << key_pressed(key(k)) << key_released(key(k));
    s << " mouse " << mouse_delta().x << "," << mouse_delta().y << " at " << mouse_position().x << ","
      << mouse_position().y << " wheel " << mouse_scroll().y << " left " << mouse_held(mouse_button::left)
      << mouse_pressed(mouse_button::left) << mouse_released(mouse_button::left);
    s << " pad " << gamepad_present() << " south " << gamepad_pressed(gamepad_button::south) << " lx "
      << gamepad_axis_value(gamepad_axis::left_x) << " rt " << gamepad_axis_value(gamepad_axis::right_trigger);
    const touch t = first_touch();
    s << " touch " << int(t.phase) << " " << t.position.x << "," << t.position.y;
    return s.str();
}

// A player's session, frame by frame: what the devices report before each frame.
void play(int frame, input::device_feed& f) {
    using namespace input;
    // Frames 0, 5 and 11 have no case, so the recording also has to keep frames without new input.
    switch (frame) {
        case 1: f.set_key(key::w, true); f.add_mouse_motion({12.5f, -3.0f}); break;
        case 2: f.add_mouse_motion({1.0f, 1.0f}); f.set_mouse_position({320, 200}); break;
        // A press and release between two frames: the game sees both in one frame.
        case 3: f.set_key(key::space, true); f.set_key(key::space, false); f.add_mouse_scroll({0, -1}); break;
        case 4: f.set_key(key::w, false); f.set_mouse_button(mouse_button::left, true); break;
        case 6: f.set_gamepad_present(true); f.set_gamepad_axis(gamepad_axis::left_x, 0.25f); break;
        case 7: f.set_gamepad_button(gamepad_button::south, true); f.set_gamepad_axis(gamepad_axis::right_trigger, 1); break;
        case 8: f.set_touch_present(true); f.set_touch(true, {0.25f, 0.75f}); f.set_mouse_button(mouse_button::left, false); break;
        // The pad goes away with its south button down and its axes off zero, so the replay must
        // match what a disconnect leaves readable.
        case 9: f.set_touch(true, {0.5f, 0.5f}); f.set_gamepad_present(false); break;
        case 10: f.set_touch(false, {}); break;
        default: break;
    }
}

TEST(InputRecording, ARecordedSessionReplaysFrameForFrameWithItsFrameTimes) {
    test_support::temp_folder folder;
    const std::string path = (folder.path / "session.txt").string();
    std::vector<std::string> played, replayed;
    {
        runtime a{runtime_config{}};
        int frame = 0;
        a.add_frame_hook([&](runtime&) { play(frame++, input::feed()); });
        a.add_system(std::make_unique<input_recorder>(path, "a test session", true));
        // Frames of uneven length, as on a wall clock; the first takes the configured step.
        const float lengths[] = {1.0f / 60, 0.021f, 0.013f, 0.017f, 0.05f, 0.016f, 0.016f, 0.03f, 0.02f, 0.01f, 0.018f, 0.04f};
        for (float dt : lengths) {
            a.step_frame(dt);
            played.push_back(frame_state());
        }
    }
    const std::string text = test_support::read_file(path);
    EXPECT_EQ(text.rfind("# a test session\n", 0), 0u) << text;
    input_script script;
    std::string err;
    ASSERT_TRUE(script.parse(text, err)) << err << "\n" << text;
    {
        // The feed is shared by both runs. Without this the second run could start from the first
        // one's leftovers, such as the 0.25 on the left stick.
        input::feed() = input::device_feed{};
        runtime b{runtime_config{}};
        script.install(b);
        // The bound of 100 ends the loop if the script does not ask to quit. The final comparison
        // also needs the quit to come after exactly 12 frames.
        for (int i = 0; i < 100 && !b.quit_requested(); ++i) {
            // The same step is passed each time, so the uneven times in the expected lines can
            // come only from the script.
            b.step_frame(b.config().fixed_frame_dt);
            replayed.push_back(frame_state());
        }
    }
    EXPECT_EQ(replayed, played) << text;
}

TEST(InputRecording, AFileThatCannotBeWrittenIsReported) {
    test_support::temp_folder folder;
    // The parent folder does not exist, and the failure must be known right after construction,
    // before a frame runs.
    input_recorder r((folder.path / "no_such_folder" / "x.txt").string(), "", false);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("no_such_folder"), std::string::npos) << r.error();
}

}  // namespace
