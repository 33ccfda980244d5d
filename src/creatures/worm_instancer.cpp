/*
 * Throws copies of a template from its own position, one at a time. A caller picks a delay by
 * index through emit_array, which runs the second emit as a routine, and both emits use throw_one.
 * The awake step must have run, since throw_one returns null without m_tr.
 */
#include "creatures/worm_instancer.h"

#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "things/thing.h"

namespace game {

namespace {
engine::component_registrar<worm_instancer> s_reg{"worm_instancer", 0, [](engine::fields<worm_instancer>& f) {
    f.field("m_template", &worm_instancer::m_template);
}};
}  // namespace

void worm_instancer::awake() { m_tr = &get_transform(); }

engine::game_object* worm_instancer::throw_one(float _force) {
    if (!m_template || !m_tr) return nullptr;
    engine::game_object* go = engine::instantiate(*m_template, m_tr->position(), engine::random::rotation_uniform());
    if (!go) return nullptr;
    thing* t = go->get_component<thing>();
    // Adding a unit vector to up keeps the throw from pointing below the instancer's own
    // horizontal; if the two cancel, the direction is zero.
    if (t) t->start_pluck(normalise_or_zero(m_tr->up() + engine::random::on_unit_sphere()), 1.0f, _force);
    return go;
}

engine::routine worm_instancer::emit(int _max) {
    for (int i = 0; i < _max; ++i) {
        throw_one(engine::random::range(2.0f, 4.0f));
        co_await engine::wait_seconds(c_delay);
    }
}

engine::routine worm_instancer::emit(int _max, float _delay) {
    // Waits before the first throw too: three at 0.5 seconds leave at 0.5, 1.0 and 1.5.
    co_await engine::wait_seconds(_delay);
    for (int i = 0; i < _max; ++i) {
        throw_one(8.0f);
        co_await engine::wait_seconds(_delay);
    }
}

void worm_instancer::emit_array(int _index, int _max) {
    if (_index < 0 || _index >= int(c_delays.size())) {
        engine::log("worm_instancer: no delay " + std::to_string(_index));
        return;
    }
    start_routine(emit(_max, c_delays[size_t(_index)]));
}

}  // namespace game
