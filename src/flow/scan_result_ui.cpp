/*
 * Runs the scan result card from its opening to the player's dismissal. Enabling the object starts
 * the wait, update fills the delay image and then swaps it for the prompt, and only after that
 * does it listen for the player. Dismissal sets the level controller back to play and hides the
 * model's controller and the card. display_text must be given the kind, since the polyp hint at
 * the end depends on it.
 */
#include "flow/scan_result_ui.h"

#include "audio/sound_clips.h"
#include "core/help_lib_display.h"
#include "core/help_lib_input.h"
#include "core/help_lib_lookup.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "flow/level_controller.h"
#include "flow/scan_result_controller.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"
#include "core/thing_type.h"
#include "guidance/hint_manager.h"

namespace game {

namespace {
engine::component_registrar<scan_result_ui> s_reg{"scan_result_ui", 0};
}

void scan_result_ui::awake() {
    generic_singleton::awake();
    const engine::transform* tr = &get_transform();
    m_text = help_lib::find_component<engine::text_label>(tr, "text");
    m_continue = help_lib::find_component<engine::text_label>(tr, "continue");
    m_delay = help_lib::find_component<engine::image>(tr, "delay");
    m_audio = object().get_component<engine::audio_source>();
    if (m_audio) {
        m_audio->set_play_on_awake(false);
        m_audio->set_loop(false);
    }
}

void scan_result_ui::start() {
    if (m_audio)
        if (sound_clips* clips = help_lib::get_sound()) m_audio->set_clip(clips->m_scan_result_beep);
    // The canvas is switched on while the object itself goes inactive, so activating the object is
    // enough to show the card.
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

// Resets everything the last showing changed: the clock, the prompt and the fill.
void scan_result_ui::on_enable() {
    m_start_time = engine::clock::time();
    if (m_continue) m_continue->set_enabled(false);
    if (m_delay) {
        m_delay->set_enabled(true);
        m_delay->set_fill_amount(0.0f);
    }
}

void scan_result_ui::update() {
    // 0.3 s into the wait of 0.75 s the fill stands at 0.4.
    const float t = engine::math::clamp01((engine::clock::time() - m_start_time) / c_delay);
    if (m_delay) m_delay->set_fill_amount(t);
    // Input is not looked at before the wait is over, so a press during it does not dismiss the
    // card.
    if (!engine::math::approximately(t, 1.0f)) return;
    // The prompt's own enabled flag makes this swap happen once per showing.
    if (m_continue && !m_continue->enabled()) {
        if (m_delay) m_delay->set_enabled(false);
        m_continue->set_enabled(true);
    }
    if (!help_lib::player_requests_continue()) return;
    if (level_controller* lc = help_lib::get_level_controller()) lc->m_game_state = level_controller::c_play_state;
    if (scan_result_controller* results = help_lib::get_scan_result_controller()) results->object().set_active(false);
    object().set_active(false);
    if (hint_manager* hints = help_lib::get_hint_manager(); hints && m_kind == int32_t(thing_type::polyp)) hints->show_ui(1);
}

void scan_result_ui::display_text(int32_t _kind) {
    // Stored before the strings are looked up, so the hint still follows the kind when there are
    // no strings.
    m_kind = _kind;
    language_strings* ls = help_lib::get_language_strings();
    if (!ls) return;
    const language_type lang = help_lib::get_current_language();
    // The kind is used directly as an index, so it must be one that has a verdict text.
    if (m_text) m_text->set_text(ls->m_scan_results[lang][_kind]);
    if (m_continue) m_continue->set_text(ls->m_pause_menu[lang][0]);
}

void scan_result_ui::play_sound() {
    if (!m_audio) return;
    // The option is read at each call, so a changed sound volume counts from the next beep; a
    // volume of 0.5 plays at 0.15.
    m_audio->set_volume(help_lib::get_sound_volume() * c_beep_volume);
    m_audio->play();
}

}  // namespace game
