/*
 * Applies the frame pacing options on creation, sizes the 2D render target once the scene starts,
 * and then polls for Escape on every update. It keeps no state between frames.
 */
#include "flow/text_display.h"

#include "core/help_lib.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_options.h"

namespace game {

static engine::component_registrar<text_display> s_text_display_reg{"text_display", 0};

void text_display::awake() {
    engine::window::set_target_frame_rate(-1);
    engine::window::set_vsync_count(game_options::s_vsync);
}

void text_display::start() {
    help_lib::resize_2d_render_texture(help_lib::find_component<engine::camera>("/2d_camera"),
                                       help_lib::find_object<engine::raw_image>());
}

void text_display::update() {
    // The key is asked for only when a keyboard is present, so a pad-only or touch-only player
    // never reaches the key query.
    if (engine::input::keyboard_present() && engine::input::key_pressed(engine::input::key::escape))
        help_lib::shutdown_game();
}

}  // namespace game
