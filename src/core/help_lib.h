#pragma once
// help_lib: the game's static toolbox, with no instances. It holds the shared constants, the rules
// over thing kinds, the accessors of the scene managers, the component lookups, the input queries,
// the option getters and the storefront placeholders. The tables (colours, property ids, level
// sequence, clip names) are filled once, in declaration order, before main() runs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/generic_singleton.h"
#include "core/language_type.h"
#include "core/thing_type.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace engine {
class camera;
class raw_image;
class render_texture;
namespace window {
struct display_mode;
}
class text_label;
}  // namespace engine

namespace game {

template <class T>
class pickwalker;

// The scene managers reached through the accessors below. Each is a generic_singleton and is
// defined by its own subsystem; naming the pointer needs no complete type.
class cinematic_data;
class controls_ui;
class crosshair_ui;
class cutter;
class fade_from_black_graphic;
class fade_to_black_graphic;
class flash_ui;
class flusher;
class gameplay_camera;
class gameplay_gameobjects;
class grabber;
class hint_manager;
class language_strings;
class laser;
class level_controller;
class music_player;
class new_game_ui;
class options_ui;
class particle_fx;
class pause_ui;
class persistent_data;
class PSX_Dither_ImageEffect;
class rotation_waypoint_manager;
class scan_progress_ui;
class scan_result_controller;
class scan_result_ui;
class scanner;
class servo_sound_audio_source;
class sound_clips;
class transition_ui;
class tutorial_ui_manager;
class weapon_desc_ui;
class weapon_text_ui;
class colon;
class string_table;

// Which splat template list of the object-template table a kind scatters.
enum class splat_type : int32_t { blood_splats = 0, cream_splats = 1 };

class help_lib {
public:
    help_lib() = delete;

    // ======== tool numbers (the level controller's current and next tool)
    static constexpr int32_t c_weapon_none = 0;
    static constexpr int32_t c_weapon_scanner = 1;
    static constexpr int32_t c_weapon_grabber = 2;
    static constexpr int32_t c_weapon_cutter = 3;
    static constexpr int32_t c_weapon_laser = 4;
    static constexpr int32_t c_weapon_flusher = 5;

    // ======== physics layers, numbered as the scenes number them
    static constexpr int32_t c_physics_layer_default = 0;
    static constexpr int32_t c_physics_layer_transparentfx = 1;
    static constexpr int32_t c_physics_layer_ignore_raycast = 2;
    static constexpr int32_t c_physics_layer_colon = 3;
    static constexpr int32_t c_physics_layer_water = 4;
    static constexpr int32_t c_physics_layer_ui = 5;
    static constexpr int32_t c_physics_layer_doctor = 6;
    static constexpr int32_t c_physics_layer_patient = 7;
    static constexpr int32_t c_physics_layer_camera = 8;
    static constexpr int32_t c_physics_layer_scan_results = 9;
    static constexpr int32_t c_physics_layer_tutorial_trigger = 10;
    static constexpr int32_t c_physics_layer_obstruction = 11;
    // Mask of every tool ray: the default, colon and obstruction layers (1 + 8 + 2048).
    static constexpr int32_t c_scan_mask = (1 << c_physics_layer_default) |
                                           (1 << c_physics_layer_colon) |
                                           (1 << c_physics_layer_obstruction);

    // ======== timing and effect constants
    // From the switch input until the new tool is the current one; the tools' own moves in and
    // out of view take 0.333 s each.
    static constexpr float c_weapon_switch_time = 0.5f;
    // Continuous scanning needed to complete the scan of one kind.
    static constexpr float c_scan_time_max = 5.0f;
    // Amplitude and time multipliers of the colon's breathing (and of all that rides the wall).
    static constexpr float c_colon_pulsate_mult = 1.6f;
    static constexpr float c_colon_pulsate_speed = 1.25f;
    // The low-resolution render targets the scenes come with.
    static constexpr std::string_view c_3d_rt_name = "3d_low";
    static constexpr std::string_view c_2d_rt_name = "2d_low";
    static constexpr int32_t c_3d_render_height = 480;
    static constexpr int32_t c_2d_render_height = 576;

    // ======== tables filled before main(), in this order
    // Menu text colours: unselected, selected, locked, and the yellow accent.
    static const engine::color s_ui_text_default_col;
    static const engine::color s_ui_text_highlight_col;
    static const engine::color s_ui_text_locked_col;
    static const engine::color s_ui_text_yellow_col;
    // Material property ids of "_Color" and "_MainTex".
    static const int32_t s_shader_color_prop;
    static const int32_t s_shader_maintex_prop;
    // Storefront state; the fire control's state of the previous call.
    static bool s_steam;
    static bool s_fire_button_held;
    // Achievement identifiers for the storefront placeholders.
    static const std::string s_ach_good_end;
    static const std::string s_ach_bad_end;
    static const std::string s_ach_oops;
    static const std::string s_ach_scanners;
    // The 26 steps of a play-through: ["level_base_scene", stage, level], ["level_intro_scene",
    // level], ["level_intro_outro_scene", level] or ["final_scene"].
    static const std::vector<std::vector<std::string>> s_level_sequence;
    // Animation clip names of the intro scenes' characters and of the creatures.
    static const std::vector<std::string> s_doctor_clips;
    static const std::vector<std::string> s_old_lady_clips;
    static const std::vector<std::string> s_pica_clips;
    static const std::vector<std::string> s_fisherman_clips;
    static const std::vector<std::string> s_tubby_clips;
    static const std::vector<std::string> s_funny_clips;
    static const std::vector<std::string> s_tick_clips;
    static const std::vector<std::string> s_worm_clips;
    static const std::vector<std::string> s_egg_larvae_clips;
    static const std::vector<std::string> s_fish_clips;
    static const std::vector<std::string> s_louse_clips;
    static const std::vector<std::string> s_finger_clips;
    static const std::vector<std::string> s_ear_clips;
    static const std::vector<std::string> s_clown_clips;
    static const std::vector<std::string> s_tubby_end_clips;
    // The patient's clip list by level index: old lady, pica, fisherman, tubby man, funny man.
    static const std::vector<std::vector<std::string>> s_patient_clips;

    // ======== thing rules: pure functions of the kind; false (layer 0) outside 0..44
    // Grabber: can be seized, carried when loose and pulled when fixed (the colon is pulled as
    // the wall itself instead).
    static bool is_grabbable_and_not_colon(thing_type _type);
    // Grabber: pulling it while it is still fixed can tear it free.
    static bool is_pluckable(thing_type _type);
    // Starts loose (dynamic) rather than fixed (kinematic).
    static bool can_start_plucked(thing_type _type);
    // Grip, drill and burn sounds; tested fleshy, then metallic, then cracky (they never overlap).
    static bool can_make_fleshy_grab_sound(thing_type _type);
    static bool can_make_metallic_grab_sound(thing_type _type);
    static bool can_make_cracky_grab_sound(thing_type _type);
    static bool can_make_sparks_with_cutter(thing_type _type);
    // What a thing prepares when the scene starts.
    static bool can_make_blood_fountain(thing_type _type);
    static bool can_make_death_explosion(thing_type _type);
    static bool can_gib(thing_type _type);
    static bool can_splat(thing_type _type);
    // Cream for fatberg, egg_sack, louse and eye; blood for every other value.
    static splat_type get_splat_kind(thing_type _type);
    // The splat template list itself (m_cream_splats or m_blood_splats of the object-template
    // table); the table must exist. Instantiated where gameplay_gameobjects is complete.
    template <class G = gameplay_gameobjects>
    static auto& get_splat_type(thing_type _type) {
        G* table = generic_singleton<G>::s_instance;
        return get_splat_kind(_type) == splat_type::cream_splats ? table->m_cream_splats
                                                                 : table->m_blood_splats;
    }
    // The layer a thing gives the objects of its colliders: 11, 3 or 0.
    static int32_t get_correct_physics_layer(thing_type _type);
    // The kind named in a scene object's name (ordered, case-sensitive substring test); none
    // when no kind's name appears.
    static thing_type get_thing_type_from_string(std::string_view _name);
    // The number of kinds, 45 (none not counted): the size of per-kind arrays.
    static constexpr int32_t get_thing_type_num() { return 45; }

    // ======== the scene managers (the current instance, possibly null)
    static language_strings* get_language_strings() { return generic_singleton<language_strings>::s_instance; }
    static sound_clips* get_sound() { return generic_singleton<sound_clips>::s_instance; }
    static particle_fx* get_particles() { return generic_singleton<particle_fx>::s_instance; }
    static gameplay_gameobjects* get_gameplay_gameobjects() { return generic_singleton<gameplay_gameobjects>::s_instance; }
    static cinematic_data* get_cinematic_data() { return generic_singleton<cinematic_data>::s_instance; }
    static tutorial_ui_manager* get_tutorial_manager() { return generic_singleton<tutorial_ui_manager>::s_instance; }
    static hint_manager* get_hint_manager() { return generic_singleton<hint_manager>::s_instance; }
    static transition_ui* get_transition_ui() { return generic_singleton<transition_ui>::s_instance; }
    static crosshair_ui* get_crosshair_ui() { return generic_singleton<crosshair_ui>::s_instance; }
    static weapon_text_ui* get_weapon_text_ui() { return generic_singleton<weapon_text_ui>::s_instance; }
    static weapon_desc_ui* get_weapon_desc_ui() { return generic_singleton<weapon_desc_ui>::s_instance; }
    static options_ui* get_options_ui() { return generic_singleton<options_ui>::s_instance; }
    static pause_ui* get_pause_ui() { return generic_singleton<pause_ui>::s_instance; }
    static controls_ui* get_controls_ui() { return generic_singleton<controls_ui>::s_instance; }
    static gameplay_camera* get_gameplay_camera() { return generic_singleton<gameplay_camera>::s_instance; }
    // The waypoint transforms collected by the waypoint manager (which must exist).
    template <class M = rotation_waypoint_manager>
    static auto& get_rotation_waypoints() { return generic_singleton<M>::s_instance->m_rotation_waypoints; }
    // The waypoint nearest to `_position`, ties to the later one; null when none lies within
    // 1000 units (or there is no manager). The second form passes over `wp`.
    template <class M = rotation_waypoint_manager>
    static engine::transform* find_nearest_waypoint(const engine::vec3& _position) {
        return M::find_nearest_waypoint(_position);
    }
    template <class M = rotation_waypoint_manager>
    static engine::transform* find_second_nearest_waypoint(const engine::vec3& _position, const engine::transform* wp) {
        return M::find_second_nearest_waypoint(_position, wp);
    }
    static scan_progress_ui* get_scan_progress_ui() { return generic_singleton<scan_progress_ui>::s_instance; }
    static servo_sound_audio_source* get_servo_audio_source() { return generic_singleton<servo_sound_audio_source>::s_instance; }
    static scan_result_ui* get_scan_result_ui() { return generic_singleton<scan_result_ui>::s_instance; }
    static scan_result_controller* get_scan_result_controller() { return generic_singleton<scan_result_controller>::s_instance; }
    // The colon keeps its own s_instance rather than a generic_singleton.
    template <class C = colon>
    static C* get_colon() { return C::s_instance; }
    static level_controller* get_level_controller() { return generic_singleton<level_controller>::s_instance; }
    static flash_ui* get_flash_ui() { return generic_singleton<flash_ui>::s_instance; }
    static fade_from_black_graphic* get_fade_from_black() { return generic_singleton<fade_from_black_graphic>::s_instance; }
    static fade_to_black_graphic* get_fade_to_black() { return generic_singleton<fade_to_black_graphic>::s_instance; }
    static scanner* get_scanner() { return generic_singleton<scanner>::s_instance; }
    static grabber* get_grabber() { return generic_singleton<grabber>::s_instance; }
    static cutter* get_cutter() { return generic_singleton<cutter>::s_instance; }
    static laser* get_laser() { return generic_singleton<laser>::s_instance; }
    static flusher* get_flusher() { return generic_singleton<flusher>::s_instance; }
    static music_player* get_music_player() { return generic_singleton<music_player>::s_instance; }
    static new_game_ui* get_new_game_ui() { return generic_singleton<new_game_ui>::s_instance; }
    static PSX_Dither_ImageEffect* get_dither_effect() { return generic_singleton<PSX_Dither_ImageEffect>::s_instance; }
    static persistent_data* get_persistent_data() { return generic_singleton<persistent_data>::s_instance; }

    // The current step of the level sequence: s_level_sequence[m_seq] of the progress singleton.
    // A step outside the table, or no progress singleton, logs an error and gives the nearest
    // valid row (the first without progress).
    static const std::vector<std::string>& get_level_sequence();

    // ======== component lookups (null, or empty, when nothing matches)
    // The first active T in the loaded scenes.
    template <class T>
    static T* find_object() { return engine::find_object_of_type<T>(); }
    // Every active T; the flag documents the caller's expectation and changes nothing.
    template <class T>
    static std::vector<T*> find_objects(bool _can_be_null_or_empty = false) {
        return engine::find_objects_of_type<T>();
    }
    // The T on the same object as `_component`.
    template <class T>
    static T* find_component(const engine::component& _component) {
        return _component.object().template get_component<T>();
    }
    // The T on `_gameobject`.
    template <class T>
    static T* find_component(const engine::game_object* _gameobject) {
        return _gameobject ? _gameobject->template get_component<T>() : nullptr;
    }
    // The T on the active object found by name or hierarchy path ("/3d_camera/hit_target").
    template <class T>
    static T* find_component(std::string_view _gameobject_name) {
        return find_component<T>(engine::find_object(_gameobject_name));
    }
    // The T on the descendant of `_parent` at the relative path `_name` ("parent/bg").
    template <class T>
    static T* find_component(const engine::transform* _parent, std::string_view _name) {
        if (!_parent) return nullptr;
        const engine::transform* child = _parent->find(_name);
        return child ? find_component<T>(&child->object()) : nullptr;
    }
    // The first T on the object or its descendants, the object itself first.
    template <class T>
    static T* find_component_in_children(const engine::component& _component) {
        return _component.object().template get_component_in_children<T>();
    }
    // Every T on the object and its descendants, depth first, the object itself first.
    template <class T>
    static std::vector<T*> find_components_in_children(const engine::component& _component) {
        return _component.object().template get_components_in_children<T>();
    }
    template <class T>
    static std::vector<T*> find_components_in_children(const engine::game_object& _gameobject) {
        return _gameobject.template get_components_in_children<T>();
    }
    // The first T on the object or its nearest ancestor.
    template <class T>
    static T* find_component_in_parent(const engine::component& _component) {
        return _component.object().template get_component_in_parent<T>();
    }
    template <class T>
    static T* find_component_in_parent(const engine::game_object& _gameobject) {
        return _gameobject.template get_component_in_parent<T>();
    }

    // ======== input
    // The fire control (right trigger with a gamepad, else the mouse's left button): at most one
    // of pressed, held, released is set. The previous state is shared, so only the current
    // tool's update calls this, once per frame.
    static void get_fire_button_input(bool& _fire_button_pressed, bool& _fire_button_held,
                                      bool& _fire_button_released);
    // True while the fire control is down; keeps no state.
    static bool get_fire_button_input_simple();
    // The player dismisses a panel: a face button released or a trigger down on a gamepad;
    // otherwise Enter, keypad Enter, Escape or Space released, a mouse button released or the
    // wheel turned.
    static bool player_requests_continue();

    // ======== options as the game uses them
    static float get_sound_volume();       // 0..1 for 0..10
    static int32_t get_sound_volume_raw();
    static float get_music_volume();
    static int32_t get_music_volume_raw();
    static float get_look_sensitivity();   // 1.0 for 10
    static int32_t get_look_sensitivity_raw();
    static float get_invert_x();           // -1 when the option is not 0, else 1
    static float get_invert_y();
    static language_type get_current_language();
    // The game's language for the platform's preferred locale.
    static language_type get_system_language();

    // ======== audio conveniences (for any source with is_playing/play/stop)
    template <class S>
    static void play_audio_if_not_playing(S& _source) {
        if (!_source.is_playing()) _source.play();
    }
    template <class S>
    static void stop_audio_if_playing(S& _source) {
        if (_source.is_playing()) _source.stop();
    }

    // ======== menus (the cursor is a pickwalker of the entries' labels)
    // Colours every entry: highlighted at the cursor, else locked or default.
    static void assign_colours_to_menu_items(pickwalker<engine::text_label*>& _pickwalk);
    // One frame of a walk's cross-fade at progress `_t` (0..1): the old entry dims, the new one
    // brightens; at (approximately) 1 the walk completes and `_in_fade` is cleared.
    static void pickwalk_text_colour_fade(pickwalker<engine::text_label*>& _pickwalker, engine::color _default_col,
                                          engine::color _highlight_col, float _t, bool& _in_fade);

    // ======== text
    // Byte-exact, case-sensitive comparison.
    static bool strings_are_equal(std::string_view _a, std::string_view _b);

    // ======== language tables (src/persistence/help_lib_language.cpp)
    // The JSON text of a language resource as a table whose every slot holds the file's
    // "chinese_simplified" array (no slot has an array when the file has none). Bad JSON or a
    // malformed array gives a table without arrays and the reason in `_error`.
    static string_table language_json_to_arrays(std::string_view _json, std::string* _error = nullptr);
    // "" when every slot of the table has an array, otherwise what is wrong.
    static std::string check_language_arrays_for_errors(const string_table& _table);

    // ======== storefront placeholders: no effect on play in this build
    static void try_init_steam();
    static void try_shutdown_steam();
    static void try_unlock_achievement(std::string_view _id);
    static void try_clear_achievement(std::string_view _id);
    static void try_clear_all_achievements();
    static bool is_steam_overlay_enabled();

    // ======== display and render targets (src/core/help_lib_display.cpp)
    // Width keeping _old_width : _old_height at _new_height, in 32-bit floats, halves to even.
    static int32_t compute_new_resolution_width_and_maintain_aspect_ratio(int32_t _old_width, int32_t _old_height,
                                                                          int32_t _new_height);
    // A nameless render texture of the given size with _rt's depth bits and colour format,
    // clamped and point-sampled.
    static std::shared_ptr<engine::render_texture> create_new_render_texture_from_old(
        const std::shared_ptr<engine::render_texture>& _rt, int32_t _width, int32_t _height);
    // Named exactly "3d_low" or "2d_low".
    static bool render_texture_is_original(const engine::render_texture* _rt);
    // Destroys _rt unless it is null or one of the two scene assets.
    static void destroy_old_render_texture(const std::shared_ptr<engine::render_texture>& _rt);
    // New 480-line (576-line) targets for the camera and its raw image at the options' window
    // size; the replaced target is destroyed unless it is a scene asset.
    static void resize_3d_render_texture(engine::camera* _cam_3d, engine::raw_image* _raw_image_3d);
    static void resize_2d_render_texture(engine::camera* _cam_2d, engine::raw_image* _raw_image_2d);
    // The platform's full-screen resolutions in its order, each width and height once.
    static std::vector<engine::window::display_mode> get_supported_resolutions();
    // Enables or disables the canvas and the canvas scaler on _go.
    static void enable_canvas_components(engine::game_object* _go, bool _value);
    // Makes the canvas on _go draw through the camera of "/2d_camera" (or "/3d_camera").
    static void insert_2d_camera_into_canvas(engine::game_object* _go);
    static void insert_3d_camera_into_canvas(engine::game_object* _go);
    // Saves the next rendered frame to create_screenshot_path() (logged and skipped without a
    // renderer).
    static void capture_screenshot();

    // ======== application
    // Shuts the storefront down and asks the engine to quit after this frame.
    static void shutdown_game();
    // "<data folder>/screen_<|hash of the local date and time|>_<language name>.png".
    static std::filesystem::path create_screenshot_path();
};

}  // namespace game
