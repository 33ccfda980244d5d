/*
 * Plays random splat clips in bursts on a fixed set of audio sources. awake builds the sources on
 * a child object, on_enable starts silent with a random countdown, and update runs the countdown
 * and fills the idle sources when it expires. Loudness depends on m_volume_mult, which other code
 * has to raise after enabling, because on_enable puts it back to zero.
 */
#include "flow/colon_ext_blood_splat_soundfx.h"

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "persistence/help_lib_options.h"

namespace game {

static engine::component_registrar<colon_ext_blood_splat_soundfx> s_colon_ext_blood_splat_soundfx_reg{
    "colon_ext_blood_splat_soundfx", 0, [](engine::fields<colon_ext_blood_splat_soundfx>& f) {
        f.field("m_splats", &colon_ext_blood_splat_soundfx::m_splats);
        f.field("m_timer", &colon_ext_blood_splat_soundfx::m_timer);
        f.field("m_volume_mult", &colon_ext_blood_splat_soundfx::m_volume_mult);
    }};

void colon_ext_blood_splat_soundfx::awake() {
    // The sources sit on a child made here each time the scene loads: dumps leave it out.
    engine::game_object* voices = engine::game_object::create_child("splat_voices", object());
    voices->set_saved(false);
    for (auto*& src : m_audio_src) {
        src = voices->add_component<engine::audio_source>();
        src->set_play_on_awake(false);
        src->stop();
    }
}

void colon_ext_blood_splat_soundfx::on_enable() {
    m_volume_mult = 0.0f;
    m_timer = engine::random::range(0.3f, 1.5f);
}

void colon_ext_blood_splat_soundfx::on_disable() {
    for (auto* src : m_audio_src)
        if (src) src->stop();
}

void colon_ext_blood_splat_soundfx::update() {
    m_timer -= engine::clock::delta_time();
    if (m_timer > 0.0f) return;
    for (auto* src : m_audio_src) {
        // A source that is still playing keeps its clip, so a burst may start fewer than six. The
        // empty check also keeps the random index below from being drawn out of an empty list.
        if (!src || src->is_playing() || m_splats.empty()) continue;
        src->set_clip(m_splats[size_t(engine::random::range(0, int(m_splats.size())))]);
        src->set_pitch(engine::random::range(0.3f, 0.6f));
        // A draw of 0.1 with a multiplier of 0.5 and a sound volume of 1 gives 0.05.
        src->set_volume(engine::random::range(0.0125f, 0.15f) * m_volume_mult * help_lib::get_sound_volume());
        src->play();
    }
    // Drawn again even when no source was free, so the next attempt waits for a full interval
    // instead of retrying every frame.
    m_timer = engine::random::range(0.3f, 1.5f);
}

}  // namespace game
