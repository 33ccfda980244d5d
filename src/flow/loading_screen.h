#pragma once
// loading_screen: the pause between the steps of a play-through ("loading_screen_scene"). The
// loading text shows from 2.5 s; after 10 s the scene of the current sequence step replaces it
// (a level intro, a dialogue scene, the base scene of a stage, or the final scene).
#include "engine/component.h"

namespace engine {
class text_label;
}

namespace game {

class loading_screen : public engine::component {
public:
    static constexpr float c_text_delay_seconds = 2.5f;
    static constexpr float c_load_delay_seconds = 10.0f;
    static constexpr float c_fade_from_black_seconds = 5.0f;
    static constexpr float c_splat_volume = 0.5f;

    // ---- state
    float m_start_time = 0.0f;          // game time when the scene started
    bool m_finished_unloading = false;  // kept for the scene data; nothing reads it
    engine::text_label* m_loading = nullptr;  // "/2d_canvas/loading"

    void awake() override;
    void start() override;
    void update() override;
};

}  // namespace game
