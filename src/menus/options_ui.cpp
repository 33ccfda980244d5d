/*
 * Drives a settings screen whose values live in the static fields of game_options, not in the
 * screen itself. Each call of on_update does one thing: it advances a colour fade, moves the
 * cursors, closes the screen, or steps an option. After a step it saves, applies and redraws, in
 * that order. awake has to come first, since it fills the label pairs, both cursors and the
 * resolution list. m_screen_resolution_index caches where the stored window size sits in that
 * list, and -1 asks for it to be worked out again.
 */
#include "menus/options_ui.h"

#include <algorithm>
#include <string>

#include "audio/music_player.h"
#include "core/help_lib.h"
#include "persistence/help_lib_level.h"
#include "persistence/help_lib_options.h"
#include "core/psx_dither_image_effect.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "menus/menu_input.h"
#include "persistence/game_options.h"
#include "persistence/language_strings.h"

namespace game {

// The label pairs, the cursors and the resolution list are not registered, as awake builds them.
static engine::component_registrar<options_ui> s_options_ui_reg{
    "options_ui", 0, [](engine::fields<options_ui>& f) {
        f.field("m_header", &options_ui::m_header);
        f.field("m_screen_resolution_index", &options_ui::m_screen_resolution_index);
        f.field("m_fade_start_time", &options_ui::m_fade_start_time);
        f.field("m_in_fade", &options_ui::m_in_fade);
    }};

namespace {

// The label and value objects of each row under "parent".
constexpr const char* c_row_objects[options_ui::c_row_count][2] = {
    {"look_sensitivity", "look_sensitivity_value"}, {"invert_x", "invert_x_value"},
    {"invert_y", "invert_y_value"},                 {"dithering", "dithering_value"},
    {"vsync", "vsync_value"},                       {"windowed", "windowed_value"},
    {"window_size", "window_size_value"},           {"music_volume", "music_volume_value"},
    {"sound_volume", "sound_volume_value"},         {"language", "language_value"},
    {"back", "back"},                               {"default", "default"}};

// Returns a reference so that a caller can change the option in place. The default case catches
// every row without a case of its own, so window size, back and default would yield the language;
// pass only rows that hold a single number.
int32_t& option_of_row(int32_t _row) {
    switch (_row) {
        case options_ui::c_row_look_sensitivity: return game_options::s_look_sensitivity;
        case options_ui::c_row_invert_x: return game_options::s_invert_x;
        case options_ui::c_row_invert_y: return game_options::s_invert_y;
        case options_ui::c_row_dithering: return game_options::s_dithering;
        case options_ui::c_row_vsync: return game_options::s_vsync;
        case options_ui::c_row_windowed: return game_options::s_windowed;
        case options_ui::c_row_music_volume: return game_options::s_music_volume;
        case options_ui::c_row_sound_volume: return game_options::s_sound_volume;
        default: return game_options::s_language;
    }
}

// A volume of 7 shows as "70%", and the top look sensitivity of 30 as "300%".
std::string percent(int32_t _tenths) { return std::to_string(_tenths * 10) + "%"; }

// The off/on word; a 0/1 option the file holds as another number shows the nearer end.
std::string off_on(int32_t _value) {
    const language_strings* ls = help_lib::get_language_strings();
    // With no string table the row still shows a digit.
    if (!ls) return _value > 0 ? "1" : "0";
    return ls->m_options_off_on[game_options::s_language][_value > 0 ? 1 : 0];
}

// Skips a null label, which lets callers use the empty pair that row() returns for an unknown
// index.
void set_text(engine::text_label* _label, std::string _text) {
    if (_label) _label->set_text(std::move(_text));
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void options_ui::awake() {
    generic_singleton::awake();
    // The list is filled again below, so an earlier index into it no longer means anything.
    m_screen_resolution_index = -1;
    engine::transform& self = object().get_transform();
    m_header = help_lib::find_component<engine::text_label>(&self, "header");
    std::vector<engine::text_label*> labels;
    std::vector<engine::text_label*> values;
    for (int32_t i = 0; i < c_row_count; ++i) {
        // Writes through to the named member for this row. The index has to stay within 0..11,
        // because beyond it row() returns a shared const pair that must not be written.
        label_pair& pair = row_mut(i);
        pair[0] = help_lib::find_component<engine::text_label>(&self, std::string("parent/") + c_row_objects[i][0]);
        // Back and default name the same object twice, so both halves of their pairs come from one
        // lookup path and both cursors can stand on them.
        pair[1] = help_lib::find_component<engine::text_label>(&self, std::string("parent/") + c_row_objects[i][1]);
        labels.push_back(pair[0]);
        values.push_back(pair[1]);
    }
    // Both cursors get the same length, start row and locks, which is what keeps them on the same
    // row later. The window-size lock is set in refresh_options_menu.
    const std::vector<bool> locks(size_t(c_row_count), false);
    m_main_pickwalk = pickwalker<engine::text_label*>(labels, 0, locks);
    m_value_pickwalk = pickwalker<engine::text_label*>(values, 0, locks);
    m_screen_resolutions = help_lib::get_supported_resolutions();
    if (m_screen_resolutions.empty()) {
        // The list is expected to hold the display's modes; keep the window size selectable.
        engine::log_error("options: the platform offers no screen resolution; offering the current window size");
        // One entry is enough to keep size() - 1, used as an index in several places, from going
        // below 0.
        m_screen_resolutions.push_back({engine::window::width(), engine::window::height(), 0});
    }
}

void options_ui::start() {
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

// ---------------------------------------------------------------- the screen

void options_ui::start_new_fade() {
    m_fade_start_time = engine::clock::time();
    m_in_fade = true;
}

// Drops a running fade before recolouring; otherwise the next on_update would carry on with it and
// ignore its input. The row labels are not rewritten here, only the values.
void options_ui::reset_cursors(int32_t _row) {
    m_main_pickwalk.force_current(_row);
    m_value_pickwalk.force_current(_row);
    m_in_fade = false;
    refresh_options_menu();
}

void options_ui::on_update(int32_t _input, engine::camera* _cam_3d, engine::raw_image* _raw_image_3d,
                           engine::camera* _cam_2d, engine::raw_image* _raw_image_2d) {
    if (m_in_fade) {
        // A late frame is clamped: 0.25 s after the start gives 2.5, which becomes 1, so the fade
        // lands exactly on its end colours.
        const float t = engine::math::clamp01((engine::clock::time() - m_fade_start_time) / c_fade_time);
        // Each helper call gets its own flag, so the second cannot overwrite the first's result.
        // Both work from the same t, and the fade is over as soon as either flag comes back false.
        bool main_fading = true;
        bool value_fading = true;
        help_lib::pickwalk_text_colour_fade(m_main_pickwalk, help_lib::s_ui_text_default_col,
                                            help_lib::s_ui_text_highlight_col, t, main_fading);
        help_lib::pickwalk_text_colour_fade(m_value_pickwalk, help_lib::s_ui_text_default_col,
                                            help_lib::s_ui_text_highlight_col, t, value_fading);
        m_in_fade = main_fading && value_fading;
        return;
    }

    if (_input == menu_input::c_down || _input == menu_input::c_up) {
        const bool down = _input == menu_input::c_down;
        const bool main_moved = down ? m_main_pickwalk.start_new_pickwalk_down() : m_main_pickwalk.start_new_pickwalk_up();
        bool value_moved = false;
        // The value cursor follows only when the label cursor has moved, so a refused move leaves
        // both where they were.
        if (main_moved)
            value_moved = down ? m_value_pickwalk.start_new_pickwalk_down() : m_value_pickwalk.start_new_pickwalk_up();
        if (main_moved && value_moved) start_new_fade();
        return;
    }

    const int32_t current = m_main_pickwalk.m_index;
    // Closing only hides the object. Nothing needs saving at this point, because each step was
    // written when it was made.
    if (_input == menu_input::c_back || (_input == menu_input::c_select && current == c_row_back)) {
        object().set_active(false);
        return;
    }

    bool changed = true;
    if (_input == menu_input::c_select && current == c_row_default) {
        game_options::set_default_values();
        // The defaults may hold another window size, so the cached index is dropped and
        // apply_game_options looks it up again.
        m_screen_resolution_index = -1;
    } else if (_input == menu_input::c_select || _input == menu_input::c_right) {
        // Select steps forward like right. As steps wrap, every value of a row can be reached with
        // select alone.
        change_options_setting(current, +1);
    } else if (_input == menu_input::c_left) {
        change_options_setting(current, -1);
    } else {
        changed = false;
    }
    if (!changed) return;

    // The file first, so that it always holds what the screen shows.
    game_options::write_options_file();
    // Applying comes before the redraw because in full screen it moves the resolution index, which
    // the window-size value is read from. The labels come last and pick up a language that this
    // step may have changed.
    apply_game_options(_cam_3d, _raw_image_3d, _cam_2d, _raw_image_2d);
    refresh_options_menu();
    refresh_language_strings();
}

void options_ui::refresh_language_strings() {
    const language_strings* ls = help_lib::get_language_strings();
    if (!ls) return;
    const int32_t lang = game_options::s_language;
    set_text(m_header, ls->m_main_menu[lang][2]);
    // The strings are indexed by row number, so their order in the table must follow the c_row
    // constants.
    for (int32_t i = 0; i < c_row_count; ++i) set_text(row(i)[0], ls->m_options[lang][i]);
}

// Both cursors must be locked alike. If only one skipped the row, the highlighted label and value
// would belong to different rows.
void options_ui::set_window_size_row_locked(bool _locked) {
    m_main_pickwalk.m_locked[size_t(c_row_window_size)] = _locked;
    m_value_pickwalk.m_locked[size_t(c_row_window_size)] = _locked;
}

void options_ui::refresh_options_menu() {
    // Must precede the value texts: value_text clamps an index of -1 to 0 and would show the first
    // resolution whatever size is stored.
    if (m_screen_resolution_index == -1) compute_screen_resolution_index();
    // Any number other than 1 locks the row, the same test that apply_game_options uses to choose
    // full screen.
    set_window_size_row_locked(game_options::s_windowed != 1);
    help_lib::assign_colours_to_menu_items(m_main_pickwalk);
    help_lib::assign_colours_to_menu_items(m_value_pickwalk);
    // Stops before back and default. Their value label is also their row label, so writing the
    // empty value text would wipe the caption.
    for (int32_t i = 0; i < c_row_back; ++i) set_text(row(i)[1], value_text(i));
}

std::string options_ui::value_text(int32_t _index) const {
    switch (_index) {
        case c_row_look_sensitivity: return percent(game_options::s_look_sensitivity);
        case c_row_invert_x:
        case c_row_invert_y:
        case c_row_dithering:
        case c_row_vsync:
        case c_row_windowed: return off_on(option_of_row(_index));
        case c_row_window_size: {
            if (m_screen_resolutions.empty()) return "";
            // Keeps the lookup inside the list even if the index has not been computed; the empty
            // list has already returned.
            const int32_t i = std::clamp<int32_t>(m_screen_resolution_index, 0, int32_t(m_screen_resolutions.size()) - 1);
            const auto& r = m_screen_resolutions[size_t(i)];
            return std::to_string(r.width) + "x" + std::to_string(r.height);
        }
        case c_row_music_volume: return percent(game_options::s_music_volume);
        case c_row_sound_volume: return percent(game_options::s_sound_volume);
        case c_row_language: {
            const language_strings* ls = help_lib::get_language_strings();
            return ls ? ls->m_option_values[game_options::s_language] : std::to_string(game_options::s_language);
        }
        default: return "";
    }
}

const options_ui::label_pair& options_ui::row(int32_t _index) const {
    // Static, so that the reference returned for an unknown index stays valid after the call.
    static const label_pair c_none{};
    switch (_index) {
        case c_row_look_sensitivity: return m_look_sensitivity;
        case c_row_invert_x: return m_invert_x;
        case c_row_invert_y: return m_invert_y;
        case c_row_dithering: return m_dithering;
        case c_row_vsync: return m_vsync;
        case c_row_windowed: return m_windowed;
        case c_row_window_size: return m_window_size;
        case c_row_music_volume: return m_music_volume;
        case c_row_sound_volume: return m_sound_volume;
        case c_row_language: return m_language;
        case c_row_back: return m_back;
        case c_row_default: return m_default;
        default: return c_none;
    }
}

// ---------------------------------------------------------------- the options

void options_ui::compute_screen_resolution_index() {
    // Falls back to the last entry when no mode has the stored width and height: with three modes
    // and no match the index is 2. If a size is listed more than once, the first one wins. An
    // empty list gives -1 again.
    m_screen_resolution_index = int32_t(m_screen_resolutions.size()) - 1;
    for (size_t i = 0; i < m_screen_resolutions.size(); ++i)
        if (m_screen_resolutions[i].width == game_options::s_window_width &&
            m_screen_resolutions[i].height == game_options::s_window_height) {
            m_screen_resolution_index = int32_t(i);
            break;
        }
}

void options_ui::apply_game_options(engine::camera* _cam_3d, engine::raw_image* _raw_image_3d,
                                    engine::camera* _cam_2d, engine::raw_image* _raw_image_2d) {
    if (m_screen_resolution_index == -1) compute_screen_resolution_index();
    if (game_options::s_windowed == 1) {
        engine::window::set_resolution(game_options::s_window_width, game_options::s_window_height, false);
    } else {
        // Full screen takes the display's current mode and ignores the stored window size. The
        // index moves to the last entry, so the locked row shows that one.
        const engine::window::display_mode display = engine::window::current_display_mode();
        engine::window::set_resolution(display.width, display.height, true);
        m_screen_resolution_index = int32_t(m_screen_resolutions.size()) - 1;
    }
    // Each camera is optional, and a null one skips its own resize only.
    if (_cam_2d) help_lib::resize_2d_render_texture(_cam_2d, _raw_image_2d);
    if (_cam_3d) help_lib::resize_3d_render_texture(_cam_3d, _raw_image_3d);
    engine::window::set_target_frame_rate(-1);
    engine::window::set_vsync_count(game_options::s_vsync);
    // The dithering effect and the music player are both looked up on each call and skipped when
    // absent. Look sensitivity, the inverts and the sound volume are not handed on here; they stay
    // in game_options.
    if (PSX_Dither_ImageEffect* dither = help_lib::get_dither_effect())
        dither->set_enabled(game_options::s_dithering == 1);
    if (music_player* music = help_lib::get_music_player()) music->on_music_volume_change();
}

// With 31 values, 30 + 1 gives 0 and 0 - 1 gives 30. A stored number outside the range comes back
// into it with one step: 40 - 1 is 39, still too large, and becomes 0.
int32_t options_ui::modify_option_value(int32_t _current, int32_t _max_exclusive, int32_t _delta) {
    const int32_t v = _current + _delta;
    if (v < 0) return _max_exclusive - 1;
    if (v >= _max_exclusive) return 0;
    return v;
}

// Changes only game_options and the cached resolution index. Saving, applying and redrawing are
// left to the caller, as on_update does.
void options_ui::change_options_setting(int32_t _index, int32_t _delta) {
    switch (_index) {
        case c_row_look_sensitivity:
            // The limit is exclusive, so 31 gives 0..30; likewise 11 gives the volumes 0..10.
            game_options::s_look_sensitivity = modify_option_value(game_options::s_look_sensitivity, 31, _delta);
            break;
        case c_row_invert_x:
        case c_row_invert_y:
        case c_row_dithering:
        case c_row_vsync: {
            // A reference, so the assignment below changes the option itself and one case serves
            // all four switches.
            int32_t& v = option_of_row(_index);
            v = modify_option_value(v, 2, _delta);
            break;
        }
        case c_row_windowed:
            game_options::s_windowed = modify_option_value(game_options::s_windowed, 2, _delta);
            // Leaving windowed mode replaces the stored window size with the last listed mode.
            // Switching back therefore opens a window of that size, not of the one used before.
            if (game_options::s_windowed == 0 && !m_screen_resolutions.empty()) {
                m_screen_resolution_index = int32_t(m_screen_resolutions.size()) - 1;
                game_options::s_window_width = m_screen_resolutions.back().width;
                game_options::s_window_height = m_screen_resolutions.back().height;
            }
            break;
        case c_row_window_size:
            if (m_screen_resolutions.empty()) break;
            // Stepping from -1 would give 0 for a step forward and ignore the stored size, so the
            // real position is found first.
            if (m_screen_resolution_index == -1) compute_screen_resolution_index();
            m_screen_resolution_index =
                modify_option_value(m_screen_resolution_index, int32_t(m_screen_resolutions.size()), _delta);
            // The stored size follows the index at once. The two have to agree, because the file
            // and the window use the size while the row's text uses the index.
            game_options::s_window_width = m_screen_resolutions[size_t(m_screen_resolution_index)].width;
            game_options::s_window_height = m_screen_resolutions[size_t(m_screen_resolution_index)].height;
            break;
        case c_row_music_volume:
            game_options::s_music_volume = modify_option_value(game_options::s_music_volume, 11, _delta);
            break;
        case c_row_sound_volume:
            game_options::s_sound_volume = modify_option_value(game_options::s_sound_volume, 11, _delta);
            break;
        case c_row_language:
            // Only the number changes here; the new language reaches the labels when on_update
            // refreshes them.
            game_options::s_language = modify_option_value(game_options::s_language, c_language_count, _delta);
            break;
        default: break;  // back and default change nothing here
    }
}

}  // namespace game
