/*
 * Turns a held fire control into scan time per kind of thing and, once one kind has enough, into a
 * result card and a saved record. Each frame update() runs the switch animation, which calls
 * on_moving_out and on_put_away as the scanner leaves; weapon_state_update does the scanning and
 * returns early until that animation is idle. Both paths change m_spin_up_time through spin_up or
 * spin_down and hand it as a 0..1 fraction to apply_spin_up_effects, which drives light, cones,
 * rings and volume together.
 */
#include "probe/scanner.h"

#include <algorithm>
#include <numeric>

#include "audio/sound_clips.h"
#include "core/help_lib_display.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_services.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "flow/level_controller.h"
#include "flow/scan_result_controller.h"
#include "guidance/hint_manager.h"
#include "flow/scan_result_ui.h"
#include "persistence/help_lib_options.h"
#include "persistence/persistent_data.h"
#include "probe/crosshair_ui.h"
#include "probe/scan_progress_ui.h"
#include "probe/servo_sound_audio_source.h"
#include "things/thing.h"

namespace game {

namespace math = engine::math;

namespace {
engine::component_registrar<scanner> s_reg{"scanner", 0};

float dt() { return engine::clock::delta_time(); }

constexpr const char* c_spinner_names[5] = {"spinner_0_mesh", "spinner_1_mesh", "spinner_2_mesh",
                                            "volume_light_mesh", "volume_light_mesh_01"};
// Degrees per second of each spinner at full spin, per 100 × frame time × spin.
constexpr float c_spinner_speeds[5] = {5.0f, -4.0f, 2.5f, 3.6f, -3.6f};
}  // namespace

// The two poses differ only in z, so the scanner slides 0.58 units straight along the camera's
// axis, from -0.15 to 0.43.
scanner::scanner() : tool({0.46f, -0.27f, -0.15f}, {0.46f, -0.27f, 0.43f}) {}

// ======== life cycle

void scanner::awake() {
    generic_singleton::awake();
    m_ctransform = &get_transform();
    if (engine::game_object* t = engine::find_object("/3d_camera/hit_target")) m_target = &t->get_transform();
    m_light = help_lib::find_component<engine::light>(m_ctransform, "scanner_light");
    // The names are in the same order as c_spinner_speeds, so index i must mean the same part in
    // all three arrays.
    for (size_t i = 0; i < m_spinners.size(); ++i) m_spinners[i] = m_ctransform->find(c_spinner_names[i]);
    m_volume_light_renderer = {help_lib::find_component<engine::renderer>(m_ctransform, "volume_light_mesh"),
                               help_lib::find_component<engine::renderer>(m_ctransform, "volume_light_mesh_01")};
    m_audio = object().get_component<engine::audio_source>();
    if (m_audio) {
        // The loop is started by spin_up alone; it must not sound as soon as the scene loads.
        m_audio->set_play_on_awake(false);
        m_audio->set_loop(true);
        m_audio->set_pitch(1.0f);
    }
}

void scanner::start() {
    // The cones' own materials: their colour and scroll are this scanner's alone.
    for (size_t i = 0; i < 2; ++i)
        m_volume_light_material[i] = m_volume_light_renderer[i] ? m_volume_light_renderer[i]->get_material() : nullptr;
    if (m_audio)
        if (sound_clips* clips = help_lib::get_sound()) m_audio->set_clip(clips->m_scanner_scan);
    if (m_light) m_light->m_color = m_light_colour;
    // Begins out of view, matching the idle switch state set below; switch_weapon_in starts the
    // move to the hand.
    m_ctransform->set_local_position(m_start_position);
    if (m_light) m_light->set_enabled(false);
    for (engine::renderer* r : m_volume_light_renderer)
        if (r) r->set_enabled(false);
    m_scan_progress.fill(0.0f);
    m_scanned_last_frame.fill(0);
    m_switch_state = tool_motion::c_switch_idle;
    m_weapon_use_state = c_use_idle;
}

void scanner::update() { switch_animation_update(); }

// ======== the tool pattern

void scanner::on_moving_out() {
    // Switched out while spinning, it winds down as it leaves.
    spin_down();
    // Needed here because weapon_state_update returns early during a move and would leave the
    // light and rings frozen.
    apply_spin_up_effects(math::clamp01(m_spin_up_time / c_spin_up_time_max));
}

void scanner::on_put_away() {
    if (m_light) m_light->set_enabled(false);
    for (engine::renderer* r : m_volume_light_renderer)
        if (r) r->set_enabled(false);
    // The move out lasts 0.333 s and a full spin needs 0.75 s to wind down, so about 0.42 s can be
    // left over; without this the next use would start partly spun up.
    m_spin_up_time = 0.0f;
    m_weapon_use_state = c_use_idle;
    m_scan_progress.fill(0.0f);
    m_scanned_last_frame.fill(0);
    set_progress_bar_active(false);
}

void scanner::on_game_pause() {
    // The next use update gives the loop its volume back.
    if (m_audio) m_audio->set_volume(0.0f);
}

void scanner::stop_all_sounds_and_particles() {
    set_progress_bar_active(false);
    if (servo_sound_audio_source* servo = help_lib::get_servo_sound()) servo->stop_playing_if_already_playing();
    // This mutes the loop and darkens the light but leaves m_spin_up_time alone, so the next use
    // update carries on from the same spin.
    apply_spin_up_effects(0.0f);
}

void scanner::weapon_state_update() {
    if (!is_idle()) return;
    // The scanner leaves the hit target where it is and colours the crosshair last.
    const tool_aim aim = tool_motion::aim(c_raycast_distance, false);
    bool show_bar = false;

    // Scanning begins only on a press seen here. A control already held while the scanner moved in
    // falls to the last branch until it is pressed again. This first frame spins up but gathers no
    // scan time and shows no bar.
    if (aim.m_pressed && m_weapon_use_state == c_use_idle) {
        spin_up();
        m_weapon_use_state = c_use_scanning;
    } else if (aim.m_held && m_weapon_use_state == c_use_scanning) {
        spin_up();
        float fraction = 1.0f;
        show_bar = true;
        // Kind none covers both a miss and a collider that belongs to no thing, and gathers
        // nothing.
        const thing_type kind = aim.m_thing ? aim.m_thing->m_thing_type : thing_type::none;
        if (aim.m_on_hit && kind != thing_type::none) {
            // The index is used unchecked, so every scannable kind must map below
            // get_thing_type_num(), the size of both arrays.
            const size_t k = size_t(to_index(kind));
            m_scan_progress[k] += dt();
            m_scanned_last_frame[k] = 1;
            // With 2 s gathered of 5 the fraction is 0.4. The clamp holds the bar at full in the
            // frame that passes the limit.
            fraction = math::clamp01(m_scan_progress[k] / help_lib::c_scan_time_max);
            // Strictly more than the full time: exactly 5 s is not yet a scan.
            if (m_scan_progress[k] > help_lib::c_scan_time_max) {
                // This empties m_scan_progress, so the fraction for the bar has to be worked out
                // before it.
                complete_scan(int32_t(k));
                show_bar = false;
            }
        }
        // With nothing scannable in range this is a full bar under the red caption.
        if (scan_progress_ui* bar = help_lib::get_scan_progress_ui()) bar->on_update(fraction);
    } else {
        // The first idle frame after a release drains nothing.
        if (aim.m_released && m_weapon_use_state == c_use_scanning) m_weapon_use_state = c_use_idle;
        else reduce_scan_progress();
        spin_down();
    }

    // Runs in every branch, so the effects follow the spin up and down alike: 0.3 s of spin gives
    // 0.3 / 0.75 = 0.4.
    apply_spin_up_effects(math::clamp01(m_spin_up_time / c_spin_up_time_max));
    if (crosshair_ui* c = help_lib::get_crosshair()) c->set_colour(aim.m_on_hit);
    if (scan_progress_ui* bar = help_lib::get_scan_progress_ui()) bar->refresh_text(aim.m_on_hit);
    // Comes last and decides the visibility for the frame, hiding the bar in the frame a scan
    // completes and whenever the control is up.
    set_progress_bar_active(show_bar);
}

// ======== scanning

void scanner::reduce_scan_progress() {
    const float d = dt();
    for (size_t i = 0; i < m_scan_progress.size(); ++i) {
        // A kind flagged since the last drain loses nothing this once: at 2.0 s with a 0.02 s
        // frame it stays at 2.0, then falls to 1.98 the next time. Clearing the flag below is what
        // lets that later drain happen. The loop does not run while scanning, so other kinds keep
        // their time meanwhile.
        m_scan_progress[i] = std::max(0.0f, m_scan_progress[i] - d * float(1 - m_scanned_last_frame[i]));
        m_scanned_last_frame[i] = 0;
    }
}

void scanner::complete_scan(int32_t _kind) {
    // Wipes every kind, not just the completed one: another kind already at 4 s also starts over.
    m_scan_progress.fill(0.0f);
    m_scanned_last_frame.fill(0);
    // The result card: the model first, then its text, then the beep.
    scan_result_controller* results = help_lib::get_scan_result_controller();
    scan_result_ui* card = help_lib::get_scan_result_ui();
    if (results) {
        results->prepare_scan_result(_kind);
        results->object().set_active(true);
    }
    if (card) {
        card->display_text(_kind);
        card->object().set_active(true);
        card->play_sound();
    }
    // spin_up started or kept the loop earlier in this same frame, so it is stopped here; the next
    // held frame starts it again.
    if (m_audio) help_lib::stop_audio_if_playing(*m_audio);
    if (level_controller* lc = help_lib::get_level_controller()) lc->m_game_state = level_controller::c_wait_state;
    if (persistent_data* pd = help_lib::get_persistent_data()) {
        // Writing 1 rather than adding keeps a repeated scan from raising the sum below, which has
        // to equal the number of kinds for the achievement.
        if (size_t(_kind) < pd->m_sa.size()) pd->m_sa[size_t(_kind)] = 1;
        const int32_t scanned = std::accumulate(pd->m_sa.begin(), pd->m_sa.end(), 0);
        if (scanned == help_lib::get_thing_type_num()) help_lib::try_unlock_achievement(help_lib::s_ach_scanners);
    }
    if (hint_manager* hints = help_lib::get_hint_manager()) hints->hide_visible_uis(0);
    // The use state stays "scanning": a fire control still held when play resumes scans on.
}

void scanner::spin_up() {
    // Capped at the maximum, so a long hold does not lengthen the wind-down.
    m_spin_up_time = std::min(m_spin_up_time + dt(), c_spin_up_time_max);
    if (m_audio) help_lib::play_audio_if_not_playing(*m_audio);
}

void scanner::spin_down() {
    m_spin_up_time = std::max(m_spin_up_time - dt(), 0.0f);
    // The sound stops at once; the light and the rings wind down over up to 0.75 s.
    if (m_audio) help_lib::stop_audio_if_playing(*m_audio);
}

void scanner::apply_spin_up_effects(float _s) {
    // In effect a test for zero. spin_down clamps to exactly 0, so the light and cones do switch
    // off at the end.
    const bool lit = !(std::abs(_s) < 8.0f * std::numeric_limits<float>::min());
    if (m_light) {
        m_light->m_color = engine::lerp(engine::color::black(), m_light_colour, _s);
        m_light->set_enabled(lit);
    }
    for (size_t i = 0; i < 2; ++i) {
        if (m_volume_light_renderer[i]) m_volume_light_renderer[i]->set_enabled(lit);
        if (engine::material* m = m_volume_light_material[i]) {
            m->set_color(help_lib::s_shader_color_prop, engine::lerp(engine::color::black(), m_light_volume_colour, _s));
            // The cones' texture slides from offset 1 at rest to 0 at full spin.
            m->set_texture_offset(help_lib::s_shader_maintex_prop, {0.0f, 1.0f - _s});
        }
    }
    // Scaled by frame time, so the turning rate does not depend on the frame rate. At 0.02 s and
    // half spin this is 1, and the first ring turns 5 degrees, the second 4 the other way.
    const float g = dt() * _s * 100.0f;
    for (size_t i = 0; i < m_spinners.size(); ++i)
        if (m_spinners[i]) m_spinners[i]->rotate({0.0f, 0.0f, c_spinner_speeds[i] * g});
    // Set again on each call, so a changed sound option is heard at once and a volume zeroed by a
    // pause returns.
    if (m_audio) m_audio->set_volume(help_lib::get_sound_volume() * _s);
}

void scanner::set_progress_bar_active(bool _active) {
    if (scan_progress_ui* bar = help_lib::get_scan_progress_ui()) bar->object().set_active(_active);
}

}  // namespace game
