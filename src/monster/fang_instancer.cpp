/*
 * Clones the fang prefab at the instancer's own pose after a delay and keeps the clone inactive
 * until show() reveals it and paints blood there.
 */
#include "monster/fang_instancer.h"

#include "colon/colon.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "things/thing.h"

namespace game {

namespace {
engine::component_registrar<fang_instancer> s_reg{"fang_instancer", 0, [](engine::fields<fang_instancer>& f) {
    f.field("m_fang_pf", &fang_instancer::m_fang_pf);
}};
}  // namespace

void fang_instancer::start() { start_routine(prepare()); }

engine::routine fang_instancer::prepare() {
    co_await engine::wait_seconds(s_delay);
    if (!m_fang_pf) co_return;
    const engine::transform& t = get_transform();
    m_clone = engine::instantiate(*m_fang_pf, t.local_position(), t.local_rotation());
    if (!m_clone) co_return;
    m_clone->set_saved(false);
    if (thing* th = m_clone->get_component<thing>()) th->m_start_position = t.local_position();
    m_clone->set_active(false);
}

// Before prepare has made the clone, or if it could not, only the blood is painted; nothing
// reveals the fang later by itself.
void fang_instancer::show() {
    if (m_clone) m_clone->set_active(true);
    if (colon* c = colon::s_instance) c->set_vertex_blood(get_transform().local_position(), 1.0f);
}

}  // namespace game
