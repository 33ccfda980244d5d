#pragma once
// Engine systems: the backends (platform, physics, animation, audio, renderer) plug into the
// frame at fixed points. The frame runs, in order:
//   begin_frame (devices polled, input fed) -> input states updated
//   per physics step: fixed_update() of components -> fixed_step() of systems (physics steps,
//                     trigger events)
//   start() of new components -> update() -> routines -> after_routines() (animation)
//   -> late_update() -> after_late_update() (audio, listeners) -> render()
//   -> end of frame: destructions, scene loads -> end_frame()
namespace engine {

class runtime;

class system {
public:
    virtual ~system() = default;
    virtual const char* name() const = 0;
    // Lower runs first within each hook.
    virtual int order() const { return 0; }
    virtual void begin_frame(runtime&) {}
    virtual void fixed_step(runtime&, float /*dt*/) {}
    virtual void after_routines(runtime&) {}
    virtual void after_late_update(runtime&) {}
    virtual void render(runtime&) {}
    virtual void end_frame(runtime&) {}
};

}  // namespace engine
