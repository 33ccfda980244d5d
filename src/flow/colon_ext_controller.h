#pragma once
// colon_ext_controller: the exterior approach ("colon_ext_scene"), between the start-up logo and
// the main menu. The camera creeps from z -3.5 to -1.0 towards the body over 47.1 s while the
// splats swell from silence; any press skips it. Then the splats and the music stop, the camera
// is lifted 10 units away and the main menu follows 5 s later.
#include <cstdint>

#include "engine/component.h"

namespace engine {
class audio_source;
class transform;
}  // namespace engine

namespace game {

class colon_ext_blood_splat_soundfx;

class colon_ext_controller : public engine::component {
public:
    static constexpr float c_cam_start_position_z = -3.5f;
    static constexpr float c_cam_end_position_z = -1.0f;
    static constexpr float c_cam_move_time_seconds = 47.1f;
    static constexpr float c_end_wait_seconds = 5.0f;
    static constexpr float c_cam_lift = 10.0f;
    static constexpr const char* c_next_scene = "main_menu_scene";

    // ---- found on creation
    engine::audio_source* m_music = nullptr;          // "/music"
    engine::transform* m_camera_transform = nullptr;  // "/3d_camera"
    colon_ext_blood_splat_soundfx* m_soundfx = nullptr;

    // ---- state
    float m_start_time = 0.0f;
    int32_t m_cam_move_state = 0;  // 0 approaching, 1 ending

    void awake() override;
    void start() override;
    void update() override;

    // A mouse button, Enter (either), Space or Escape, or a pad face button this frame.
    static bool skip_pressed();
};

}  // namespace game
