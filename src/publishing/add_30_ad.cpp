#include "publishing/add_30_ad.h"

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "flow/level_controller.h"
#include "publishing/open_ad.h"

namespace publishing {

static engine::component_registrar<Add30AD> s_add_30_ad_reg{
    "Add30AD", 0, [](engine::fields<Add30AD>& f) {
        f.field("addAD", &Add30AD::addAD);
        f.field("open", &Add30AD::open);
        f.field("eyeProtection", &Add30AD::eyeProtection);
        f.field("showTime", &Add30AD::showTime);
    }};

namespace in = engine::input;

void Add30AD::start() {
    // The overlay is built shown so that it can be found; it waits hidden.
    if (eyeProtection) eyeProtection->set_active(false);
    if (engine::prefs::has_key(c_advert_interval_key)) showTime = float(advert_interval());
}

void Add30AD::update() {
    // Only play counts: outside a stage (no controller) every frame does.
    const game::level_controller* lc = game::help_lib::get_level_controller();
    const bool playing = !lc || lc->m_game_state == game::level_controller::c_play_state;
    if (playing && adverts_enabled() && showTime > 0.0f) {
        addAD += engine::clock::delta_time();
        if (showTime < addAD) {
            if (eyeProtection) eyeProtection->set_active(true);
            OpenAD::Instance().YSAD("Show30s", false);
            addAD = 0.0f;
        }
    }
    // The overlay covers the game: while it shows, presses are its own (and the clinic's card's
    // above it), so the hold that clears it fires no tool.
    const bool resting = eyeProtection && eyeProtection->active_self();
    if (!resting || m_clearing) {
        m_clearing = m_clearing && resting;
        in::release_capture(this);
        return;
    }
    in::capture(this);
    // Held from before it showed, or pressed since (and so taken). A player with only keys or a
    // gamepad clears it with any key or face button as well.
    bool held = in::claimed_held() || in::claimed_press() ||
                (in::mouse_present() && in::mouse_held(in::mouse_button::left)) ||
                (in::touch_present() && in::touch_count() > 0);
    if (in::keyboard_present())
        for (int k = 0; k < int(in::key::count) && !held; ++k) held = in::key_held(in::key(k));
    if (in::gamepad_present())
        for (in::gamepad_button b : {in::gamepad_button::south, in::gamepad_button::east})
            held = held || in::gamepad_held(b);
    if (!held) return;
    // Let go at once: the press that clears it stays taken until it is let go, and the game has
    // the presses after it while the overlay fades.
    m_clearing = true;
    in::release_capture(this);
    start_routine(hide_eye_protection_later());
}

void Add30AD::on_disable() { in::release_capture(this); }

void Add30AD::on_destroy() { in::release_capture(this); }

engine::routine Add30AD::hide_eye_protection_later() {
    co_await engine::wait_seconds(0.5f);
    if (eyeProtection) eyeProtection->set_active(false);
}

}  // namespace publishing
