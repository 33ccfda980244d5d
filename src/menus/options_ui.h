#pragma once
// options_ui: the options screen, twelve rows of a label and a value, opened from the main menu
// or the pause screen. Every change is written to "options.json" first and then applied at once
// (window size and mode, vsync, dithering, volumes, language, look sensitivity and inverts).
//
// Rows (index = cursor index = change_options_setting index), label and value objects under the
// child "parent": 0 look sensitivity (0..30, shown ×10 "%"), 1 invert x, 2 invert y,
// 3 dithering, 4 vsync, 5 windowed (off/on), 6 window size (a supported resolution; skipped by
// the cursor unless windowed), 7 music and 8 sound volume (0..10, ×10 "%"), 9 language (0..11),
// 10 back, 11 default. Steps wrap at both ends.
//
// It starts hidden; a menu shows it by activating its object and passes it the menu input code
// each frame.
#include <array>
#include <cstdint>
#include <vector>

#include "core/generic_singleton.h"
#include "core/pickwalker.h"
#include "engine/window.h"

namespace engine {
class camera;
class raw_image;
class text_label;
}  // namespace engine

namespace game {

class options_ui : public generic_singleton<options_ui> {
public:
    using label_pair = std::array<engine::text_label*, 2>;  // row label, value label

    static constexpr int32_t c_row_look_sensitivity = 0;
    static constexpr int32_t c_row_invert_x = 1;
    static constexpr int32_t c_row_invert_y = 2;
    static constexpr int32_t c_row_dithering = 3;
    static constexpr int32_t c_row_vsync = 4;
    static constexpr int32_t c_row_windowed = 5;
    static constexpr int32_t c_row_window_size = 6;
    static constexpr int32_t c_row_music_volume = 7;
    static constexpr int32_t c_row_sound_volume = 8;
    static constexpr int32_t c_row_language = 9;
    static constexpr int32_t c_row_back = 10;
    static constexpr int32_t c_row_default = 11;
    static constexpr int32_t c_row_count = 12;
    // A cursor move cross-fades the two entries' colours over this time.
    static constexpr float c_fade_time = 0.1f;

    // ---- found on creation
    engine::text_label* m_header = nullptr;
    label_pair m_look_sensitivity{};
    label_pair m_invert_x{};
    label_pair m_invert_y{};
    label_pair m_dithering{};
    label_pair m_vsync{};
    label_pair m_windowed{};
    label_pair m_window_size{};
    label_pair m_music_volume{};
    label_pair m_sound_volume{};
    label_pair m_language{};
    label_pair m_back{};
    label_pair m_default{};
    // Cursors over the row labels and over the value labels; they move together.
    pickwalker<engine::text_label*> m_main_pickwalk;
    pickwalker<engine::text_label*> m_value_pickwalk;
    std::vector<engine::window::display_mode> m_screen_resolutions;
    int32_t m_screen_resolution_index = -1;  // into m_screen_resolutions; -1 until computed
    float m_fade_start_time = 0.0f;
    bool m_in_fade = false;

    // ---- life cycle
    void awake() override;
    void start() override;

    // ---- the screen
    // One frame of the screen with this frame's menu input code; the cameras are those the
    // options are applied to after a change (either may be null).
    void on_update(int32_t _input, engine::camera* _cam_3d, engine::raw_image* _raw_image_3d, engine::camera* _cam_2d,
                   engine::raw_image* _raw_image_2d);
    // Both cursors on `_row`, colours refreshed (menus opening the screen).
    void reset_cursors(int32_t _row);
    void start_new_fade();
    // Row labels and header in the current language.
    void refresh_language_strings();
    // Locks the window-size row unless windowed, colours both cursors, rewrites the values.
    void refresh_options_menu();

    // ---- the options
    // Applies every option to the platform, the render targets of the given cameras, the
    // dithering effect and the music.
    void apply_game_options(engine::camera* _cam_3d, engine::raw_image* _raw_image_3d, engine::camera* _cam_2d,
                            engine::raw_image* _raw_image_2d);
    void compute_screen_resolution_index();
    // Steps the option of row `_index` by `_delta` (rows 10 and 11 change nothing).
    void change_options_setting(int32_t _index, int32_t _delta);
    // current + delta; max_exclusive - 1 below 0; 0 at or past max_exclusive.
    static int32_t modify_option_value(int32_t _current, int32_t _max_exclusive, int32_t _delta);

    // ---- what a row shows
    // The value text of row `_index` for the current options ("" for rows 10 and 11).
    std::string value_text(int32_t _index) const;
    const label_pair& row(int32_t _index) const;

private:
    label_pair& row_mut(int32_t _index) { return const_cast<label_pair&>(row(_index)); }
    void set_window_size_row_locked(bool _locked);
};

namespace help_lib {
// The scene's options screen, or null.
inline options_ui* get_options_ui() { return options_ui::get(); }
}  // namespace help_lib

}  // namespace game
