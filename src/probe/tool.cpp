// The tool pattern's moves in and out of view, and the opening steps of every use update.
#include "probe/tool.h"

#include "core/help_lib_constants.h"
#include "core/help_lib_input.h"
#include "engine/clock.h"
#include "engine/scene.h"
#include "probe/crosshair_ui.h"
#include "probe/gameplay_camera.h"
#include "probe/servo_sound_audio_source.h"
#include "things/thing.h"

namespace game {

// Halfway, at 0.1665 s, this is 0.5. The clamp keeps a long frame from carrying the tool past its
// pose.
float tool_motion::phase(float _start_time) {
    return engine::math::clamp01((engine::clock::time() - _start_time) / c_switch_move_time);
}

// The position is worked out from elapsed time, not added up per frame, so uneven frames do not
// drift. State and start time belong to the calling tool and are advanced here.
bool tool_motion::step(int32_t& _state, float& _start_time, engine::transform& _tr, engine::vec3 _start,
                       engine::vec3 _end) {
    if (_state == c_switch_idle) return false;
    const float t = phase(_start_time);
    const bool done = engine::math::approximately(t, 1.0f);
    servo_sound_audio_source* servo = help_lib::get_servo_sound();
    switch (_state) {
        case c_switch_waiting:
            // The tool in hand is leaving; this one follows when it has gone.
            if (done) {
                _state = c_switch_moving_in;
                // The clock restarts for the move in; with the old start time its phase would
                // already be 1 and the tool would jump into the hand.
                _start_time = engine::clock::time();
            }
            return false;
        case c_switch_moving_in:
        case c_switch_moving_out: {
            const bool in = _state == c_switch_moving_in;
            _tr.set_local_position(in ? engine::math::lerp(_start, _end, t) : engine::math::lerp(_end, _start, t));
            if (done) {
                _state = c_switch_idle;
                if (servo) servo->stop_playing_if_already_playing();
                // True for a move out only. The state is idle by now, so the next call returns at
                // the top and the put-away reset runs once per move.
                return !in;
            }
            if (servo) servo->play_if_not_already_playing(c_servo_volume);
            return false;
        }
        default:
            return false;
    }
}

tool_aim tool_motion::aim(float _range, bool _colour_crosshair) {
    tool_aim a;
    a.m_range = _range;
    help_lib::get_fire_button_input(a.m_pressed, a.m_held, a.m_released);
    // Without a camera no ray is cast, so the result reads as a miss with no thing.
    if (gameplay_camera* cam = help_lib::get_gameplay_camera())
        a.m_on_hit = engine::physics::raycast(cam->get_ray_from_cam_centre(), a.m_hit, _range,
                                              uint32_t(help_lib::c_scan_mask));
    if (a.m_on_hit && a.m_hit.hit_collider)
        a.m_thing = a.m_hit.hit_collider->object().get_component_in_parent<thing>();
    // The scanner passes false and sets the colour itself at the end of its update.
    if (_colour_crosshair)
        if (crosshair_ui* c = help_lib::get_crosshair()) c->set_colour(a.m_on_hit);
    return a;
}

void tool_motion::place_target(engine::transform* _target, float _distance) {
    if (_target) _target->set_local_position({0.0f, 0.0f, _distance});
}

}  // namespace game
