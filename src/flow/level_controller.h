#pragma once
// level_controller: the conductor of one gameplay stage, one per "level_base_scene". It loads
// the stage scene named by the current step of the level sequence and "scan_result_scene" beside
// the base scene, fades the stage in, runs the probe and the tool in hand each frame, switches
// tools, opens the pause menu, waits while a panel has the player's attention, and at the end
// fades out, adds the stage's result to the saved progress and loads the next step's scene.
//
// States (m_game_state): 0 waiting for the scenes, 1 fading in, 2 play, 3 pause, 4 wait (frozen
// behind a panel; whoever set it sets 2 again), 5 fading out. Only in play do the probe and the
// tool run; things, creatures and the colon run on their own in every state.
//
// Other subsystems write m_game_state (4 and back to 2) and m_ultra_bad directly, append their
// objects to the ailment list on their first frame (register_ailment), and end the stage early
// with fade_out_to_next_level(). The tools, the HUD and the tutorials are reached through
// flow/level_links.h.
#include <cstdint>
#include <vector>

#include "core/generic_singleton.h"
#include "engine/routine.h"

namespace engine {
class camera;
class raw_image;
class game_object;
}  // namespace engine

namespace game {

class level_controller : public generic_singleton<level_controller> {
public:
    // ---- states
    static constexpr int32_t c_wait_for_scene_load = 0;
    static constexpr int32_t c_fade_in_state = 1;
    static constexpr int32_t c_play_state = 2;
    static constexpr int32_t c_pause_state = 3;
    static constexpr int32_t c_wait_state = 4;
    static constexpr int32_t c_fade_out_state = 5;

    // Fade from black when the stage opens; fade to black, black after it, and music fade-out
    // at the end.
    static constexpr float c_fade_in_time = 5.0f;
    static constexpr float c_fade_out_time = 4.5f;
    static constexpr float c_black_time = 2.0f;
    static constexpr float c_music_fade_out_time = 3.4f;

    // ---- state (found on creation or reset when the scene starts; dumped, not scene data)
    int32_t m_game_state = c_wait_for_scene_load;
    engine::camera* m_cam_3d = nullptr;         // "/3d_camera"
    engine::camera* m_cam_2d = nullptr;         // "/2d_camera"
    engine::raw_image* m_raw_image_3d = nullptr;  // "/render_canvas/3d_raw_image"
    engine::raw_image* m_raw_image_2d = nullptr;  // "/render_canvas/2d_raw_image"
    int32_t m_current_weapon = 0;      // tool in hand, 0 (none) to 5
    int32_t m_next_weapon = -1;        // tool being switched to; -1 none
    bool m_switching_weapons = false;
    float m_weapon_switch_timer = 0.0f;  // seconds left of the running switch
    bool m_stick_in_use = false;         // the left stick already gave a menu code for this push
    float m_timer = 0.0f;                // black time left before the next scene loads
    // Every thing of the stage that counts for the result; an entry whose object is inactive
    // (or was destroyed: null) counts as removed.
    std::vector<engine::game_object*> m_ailments;
    bool m_ultra_bad = false;  // the stage ended in the worst way (the shell exploded)

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void on_destroy() override;

    // ---- the ailment list (things register on their first active frame)
    // Appends `_go` (null and repeats are ignored).
    void register_ailment(engine::game_object* _go);
    // A thing being destroyed leaves a null entry, which counts as removed.
    void unregister_ailment(engine::game_object* _go);
    // Entries whose object is not active (or gone), and all entries.
    int32_t count_removed_ailments() const;
    int32_t count_total_ailments() const { return int32_t(m_ailments.size()); }

    // ---- ending the stage
    // Fades music and picture out and, once black, records the result and loads the next
    // scene. Calling it again while fading out sets the black delay again; the fade runs on.
    void fade_out_to_next_level();

    // ---- the play state's parts, in the order update() runs them
    // True (and the pause menu open, state 3) when a pause was requested this frame.
    bool pause_check();
    // The tool switching and the tool's update (after the probe's).
    void weapon_switch_update();
    // The tool request of this frame by the rules of keys, buttons, d-pad and wheel; -1 none.
    // A d-pad request raises "使用道具" with the tool's allowance slot.
    int32_t read_weapon_request();

    // Tool cycling: 0 after 5, 5 before 0.
    static int32_t cycle_up(int32_t _weapon) { return _weapon >= 5 ? 0 : _weapon + 1; }
    static int32_t cycle_down(int32_t _weapon) { return _weapon <= 0 ? 5 : _weapon - 1; }

    // The stage scene, the scan-result scene and the base scene are all loaded.
    static constexpr int c_stage_scene_count = 3;

private:
    void fade_in_update();
    void pause_update();
    void fade_out_update();
    void end_stage();
    // Waits for the stage scene, loads the scan-result scene, waits for it.
    static engine::routine load_scn();
};

namespace help_lib {
// The stage's level controller, or null (outside a gameplay stage).
inline level_controller* get_level_controller() { return level_controller::get(); }
}  // namespace help_lib

}  // namespace game
