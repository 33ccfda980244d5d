/*
 * Loads the scene's shared sound clips in awake, driven by a local table that pairs each clip
 * field with a file name. The table is walked twice: first to prefetch the clips, then to load
 * each one and store it through the field's pointer. Both passes must build the same path,
 * "sounds/" plus the name, for the prefetch to be of use.
 */
#include "audio/sound_clips.h"

#include <string>
#include <utility>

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
    // A new clip needs a row here as well as a field. Names need not follow the indices:
    // m_baby_cries[0] takes "baby_cry_7".
    const std::pair<clip*, std::string> table[] = {
        {&m_servo_motor, "servo_motor"},
        {&m_polyp_grab, "polyp_grab"},
        {&m_colon_stretch, "colon_elastic_stretch"},
        {&m_colon_stretch_snap, "colon_elastic_snap"},
        {&m_scan_result_beep, "scan_result_beep"},
        {&m_metal_grab, "grab_metal_clink"},
        {&m_cracky_grab, "fatberg_grab"},
        {&m_cutter_drill, "cutter_drill_drilling"},
        {&m_cutter_flesh_impacts[0], "cutter_flesh_impact_0"},
        {&m_cutter_flesh_impacts[1], "cutter_flesh_impact_1"},
        {&m_cutter_flesh_impacts[2], "cutter_flesh_impact_2"},
        {&m_cutter_fatberg_impacts[0], "cutter_fatberg_impact_0"},
        {&m_cutter_fatberg_impacts[1], "cutter_fatberg_impact_1"},
        {&m_cutter_fatberg_impacts[2], "cutter_fatberg_impact_2"},
        {&m_cutter_metal_impact, "cutter_metal_impact_0"},
        {&m_laser_beam, "laser_beam"},
        {&m_flusher_stream, "flusher_stream"},
        {&m_scanner_scan, "scanner_scan"},
        {&m_shell_explosion, "shell_explosion"},
        {&m_laser_blood_poof, "laser_blood_poof"},
        {&m_bloody_impact_splat, "bloody_impact_splat"},
        {&m_baby_cries[0], "baby_cry_7"},
        {&m_baby_cries[1], "baby_cry_8"},
        {&m_baby_cries[2], "baby_cry_9"},
        {&m_flesh_burn, "flesh_burn"}};
    // All started at once: worker threads make them while this thread takes each in turn.
    for (const auto& [member, name] : table) engine::resources::prefetch<engine::audio_clip>("sounds/" + name);
    // A separate pass, because loading inside the first loop would take a clip before the
    // following ones had been started.
    for (const auto& [member, name] : table) *member = load(name);
}

}  // namespace game
