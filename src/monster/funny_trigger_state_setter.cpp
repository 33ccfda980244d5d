/*
 * Writes the step chosen in the scene straight into the monster's m_state, without the sounds or
 * clips that accompany the script's own changes.
 */
#include "monster/funny_trigger_state_setter.h"

#include "engine/registry.h"
#include "monster/funny_base.h"

namespace game {

namespace {
engine::component_registrar<funny_trigger_state_setter> s_reg{
    "funny_trigger_state_setter", 0,
    [](engine::fields<funny_trigger_state_setter>& f) { f.field("m_value", &funny_trigger_state_setter::m_value); }};
}  // namespace

void funny_trigger_state_setter::on_trigger_enter() {
    if (m_funny) m_funny->m_state = m_value;
}

}  // namespace game
