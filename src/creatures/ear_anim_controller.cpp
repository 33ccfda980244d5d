/*
 * Plays an ear's idle clip after a random wait, so that ears started together drift apart, then
 * slows its animation states by random amounts.
 */
#include "creatures/ear_anim_controller.h"

#include "core/help_lib_clips.h"
#include "creatures/creature_anim.h"
#include "engine/animation.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<ear_anim_controller> s_reg{"ear_anim_controller", 0};
}  // namespace

void ear_anim_controller::awake() { m_anim = object().get_component<engine::animation>(); }

void ear_anim_controller::start() { start_routine(play_start()); }

engine::routine ear_anim_controller::play_start() {
    if (!m_anim) co_return;
    const std::string& idle = help_lib::s_ear_clips[0];
    // With a clip of 2 seconds, play comes 0 to 2 seconds after the start; the clip itself is not
    // sought into.
    co_await engine::wait_seconds(engine::random::range(0.0f, m_anim->clip_length(idle)));
    m_anim->play(idle);
    creature_anim::set_every_state_speed(m_anim, 0.45f, 1.0f);
}

}  // namespace game
