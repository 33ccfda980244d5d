/*
 * Runs a scripted scene from data set on the component. On start it hands its own collider to each
 * scallop's enter handler, as if something had touched them, and starts a routine that bursts the
 * listed things after a delay. Independently, each update places the camera at the view due by the
 * game clock.
 */
#include "creatures/creature_showcase.h"

#include "creatures/scallop_trigger.h"
#include "engine/clock.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "things/thing.h"

namespace game {

namespace {
engine::component_registrar<creature_showcase> s_reg{"creature_showcase", 0, [](engine::fields<creature_showcase>& f) {
    f.field("m_scallops", &creature_showcase::m_scallops);
    f.field("m_burst", &creature_showcase::m_burst);
    f.field("m_burst_delay", &creature_showcase::m_burst_delay);
    f.field("m_camera", &creature_showcase::m_camera);
    f.field("m_views", &creature_showcase::m_views);
    f.field("m_view_times", &creature_showcase::m_view_times);
}};
}  // namespace

void creature_showcase::start() {
    // What enters the scallops' volumes: the showcase's own collider stands in for the probe.
    if (engine::collider* probe = object().get_component<engine::collider>())
        for (scallop_trigger* s : m_scallops)
            if (s) s->on_trigger_enter(*probe);
    start_routine(burst_later(m_burst_delay));
}

void creature_showcase::update() {
    if (!m_camera) return;
    const float now = engine::clock::time();
    engine::transform* view = nullptr;
    // The last due entry wins, so times should ascend: with 0, 5 and 10 at time 7, the second view
    // is used. Entries without a partner in the other list are ignored.
    for (size_t i = 0; i < m_views.size() && i < m_view_times.size(); ++i)
        if (m_views[i] && now >= m_view_times[i]) view = m_views[i];
    if (!view) return;
    m_camera->set_position(view->position());
    m_camera->set_rotation(view->rotation());
}

engine::routine creature_showcase::burst_later(float _delay) {
    co_await engine::wait_seconds(_delay);
    // Tested after the wait, so things deactivated during the delay are skipped.
    for (thing* t : m_burst)
        if (t && t->object().active_self()) t->gib_and_explode(t->get_transform().position());
}

}  // namespace game
