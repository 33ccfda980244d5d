/*
 * Gives each animation player in the sack its own pace, rolls the sack's hit points and starts its
 * squirm sound. The awake step has to come first, because start walks the list of players it
 * collects. The larvae hold no state and just set their speed again on enabling.
 */
#include "creatures/egg_sack.h"

#include "creatures/creature_anim.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/audio_clip.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<egg_sack> s_reg{"egg_sack", 0, [](engine::fields<egg_sack>& f) {
    f.field("m_squirm_clips", &egg_sack::m_squirm_clips);
    f.field("m_squirm_audio", &egg_sack::m_squirm_audio);
}};
engine::component_registrar<egg_larvae> s_larvae_reg{"egg_larvae", 0};
}  // namespace

void egg_sack::awake() {
    cuttable::awake();
    m_anims = object().get_components_in_children<engine::animation>(true);
}

void egg_sack::start() {
    thing::start();
    // Overwrites whatever m_hp held, so a value set before start does not last.
    m_hp = engine::random::range(1.0f, 3.0f);
    // One pace per player: the sack throbs evenly.
    for (engine::animation* a : m_anims) creature_anim::set_every_state_speed(a, engine::random::range(0.9f, 1.6f));
    creature_anim::start_squirm(m_squirm_audio, m_squirm_clips, 0.2f);
}

void egg_larvae::on_enable() {
    grabbable::on_enable();
    creature_anim::set_every_state_speed(object().get_component<engine::animation>(), 0.9f, 1.75f);
}

}  // namespace game
