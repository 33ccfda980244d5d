#pragma once
// tool<T>: the pattern every tool in front of the lens follows (scanner, grabber, cutter, laser,
// flusher). A tool is a scene singleton under the 3D camera, so its poses are local to the
// camera. The level controller's tool switching chooses it and puts it away; each frame, on its
// own, the tool runs its switch animation:
//
//   switch state -1 idle          in hand (or put away); the use update may run
//                 0 waiting       for the previous tool to leave: 0.333 s, no servo
//                 1 moving in     m_start_position -> m_end_position over 0.333 s, servo on
//                 2 moving out    m_end_position -> m_start_position over 0.333 s, servo on;
//                                 at the end the tool's put-away reset
//
// A switch from tool to tool is 0.666 s of motion while the controller's switch completes after
// 0.5 s; the incoming tool's weapon_state_update does nothing until it is idle.
//
// A tool derives from tool<itself>, gives its two poses to the constructor and supplies the
// use update, the pause and stop operations and its put-away reset. Its update() calls
// switch_animation_update() once per frame. The opening steps every use update shares (fire
// control, centre ray, crosshair, hit target) are aim().
#include <cstdint>

#include "core/generic_singleton.h"
#include "core/thing_type.h"
#include "engine/clock.h"
#include "engine/math.h"
#include "engine/physics.h"

namespace engine {
class transform;
}

namespace game {

class thing;

// What a tool's use update starts from: the fire control and the centre ray.
struct tool_aim {
    bool m_pressed = false;
    bool m_held = false;
    bool m_released = false;
    bool m_on_hit = false;
    engine::raycast_hit m_hit;
    float m_range = 0.0f;
    // The nearest thing on the hit collider's object or its ancestors; null on a miss or when
    // the collider belongs to no thing.
    thing* m_thing = nullptr;
    // Distance to the hit, or the range on a miss.
    float distance() const { return m_on_hit ? m_hit.distance : m_range; }
};

// The moves in and out of view, shared by every tool (non-template part).
class tool_motion {
public:
    static constexpr int32_t c_switch_idle = -1;
    static constexpr int32_t c_switch_waiting = 0;
    static constexpr int32_t c_switch_moving_in = 1;
    static constexpr int32_t c_switch_moving_out = 2;
    static constexpr float c_switch_move_time = 0.333f;
    // The servo's volume factor while a tool moves.
    static constexpr float c_servo_volume = 0.65f;

    // Moves `_tr` one frame of the switch animation. Returns true in the frame a move out ends
    // (the caller then does its put-away reset).
    static bool step(int32_t& _state, float& _start_time, engine::transform& _tr, engine::vec3 _start,
                     engine::vec3 _end);
    // The fraction of the current switch phase, clamp((now - start) / 0.333, 0, 1).
    static float phase(float _start_time);
    // Fire control, centre ray to `_range` against the tool mask, crosshair colour and the
    // thing hit. The hit target is left alone (each tool places it).
    static tool_aim aim(float _range, bool _colour_crosshair = true);
    // The hit target at local (0, 0, distance).
    static void place_target(engine::transform* _target, float _distance);
};

template <class T>
class tool : public generic_singleton<T> {
public:
    // ---- the pattern's state (reset when the scene starts)
    int32_t m_switch_state = tool_motion::c_switch_idle;
    float m_start_time = 0.0f;  // game time the current switch phase started

    // ---- found on creation
    engine::transform* m_ctransform = nullptr;
    engine::transform* m_target = nullptr;  // "/3d_camera/hit_target"

    // Put away (out of view) and in hand, in the camera's space.
    const engine::vec3 m_start_position;
    const engine::vec3 m_end_position;

    // ---- driven by the level controller's tool switching
    // This tool was chosen: move in at once when the probe held nothing, else wait for the
    // tool in hand to leave.
    void switch_weapon_in(bool _current_weapon_is_nothing) {
        m_switch_state = _current_weapon_is_nothing ? tool_motion::c_switch_moving_in : tool_motion::c_switch_waiting;
        m_start_time = now();
    }
    // Another tool was chosen: move out of view.
    void switch_weapon_out() {
        m_switch_state = tool_motion::c_switch_moving_out;
        m_start_time = now();
    }
    bool is_idle() const { return m_switch_state == tool_motion::c_switch_idle; }

protected:
    tool(engine::vec3 _start_position, engine::vec3 _end_position)
        : m_start_position(_start_position), m_end_position(_end_position) {}

    // Each frame, whatever the level does.
    void switch_animation_update() {
        if (!m_ctransform) return;
        const bool moving_out = m_switch_state == tool_motion::c_switch_moving_out;
        const bool put_away =
            tool_motion::step(m_switch_state, m_start_time, *m_ctransform, m_start_position, m_end_position);
        // Every frame of a move out, the last one included, then the reset at its end.
        if (moving_out) static_cast<T*>(this)->on_moving_out();
        if (put_away) static_cast<T*>(this)->on_put_away();
    }
    // The default hooks: nothing. A tool hides these with its own.
    void on_put_away() {}
    void on_moving_out() {}

    static float now() { return engine::clock::time(); }
};

}  // namespace game
