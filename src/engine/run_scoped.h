#pragma once
// State of one run that lives in statics: the options, input latches, the resource cache,
// settings that outlive a physics world, the singletons' instances. The statics stay statics;
// each one registers a reset beside its definition, and every new runtime calls all of them
// before anything else, so each run (a test, a checked scene) starts as a fresh process would.
//
//   inline bool s_fire_button_held = false;
//   inline engine::run_scoped s_fire_button_held_reset{[] { s_fire_button_held = false; }};
//
// A reset only puts its own static back to its first value; the order of the resets is not
// defined.
namespace engine {

class run_scoped {
public:
    explicit run_scoped(void (*_reset)());
    run_scoped(const run_scoped&) = delete;
    run_scoped& operator=(const run_scoped&) = delete;

    // Calls every registered reset (the runtime's constructor does).
    static void reset_all();
};

}  // namespace engine
