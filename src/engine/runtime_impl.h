#pragma once
// Internal state of the runtime shared by the core's .cpp files (not for the game).
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/routine.h"
#include "engine/runtime.h"

namespace engine {

struct routine_entry {
    uint64_t id = 0;
    component* owner = nullptr;
    routine::handle_type handle;
};

struct pending_load {
    std::string name;
    load_mode mode = load_mode::single;
};

struct runtime::impl {
    // ---- clock
    double time = 0.0;         // game time of the current frame
    double fixed_time = 0.0;   // time of the latest physics step
    float delta_time = 0.0f;
    float fixed_step = 0.02f;
    bool in_fixed = false;
    uint64_t frame_count = 0;
    bool in_frame = false;     // between the start and the end of step_frame
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // ---- components, in execution order (order, creation index)
    // The sorted list is kept between frames and walked in place: components added meanwhile
    // wait in `added` and a removed one leaves a null hole, so a callback that adds or removes
    // components never disturbs the walk it runs in. It is sorted again at the start of a walk
    // after something changed.
    std::vector<component*> components;
    std::vector<component*> added;
    bool has_holes = false;
    uint64_t creation_counter = 0;
    // Something may have become ready to start (a component added or enabled, an object
    // activated) since the last walk of starts: until then that walk finds nothing to do.
    bool starts_pending = true;

    // ---- routines
    std::vector<routine_entry> routines;
    uint64_t routine_ids = 0;

    // ---- deferred work
    std::vector<game_object*> destroy_objects;
    std::vector<component*> destroy_components;
    std::vector<pending_load> loads;

    // ---- input: the state of the previous and the current frame
    input::device_feed::raw_state previous, current;
    // What a screen over the game has taken (input::capture), per control: 0 the game's, 1
    // taken, 2 taken at this frame's start. A taken control stays taken until it is let go
    // (or, when the capture ends, given back if it was taken before this frame); both frames'
    // states read it as up meanwhile.
    struct input_claims {
        std::vector<const void*> holders;
        std::array<uint8_t, size_t(input::key::count)> keys{};
        std::array<uint8_t, size_t(input::mouse_button::count)> mouse_buttons{};
        std::array<uint8_t, size_t(input::gamepad_button::count)> pad_buttons{};
        std::array<uint8_t, 2> triggers{};  // left, right
        uint8_t touch = 0;
        bool pressed = false;  // something went down at this frame's latch and was taken
    } claims;

    // Call only at the start of a walk, never during one.
    const std::vector<component*>& sorted_components();
    void remove_component(component* c);
    void stop_routines_of(component* c);

    // Input: moves what the devices reported since the last frame into this frame's state
    // (input.cpp).
    void latch_input();
    // Resumes each routine that is due, once, then frees the finished ones (routine.cpp).
    void resume_routines();
};

// The routine currently suspended deepest in a routine's chain.
routine::promise_type* innermost(routine::promise_type* root);

}  // namespace engine
