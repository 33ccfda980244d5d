#pragma once
// sound_clips: the scene's table of shared sound clips, loaded once from "sounds/" when the
// table is created. Users read the fields (help_lib::get_sound()). A missing clip leaves its
// entry empty.
#include <array>
#include <memory>
#include <string_view>

#include "core/generic_singleton.h"
#include "engine/audio_clip.h"

namespace game {

class sound_clips : public generic_singleton<sound_clips> {
public:
    using clip = std::shared_ptr<engine::audio_clip>;
    clip m_servo_motor;
    clip m_polyp_grab;
    clip m_metal_grab;
    clip m_cracky_grab;
    clip m_colon_stretch;
    clip m_colon_stretch_snap;
    clip m_scan_result_beep;
    clip m_cutter_drill;
    std::array<clip, 3> m_cutter_flesh_impacts;
    std::array<clip, 3> m_cutter_fatberg_impacts;
    clip m_cutter_metal_impact;
    clip m_laser_beam;
    clip m_flusher_stream;
    clip m_scanner_scan;
    clip m_shell_explosion;
    clip m_laser_blood_poof;
    clip m_bloody_impact_splat;
    std::array<clip, 3> m_baby_cries;
    clip m_flesh_burn;

    // Creation: registers the table, then loads every clip in the table's fixed order.
    void awake() override;

private:
    static clip load(std::string_view _filename);
};

namespace help_lib {
// The scene's clip table, or null.
inline sound_clips* get_sound() { return sound_clips::get(); }
}  // namespace help_lib

}  // namespace game
