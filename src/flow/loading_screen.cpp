/*
 * Shows a waiting screen for a fixed time, then loads the scene named by the current sequence
 * step. start prepares the render targets, effects and hidden text, and takes the start time last.
 * update measures both delays from that time: at 2.4 s nothing shows, at 2.6 s the text is
 * visible, and just past 10 s the scene is loaded.
 */
#include "flow/loading_screen.h"

#include "core/help_lib_lookup.h"
#include "core/psx_dither_image_effect.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "flow/colon_ext_blood_splat_soundfx.h"
#include "menus/fade_from_black_graphic.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_level.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"

namespace game {

static engine::component_registrar<loading_screen> s_loading_screen_reg{
    "loading_screen", 0, [](engine::fields<loading_screen>& f) {
        f.field("m_start_time", &loading_screen::m_start_time);
        f.field("m_finished_unloading", &loading_screen::m_finished_unloading);
        f.field("m_loading", &loading_screen::m_loading);
    }};

void loading_screen::awake() {
    m_loading = help_lib::find_component<engine::text_label>("/2d_canvas/loading");
    engine::window::set_target_frame_rate(-1);
    engine::window::set_vsync_count(game_options::s_vsync);
}

void loading_screen::start() {
    // Sized here rather than on creation, so a dump of the scene as loaded still names its assets.
    help_lib::resize_3d_render_texture(help_lib::find_component<engine::camera>("/3d_camera"),
                                       help_lib::find_component<engine::raw_image>("/render_canvas/3d_raw_image"));
    help_lib::resize_2d_render_texture(help_lib::find_component<engine::camera>("/2d_camera"),
                                       help_lib::find_component<engine::raw_image>("/render_canvas/2d_raw_image"));
    if (PSX_Dither_ImageEffect* dither = help_lib::get_dither_effect()) dither->set_enabled(true);
    // The effects below are optional: each is looked up and adjusted only if the scene has it.
    if (fade_from_black_graphic* fade = help_lib::get_fade_from_black()) fade->m_fade_time_max = c_fade_from_black_seconds;
    if (auto* splats = engine::find_object_of_type<colon_ext_blood_splat_soundfx>()) splats->m_volume_mult = c_splat_volume;
    if (m_loading) {
        if (const language_strings* ls = help_lib::get_language_strings())
            m_loading->set_text(ls->m_loading[game_options::s_language][0]);
        // Hidden even when no language strings were found; update turns the label on once the text
        // delay has passed.
        m_loading->object().set_active(false);
    }
    m_start_time = engine::clock::time();
}

void loading_screen::update() {
    const float waited = engine::clock::time() - m_start_time;
    // The active_self test limits set_active to the first frame after the delay.
    if (m_loading && waited > c_text_delay_seconds && !m_loading->object().active_self()) m_loading->object().set_active(true);
    if (waited > c_load_delay_seconds) {
        // Switched off before the load, so the request is made once even if this scene lasts
        // another frame.
        set_enabled(false);
        const std::vector<std::string>& step = help_lib::get_level_sequence();
        // The first entry of the step is the scene name. With an empty step nothing is loaded, and
        // as the component is already disabled, the load is not tried again.
        if (!step.empty())
            if (engine::runtime* rt = engine::runtime::current()) rt->load_scene(step[0]);
    }
}

}  // namespace game
