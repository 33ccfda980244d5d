#pragma once
// end_scene_controller: the last step of a play-through ("final_scene"). It judges the whole
// play-through from the five level rows (good when at least three levels were good: more than
// 71 % of their ailments removed), plays the good or the bad closing dialogue with its music,
// then shows "the end" while the picture fades to black over 6 s, and returns to the main menu.
// Nothing is written to the progress file.
//
// A continue press: with a gamepad connected its face buttons only; without one Space, Enter,
// Escape or a mouse button; and on any device a new first touch (so a phone can finish it).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "flow/dialogue_updater.h"

namespace engine {
class image;
class text_label;
}  // namespace engine

namespace game {

class fade_to_black_graphic;

class end_scene_controller : public engine::component {
public:
    static constexpr float c_fade_out_time = 6.0f;
    static constexpr float c_still_time = 1.5f;
    static constexpr float c_music_fade_in = 1.0f;
    // A level is good when more than this share (in percent) of its ailments was removed.
    static constexpr double c_good_ratio = 71.0;
    static constexpr int32_t c_good_levels_needed = 3;
    static constexpr const char* c_next_scene = "main_menu_scene";

    // ---- found on creation
    engine::text_label* m_text = nullptr;      // "/2d_canvas/text"
    engine::image* m_delay = nullptr;          // "/2d_canvas/delay"
    engine::text_label* m_continue = nullptr;  // "/2d_canvas/continue"
    engine::text_label* m_end_text = nullptr;  // "/2d_canvas/end_text", the closing caption
    fade_to_black_graphic* m_fade_to_black = nullptr;

    // ---- state
    std::unique_ptr<dialogue_updater> m_dialogue_updater;
    float m_start_timer = 0.0f;  // game time when the scene started
    bool m_is_good = false;
    int32_t m_state = 0;  // 0 dialogue, 1 fading out
    float m_fade_start_time = 0.0f;

    void awake() override;
    void start() override;
    void update() override;

    // The judgement over the level rows [removed, present]: each row's present count is raised
    // to at least 1 (in the rows themselves); a row marked ultra-bad (removed -1) is bad.
    static bool judge_play_through(std::vector<std::vector<int32_t>>& _rows);
    // This frame's continue press (see above).
    static bool continue_pressed();
};

}  // namespace game
