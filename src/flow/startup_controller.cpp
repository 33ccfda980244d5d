/*
 * Opens the game: a hook fills in the window request from the saved options, and the component
 * then fades in the logo and loads the next scene. awake applies the display options and hides the
 * logo, start sets the clock, and update runs two timed phases, fade and delay, told apart by
 * m_state. Both phases measure from m_start_time. Without a logo the timing stays the same.
 */
#include "flow/startup_controller.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/math.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "persistence/game_options.h"

namespace game {

static engine::component_registrar<startup_controller> s_startup_controller_reg{
    "startup_controller", 0, [](engine::fields<startup_controller>& f) {
        f.field("m_logo", &startup_controller::m_logo);
        f.field("m_start_time", &startup_controller::m_start_time);
        f.field("m_state", &startup_controller::m_state);
    }};

// Before the window exists the options decide how it opens, so the player never sees a window
// of the wrong size flash up first.
static engine::resources::registrar s_startup_hook_reg{[] {
    engine::register_startup_hook([](engine::window_request& _request) {
        // Must come first, as the request below is filled from the values this reads.
        game_options::read_options_file();
        _request.m_given = true;
        // Only the value 1 means windowed; any other opens fullscreen, the same test as in
        // apply_display_options.
        _request.m_fullscreen = game_options::s_windowed != 1;
        _request.m_width = game_options::s_window_width;
        _request.m_height = game_options::s_window_height;
        _request.m_vsync = game_options::s_vsync;
    });
}};

void startup_controller::apply_display_options() {
    if (game_options::s_windowed == 1) {
        engine::window::set_resolution(game_options::s_window_width, game_options::s_window_height, false);
    } else {
        // Fullscreen takes the size of the desktop; the saved width and height count only for a
        // window.
        const engine::platform::resolution display = engine::platform::desktop_resolution();
        engine::window::set_resolution(display.width, display.height, true);
    }
    engine::window::set_target_frame_rate(-1);
    engine::window::set_vsync_count(game_options::s_vsync);
}

void startup_controller::awake() {
    apply_display_options();
    if (engine::game_object* logo = engine::find_object("logo")) m_logo = logo->get_component<engine::graphic>();
    // Fully transparent from the start, so the logo does not show before the fade begins.
    if (m_logo) m_logo->set_color({1.0f, 1.0f, 1.0f, 0.0f});
}

void startup_controller::start() {
    m_start_time = engine::clock::time();
    m_state = 0;
}

void startup_controller::update() {
    const float now = engine::clock::time();
    if (m_state == 0) {
        const float a = std::clamp((now - m_start_time) / c_fade_in_time_seconds, 0.0f, 1.0f);
        if (m_logo) m_logo->set_color({1.0f, 1.0f, 1.0f, a});
        if (a >= 1.0f) {
            m_state = 1;
            // The clock starts again here, so the delay counts from the end of the fade.
            m_start_time = now;
        }
        return;
    }
    const float t = std::clamp((now - m_start_time) / c_end_delay_time_seconds, 0.0f, 1.0f);
    if (engine::math::approximately(t, 1.0f)) {
        // Switched off before the load is requested, so later frames do not ask for the scene
        // again.
        set_enabled(false);
        if (m_logo) m_logo->set_color(engine::color::black());
        if (engine::runtime* rt = engine::runtime::current()) rt->load_scene(c_next_scene);
    }
}

}  // namespace game
