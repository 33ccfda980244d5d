/*
 * Gives a wall-bound thing its random hit points by kind and, each physics step, moves it before
 * calling the subclass hook.
 */
#include "things/cuttable.h"

#include "engine/random.h"
#include "engine/registry.h"

namespace game {

namespace {
engine::component_registrar<cuttable> s_reg{"cuttable", 0};
}  // namespace

void cuttable::awake() {
    thing::awake();
    m_hp = m_thing_type == thing_type::eye ? engine::random::range(1.0f, 1.5f) : engine::random::range(1.0f, 2.75f);
}

void cuttable::fixed_update() {
    move_with_colon();
    on_fixed_update();
}

}  // namespace game
