#include "audio/sound_clips.h"

#include <string>

#include "audio/asset_table_order.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace game {

namespace {
engine::component_registrar<sound_clips> s_reg{"sound_clips", c_asset_table_order};
}  // namespace

sound_clips::clip sound_clips::load(std::string_view _filename) {
    return engine::resources::load<engine::audio_clip>("sounds/" + std::string(_filename));
}

void sound_clips::awake() {
    generic_singleton::awake();
    m_servo_motor = load("servo_motor");
    m_polyp_grab = load("polyp_grab");
    m_colon_stretch = load("colon_elastic_stretch");
    m_colon_stretch_snap = load("colon_elastic_snap");
    m_scan_result_beep = load("scan_result_beep");
    m_metal_grab = load("grab_metal_clink");
    m_cracky_grab = load("fatberg_grab");
    m_cutter_drill = load("cutter_drill_drilling");
    for (size_t i = 0; i < 3; ++i) m_cutter_flesh_impacts[i] = load("cutter_flesh_impact_" + std::to_string(i));
    for (size_t i = 0; i < 3; ++i) m_cutter_fatberg_impacts[i] = load("cutter_fatberg_impact_" + std::to_string(i));
    m_cutter_metal_impact = load("cutter_metal_impact_0");
    m_laser_beam = load("laser_beam");
    m_flusher_stream = load("flusher_stream");
    m_scanner_scan = load("scanner_scan");
    m_shell_explosion = load("shell_explosion");
    m_laser_blood_poof = load("laser_blood_poof");
    m_bloody_impact_splat = load("bloody_impact_splat");
    for (size_t i = 0; i < 3; ++i) m_baby_cries[i] = load("baby_cry_" + std::to_string(7 + i));
    m_flesh_burn = load("flesh_burn");
}

}  // namespace game
