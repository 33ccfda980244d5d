/*
 * Plays twitch clips one after another without end. The start routine waits up to four seconds,
 * plays the first clip and sets the speeds; after that update cross-fades to another whenever the
 * measured length has passed.
 */
#include "creatures/finger.h"

#include "core/help_lib_clips.h"
#include "creatures/creature_anim.h"
#include "engine/animation.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "engine/registry.h"

namespace game {

namespace {
engine::component_registrar<finger> s_reg{"finger", 0};
}  // namespace

void finger::awake() {
    grabbable::awake();
    m_anim = object().get_component<engine::animation>();
    m_clip_time_max = -1.0f;
}

void finger::start() {
    thing::start();
    start_routine(play_start());
}

engine::routine finger::play_start() {
    co_await engine::wait_seconds(engine::random::range(0.0f, 4.0f));
    if (!m_anim) co_return;
    m_anim->play(get_random_clip());
    creature_anim::set_every_state_speed(m_anim, 0.45f, 1.0f);
}

// Call it only when the clip is about to play, since it also restarts the timing that update
// reads. The same clip may come up twice running.
const std::string& finger::get_random_clip() {
    const std::string& name = help_lib::s_finger_clips[size_t(engine::random::range(0, 3))];
    m_clip_time = engine::clock::time();
    m_clip_time_max = m_anim ? m_anim->clip_length(name) : 0.0f;
    return name;
}

void finger::update() {
    // The -1 set in awake holds this back until play_start has chosen a clip.
    if (m_clip_time_max >= 0.0f && engine::clock::time() - m_clip_time >= m_clip_time_max && m_anim)
        m_anim->cross_fade(get_random_clip(), 0.333f);
}

}  // namespace game
