#pragma once
// Components: the game's behaviour lives in components attached to scene objects.
//
// The engine calls a component at fixed moments (each only while the component is enabled and
// its object is active in the hierarchy, except awake and on_destroy):
//   awake()          once, when the object is created active or first becomes active
//   on_enable()      after awake, and each time the component or its object becomes enabled
//   start()          once, before the component's first update or first physics step
//   fixed_update()   each physics step, before the physics world steps; inside it the time is the
//                    fixed time and the frame time is the fixed step
//   update()         each frame
//   (routines)       resumed once per frame after all updates
//   (animation)      sampled after routines
//   late_update()    each frame after routines and animation
//   on_disable()     when the component or its object stops being enabled
//   on_destroy()     when destroyed; destruction is deferred to the end of the frame
//   on_trigger_enter/exit(other)  after the physics step, for trigger volumes
// Components are created in, and updated by, their type's execution order (lower first), then in
// creation order. Changes to the hierarchy made while the engine walks it take effect safely.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine.h"

namespace engine {

class game_object;
class transform;
class collider;
struct component_type;

class component {
public:
    virtual ~component();
    component(const component&) = delete;
    component& operator=(const component&) = delete;

    // ---- what it belongs to
    game_object& object() const { return *m_object; }
    transform& get_transform() const;
    const component_type& type() const { return *m_type; }
    const std::string& type_name() const;

    // ---- enabled state
    bool enabled() const { return m_enabled; }
    void set_enabled(bool _enabled);
    // Enabled and its object active in the hierarchy: the engine calls it.
    bool is_active_and_enabled() const;

    // ---- callbacks (see the table above)
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(collider& other) {}
    virtual void on_trigger_exit(collider& other) {}

    // ---- routines: resumed once per frame after update(); stopped when the object is
    // deactivated or destroyed (disabling only the component does not stop them)
    routine_handle start_routine(routine r);
    void stop_routine(routine_handle& h);
    void stop_all_routines();

    // ---- engine bookkeeping
    uint64_t creation_index() const { return m_creation_index; }
    bool started() const { return m_started; }
    bool awoken() const { return m_awoken; }
    bool destroy_pending() const { return m_destroy_pending; }

protected:
    component() = default;

private:
    friend class game_object;
    friend class runtime;
    friend struct object_internals;
    game_object* m_object = nullptr;
    const component_type* m_type = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabled_called = false;  // on_enable delivered and not yet matched by on_disable
    bool m_destroy_pending = false;
    uint64_t m_creation_index = 0;
};

}  // namespace engine
