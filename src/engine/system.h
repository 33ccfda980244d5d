#pragma once
// Engine systems: the backends (platform, physics, animation, UI, audio, renderer) and the
// shell's tools plug into the frame. The frame is one list of steps (runtime::step_frame):
//
//   latch input      frame hooks, then begin_frame() of systems (devices polled), then this
//                    frame's input state is latched
//   fixed steps      per physics step: start() of new components, fixed_update(), then
//                    fixed_step() of systems (the physics world steps, trigger events)
//   starts           start() of components new since the last step
//   updates          update()
//   routines         resumed once each, after update()
//   animation        animate() of systems (players sampled)
//   late updates     late_update()
//   UI events        ui_events() of systems (button handlers run)
//   audio            mix_audio() of systems (voices follow sources, the frame is mixed)
//   render           render() of systems
//   end of frame     destructions, scene loads, then end_frame() of systems
//
// A system joins a step by overriding its hook. When several systems share a step they run in
// the order of system_slot below: the one list of the engine's systems, in frame order. A new
// system adds its slot there, where it belongs, and returns it from slot().
#include <cstdint>

namespace engine {

class runtime;

enum class system_slot : uint8_t {
    platform,      // latch input: polls the window and the devices; owns the GL context
    input_agent,   // latch input: input made by code as a player would (the QA player)
    input_recorder,  // latch input: writes what the devices did this frame (--record-input)
    screenshots,   // latch input: asks for this frame's screenshot; end of frame: quits after the last
    physics,       // fixed steps: steps the world, delivers trigger events
    animation,     // animation: samples every player
    ui,            // UI events: clicks buttons, so their handlers run before the audio is mixed
    audio,         // audio: voices follow their sources, the frame's mix is rendered
    renderer,      // render: cameras, then canvases, then the window
    input_script,  // end of frame: scripted actions (dump, screenshot, quit)
    scene_dumps,   // end of frame: --dump-at
};

class system {
public:
    virtual ~system() = default;
    virtual const char* name() const = 0;
    // Where this system stands among those that share a step.
    virtual system_slot slot() const = 0;

    virtual void begin_frame(runtime&) {}
    virtual void fixed_step(runtime&, float /*dt*/) {}
    virtual void animate(runtime&) {}
    virtual void ui_events(runtime&) {}
    virtual void mix_audio(runtime&) {}
    virtual void render(runtime&) {}
    virtual void end_frame(runtime&) {}
};

}  // namespace engine
