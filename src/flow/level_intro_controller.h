#pragma once
// level_intro_controller: the consultation before each patient's stages ("level_intro_scene").
// A title card (the day, then the title, then a continue prompt), then the doctor and this
// level's patient talk line by line while the cinematic camera plays the level's moves, each
// starting on its line with the doctor's and the patient's clips; then a fade to black, the
// sequence step advanced, the progress written and the loading screen loaded.
//
// States: 0 day card due, 1 title due, 2 prompt due, 3 waiting for the press that leaves the
// card, -1 the dialogue, 4 the fade to black and the pause after it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "flow/camera_move_data.h"
#include "flow/dialogue_updater.h"

namespace engine {
class camera;
class game_object;
class raw_image;
class image;
class text_label;
}  // namespace engine

namespace game {

class audio_controller;
class cinematic_camera;

class level_intro_controller : public engine::component {
public:
    // ---- found on creation
    cinematic_camera* m_cinematic_cam = nullptr;
    engine::text_label* m_text = nullptr;          // the dialogue line
    engine::text_label* m_continue = nullptr;      // the continue prompt
    engine::image* m_delay = nullptr;              // fills while a line cannot yet be dismissed
    engine::game_object* m_title_canvas = nullptr;
    std::vector<engine::text_label*> m_title_text;  // day, title
    engine::text_label* m_title_continue = nullptr;
    engine::game_object* m_doctor = nullptr;
    std::vector<engine::game_object*> m_patients;   // by level index
    audio_controller* m_whoosh_sound = nullptr;
    // The cameras and raw images of the two low-resolution targets, sized when the scene starts.
    engine::camera* m_cam_2d = nullptr;
    engine::camera* m_cam_3d = nullptr;
    engine::raw_image* m_raw_image_2d = nullptr;
    engine::raw_image* m_raw_image_3d = nullptr;

    // ---- state (set when the scene starts)
    std::unique_ptr<dialogue_updater> m_dialogue_updater;
    std::vector<camera_move_data> m_cam_moves;  // this level's moves
    float m_timer = 0.0f;                        // seconds left in the current wait
    int32_t m_state = 0;
    int32_t m_lvl_index = -1;                    // 0..4

    static constexpr float c_day_delay = 2.5f;
    static constexpr float c_title_delay = 2.5f;
    static constexpr float c_prompt_delay = 3.0f;
    static constexpr float c_music_fade = 3.0f;
    static constexpr float c_fade_out_time = 2.5f;
    static constexpr float c_after_fade = 1.5f;

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;

private:
    // Sets `_move` on the camera, starts it and plays its doctor and patient clips.
    void begin_move(const camera_move_data& _move);
    void title_card_update(float _dt, bool _continue_pressed);
    void dialogue_update(bool _continue_pressed);
    void fade_out_update(float _dt);
};

}  // namespace game
