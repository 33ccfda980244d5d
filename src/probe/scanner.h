#pragma once
// scanner: tool 1, which identifies what the probe looks at. While the fire control is held it
// spins up (three rings turning, a blue light, two glowing light cones) and gathers scan time on
// the kind of thing under the centre ray, 5.5 units at most; the progress bar shows how far that
// kind has come. After more than c_scan_time_max (5 s) on one kind the scan completes: the scan
// result card for the kind opens, the level waits, and the kind is recorded as scanned in the
// saved progress. Scan time belongs to kinds, not objects; it drains while the scanner idles and
// is wiped by a completion or by putting the scanner away.
//
// The scanner's object (template "tools/scanner") sits under "/3d_camera" with the children
// "spinner_0_mesh", "spinner_1_mesh", "spinner_2_mesh", "volume_light_mesh",
// "volume_light_mesh_01" and "scanner_light"; its own audio source plays the scan loop.
#include <array>
#include <cstdint>
#include <memory>

#include "core/help_lib_rules.h"
#include "engine/math.h"
#include "probe/tool.h"

namespace engine {
class audio_source;
class light;
class material;
class renderer;
}  // namespace engine

namespace game {

class scanner : public tool<scanner> {
public:
    static constexpr float c_spin_up_time_max = 0.75f;
    static constexpr float c_raycast_distance = 5.5f;
    static constexpr int32_t c_use_idle = 0;
    static constexpr int32_t c_use_scanning = 1;

    // ---- found on creation
    engine::audio_source* m_audio = nullptr;  // the scan loop, on the scanner's own object
    engine::light* m_light = nullptr;         // "scanner_light"
    // Private copies of the two cones' materials (made when the scene starts).
    std::array<engine::material*, 2> m_volume_light_material{};
    std::array<engine::renderer*, 2> m_volume_light_renderer{};
    // The three rings and the two cones, in that order.
    std::array<engine::transform*, 5> m_spinners{};
    const engine::color m_light_colour{0.0f, 0.5f, 1.0f, 1.0f};
    const engine::color m_light_volume_colour{0.0f, 0.42f, 1.0f, 1.0f};

    // ---- state (reset when the scene starts and when the scanner is put away)
    float m_spin_up_time = 0.0f;  // 0..0.75 s
    int32_t m_weapon_use_state = c_use_idle;
    // Seconds gathered per kind, and whether the kind was scanned since the last drain.
    std::array<float, help_lib::get_thing_type_num()> m_scan_progress{};
    std::array<int32_t, help_lib::get_thing_type_num()> m_scanned_last_frame{};

    scanner();

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;  // the switch animation

    // ---- the tool pattern
    void weapon_state_update();
    void on_game_pause();
    void stop_all_sounds_and_particles();
    void on_put_away();
    void on_moving_out();

    // ---- the drain of one idle frame
    void reduce_scan_progress();

private:
    void spin_up();
    void spin_down();
    void apply_spin_up_effects(float _s);
    void complete_scan(int32_t _kind);
    void set_progress_bar_active(bool _active);
};

namespace help_lib {
// The scene's scanner, or null.
inline scanner* get_scanner() { return scanner::get(); }
}  // namespace help_lib

}  // namespace game
