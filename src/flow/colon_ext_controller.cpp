/*
 * Runs the exterior approach as a two-state sequence driven by game time. awake finds the scene's
 * objects and puts the camera at its starting depth, start stamps the clock, and update first
 * moves the camera and raises the splat volume together, then waits and loads the next scene.
 * m_start_time serves both states, so it is stamped again when the state changes. The camera,
 * music and splat objects are optional: where one is missing, its part is skipped and the timing
 * still runs.
 */
#include "flow/colon_ext_controller.h"

#include <algorithm>

#include "core/help_lib_lookup.h"
#include "core/psx_dither_image_effect.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "flow/colon_ext_blood_splat_soundfx.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_options.h"

namespace game {

static engine::component_registrar<colon_ext_controller> s_colon_ext_controller_reg{
    "colon_ext_controller", 0, [](engine::fields<colon_ext_controller>& f) {
        f.field("m_start_time", &colon_ext_controller::m_start_time);
        f.field("m_cam_move_state", &colon_ext_controller::m_cam_move_state);
    }};

bool colon_ext_controller::skip_pressed() {
    namespace in = engine::input;
    using in::gamepad_button;
    using in::key;
    return in::mouse_pressed(in::mouse_button::left) || in::mouse_pressed(in::mouse_button::right) ||
           in::key_pressed(key::enter) || in::key_pressed(key::keypad_enter) || in::key_pressed(key::space) ||
           in::key_pressed(key::escape) || in::gamepad_pressed(gamepad_button::south) ||
           in::gamepad_pressed(gamepad_button::west) || in::gamepad_pressed(gamepad_button::north) ||
           in::gamepad_pressed(gamepad_button::east);
}

void colon_ext_controller::awake() {
    if (engine::game_object* cam = engine::find_object("/3d_camera")) {
        m_camera_transform = &cam->get_transform();
        engine::vec3 p = m_camera_transform->local_position();
        // Only z is replaced; x and y stay as the scene set them. Doing it here puts the camera in
        // place before the first update.
        p.z = c_cam_start_position_z;
        m_camera_transform->set_local_position(p);
    }
    m_music = help_lib::find_component<engine::audio_source>("/music");
    m_soundfx = engine::find_object_of_type<colon_ext_blood_splat_soundfx>();
    engine::window::set_vsync_count(game_options::s_vsync);
    // The option is stored in tenths: 7 becomes a volume of 0.7.
    if (m_music) m_music->set_volume(float(game_options::s_music_volume) / 10.0f);
}

void colon_ext_controller::start() {
    // Sized here rather than on creation, so a dump of the scene as loaded still names its assets.
    help_lib::resize_3d_render_texture(help_lib::find_component<engine::camera>("/3d_camera"),
                                       help_lib::find_component<engine::raw_image>("/render_canvas/3d_raw_image"));
    m_start_time = engine::clock::time();
    m_cam_move_state = 0;
    // The approach is always dithered, whatever the option says.
    if (PSX_Dither_ImageEffect* dither = help_lib::get_dither_effect()) dither->set_enabled(true);
}

void colon_ext_controller::update() {
    const float now = engine::clock::time();
    if (m_cam_move_state == 0) {
        // A press skips the whole block, including its early return, so the camera stays at the
        // depth it had reached and the ending below runs in the same frame.
        if (!skip_pressed()) {
            // Halfway, at 23.55 s, t is 0.5, which gives z = -3.5 + 2.5 * 0.5 = -2.25 and a splat
            // multiplier of 0.5. The clamp stops a late frame from carrying the camera past its
            // end position.
            const float t = std::clamp((now - m_start_time) / c_cam_move_time_seconds, 0.0f, 1.0f);
            if (m_camera_transform) {
                engine::vec3 p = m_camera_transform->local_position();
                p.z = c_cam_start_position_z + (c_cam_end_position_z - c_cam_start_position_z) * t;
                m_camera_transform->set_local_position(p);
            }
            if (m_soundfx) m_soundfx->m_volume_mult = t;
            // At t = 1 control falls through to the same ending that a press reaches, so both ways
            // out share one path.
            if (t < 1.0f) return;
        }
        // Disabling the component is what silences splats already playing, through its on_disable;
        // its update would otherwise go on starting new ones.
        if (m_soundfx) m_soundfx->set_enabled(false);
        if (m_music) m_music->stop();
        if (m_camera_transform) {
            // Lifted along its own up axis, out of the view of the body.
            const engine::vec3 up = m_camera_transform->local_rotation() * engine::vec3{0.0f, 1.0f, 0.0f};
            m_camera_transform->set_local_position(m_camera_transform->local_position() + up * c_cam_lift);
        }
        // From here on the stamp marks the start of the closing wait, no longer the start of the
        // approach.
        m_start_time = now;
        m_cam_move_state = 1;
        return;
    }
    // Presses are not read in this state, so the closing wait cannot be skipped.
    if (now - m_start_time > c_end_wait_seconds) {
        // Switched off before the load is requested, so that a later update does not request it
        // again.
        set_enabled(false);
        if (engine::runtime* rt = engine::runtime::current()) rt->load_scene(c_next_scene);
    }
}

}  // namespace game
