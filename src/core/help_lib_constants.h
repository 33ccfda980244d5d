#pragma once
// help_lib's shared numbers: tool numbers, physics layers, timings and the low-resolution
// render targets. help_lib is a namespace reopened by topic; this topic needs nothing but
// <cstdint>, so any file may include it.
#include <cstdint>
#include <string_view>

namespace game::help_lib {

// ======== tool numbers (the level controller's current and next tool)
inline constexpr int32_t c_weapon_none = 0;
inline constexpr int32_t c_weapon_scanner = 1;
inline constexpr int32_t c_weapon_grabber = 2;
inline constexpr int32_t c_weapon_cutter = 3;
inline constexpr int32_t c_weapon_laser = 4;
inline constexpr int32_t c_weapon_flusher = 5;

// ======== physics layers, numbered as the scenes number them
inline constexpr int32_t c_physics_layer_default = 0;
inline constexpr int32_t c_physics_layer_transparentfx = 1;
inline constexpr int32_t c_physics_layer_ignore_raycast = 2;
inline constexpr int32_t c_physics_layer_colon = 3;
inline constexpr int32_t c_physics_layer_water = 4;
inline constexpr int32_t c_physics_layer_ui = 5;
inline constexpr int32_t c_physics_layer_doctor = 6;
inline constexpr int32_t c_physics_layer_patient = 7;
inline constexpr int32_t c_physics_layer_camera = 8;
inline constexpr int32_t c_physics_layer_scan_results = 9;
inline constexpr int32_t c_physics_layer_tutorial_trigger = 10;
inline constexpr int32_t c_physics_layer_obstruction = 11;
// Mask of every tool ray: the default, colon and obstruction layers (1 + 8 + 2048).
inline constexpr int32_t c_scan_mask =
    (1 << c_physics_layer_default) | (1 << c_physics_layer_colon) | (1 << c_physics_layer_obstruction);

// ======== timing and effect constants
// From the switch input until the new tool is the current one; the tools' own moves in and out
// of view take 0.333 s each.
inline constexpr float c_weapon_switch_time = 0.5f;
// Continuous scanning needed to complete the scan of one kind.
inline constexpr float c_scan_time_max = 5.0f;
// Amplitude and time multipliers of the colon's breathing (and of all that rides the wall).
inline constexpr float c_colon_pulsate_mult = 1.6f;
inline constexpr float c_colon_pulsate_speed = 1.25f;

// ======== the low-resolution render targets the scenes come with
inline constexpr std::string_view c_3d_rt_name = "3d_low";
inline constexpr std::string_view c_2d_rt_name = "2d_low";
inline constexpr int32_t c_3d_render_height = 480;
inline constexpr int32_t c_2d_render_height = 576;

}  // namespace game::help_lib
