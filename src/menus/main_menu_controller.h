#pragma once
// main_menu_controller: the title menu of "main_menu_scene". Six items under "/menu_ui/parent"
// (continue, new game, options, controls, credits, quit) walked by the menu cursor with the
// keyboard or the gamepad; the mouse and the first touch click them through buttons on the
// items (continue and new game call the touch handlers LoadGame and NewGame). Continue is
// locked until there is progress; credits are always locked. A new game over existing progress
// asks first (new_game_ui). The options and controls screens open on top of the menu.
//
// States: -1 waiting for the fade from black, 0 the list, 1 options open, 2 controls open,
// 3 credits (never entered), 4 the new-game question open.
#include <cstdint>

#include "core/pickwalker.h"
#include "engine/component.h"

namespace engine {
class camera;
class game_object;
class raw_image;
class text_label;
}  // namespace engine

namespace game {

class main_menu_controller : public engine::component {
public:
    static constexpr int32_t c_state_wait_fade = -1;
    static constexpr int32_t c_state_list = 0;
    static constexpr int32_t c_state_options = 1;
    static constexpr int32_t c_state_controls = 2;
    static constexpr int32_t c_state_credits = 3;
    static constexpr int32_t c_state_new_game = 4;

    static constexpr int32_t c_item_continue = 0;
    static constexpr int32_t c_item_new_game = 1;
    static constexpr int32_t c_item_options = 2;
    static constexpr int32_t c_item_controls = 3;
    static constexpr int32_t c_item_credits = 4;
    static constexpr int32_t c_item_quit = 5;

    // A cursor move cross-fades the two items' colours over this time.
    static constexpr float c_fade_time = 0.1f;
    static constexpr float c_fade_from_black_time = 1.5f;
    // What a fresh game's tool allowances start at (the publishing layer's "Property0".."3").
    static constexpr int32_t c_new_game_allowance = 8;
    static constexpr const char* c_new_game_scene = "level_intro_outro_scene";
    static constexpr const char* c_loading_scene = "loading_screen_scene";

    // ---- found on creation
    engine::game_object* m_main_menu_ui = nullptr;  // "/menu_ui"
    engine::text_label* m_continue_text = nullptr;
    engine::text_label* m_new_game_text = nullptr;
    engine::text_label* m_options_text = nullptr;
    engine::text_label* m_controls_text = nullptr;
    engine::text_label* m_credits_text = nullptr;
    engine::text_label* m_quit_text = nullptr;
    pickwalker<engine::text_label*> m_mm_pickwalk;
    engine::camera* m_cam_2d = nullptr;            // "/2d_camera"
    engine::raw_image* m_raw_image_2d = nullptr;   // "/blit_canvas/ui"

    // ---- state
    float m_fade_start_time = 0.0f;
    bool m_in_fade = false;  // a cursor colour fade runs
    int32_t m_menu_state = c_state_wait_fade;
    bool m_stick_in_use = false;  // the left stick has given a code for the current push

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;

    // ---- one frame with this frame's menu input code (update computes it)
    void on_update_menu(int32_t _input);

    // ---- touch buttons (their names are fixed)
    void LoadGame();
    void NewGame();
    void NewGamePlane();  // the question's confirm button
    void Close();         // the question's cancel button

    // ---- mouse and touch on the other items: what confirming them with the keyboard does
    void click_options();
    void click_controls();
    void click_quit();

private:
    void act_on_item(int32_t _item);
    void return_to_list(int32_t _item);
    void open_new_game_question();
    // Disables the menu, starts the progress afresh (scanned kinds kept) and writes it.
    void reset_progress();
    void set_item_texts();
    static void store_new_game_allowances();
    static int32_t current_step();
};

}  // namespace game
