/*
 * Accumulates physics time at quarter speed, folds it into a value running between 0 and 1, eases
 * that and writes it as a uniform scale.
 */
#include "menus/main_menu_logo_anim.h"

#include "engine/clock.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

static engine::component_registrar<main_menu_logo_anim> s_main_menu_logo_anim_reg{
    "main_menu_logo_anim", 0,
    [](engine::fields<main_menu_logo_anim>& f) { f.field("m_time", &main_menu_logo_anim::m_time); }};

void main_menu_logo_anim::start() { m_time = 0.0f; }

void main_menu_logo_anim::fixed_update() {
    // A full swing takes 2 units of m_time, hence 8 s. After 2 s: p 0.5, s 0.5, scale 1.0.
    m_time += engine::clock::fixed_delta_time() * 0.25f;
    const float p = engine::math::ping_pong(m_time, 1.0f);
    const float s = p * p * (3.0f - 2.0f * p);
    const float scale = 0.97f + (1.03f - 0.97f) * s;
    object().get_transform().set_local_scale(engine::vec3(scale));
}

}  // namespace game
