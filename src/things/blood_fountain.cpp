/*
 * Gives a thing random hit points and a varied loop sound on creation, sets the volume at start,
 * and moves it with the wall each physics step.
 */
#include "things/blood_fountain.h"

#include "engine/audio.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<blood_fountain> s_reg{"blood_fountain", 0};
}  // namespace

void blood_fountain::awake() {
    thing::awake();
    m_hp = engine::random::range(0.75f, 2.0f);
    m_audio = object().get_component<engine::audio_source>();
    if (!m_audio) return;
    // Without a clip the length is 0, so the random start point is also 0.
    const float length = m_audio->clip() ? m_audio->clip()->length() : 0.0f;
    m_audio->set_time(engine::random::range(0.0f, length));
    m_audio->set_pitch(engine::random::range(0.85f, 1.15f));
    m_audio->set_max_distance(engine::random::range(9.0f, 13.0f));
}

void blood_fountain::start() {
    thing::start();
    if (m_audio) m_audio->set_volume(0.5f);
}

void blood_fountain::fixed_update() { move_with_colon(); }

}  // namespace game
