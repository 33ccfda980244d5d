// Trigger enter and exit bookkeeping (see physics_triggers.h); no backend here.
#include "engine/physics_triggers.h"

#include <algorithm>
#include <vector>

#include "engine/physics.h"
#include "engine/scene.h"

namespace engine::physics_detail {

void trigger_overlaps::update(std::set<pair> _now, const lookup& _find) {
    std::vector<std::pair<pair, bool>> events;
    for (const auto& p : _now)
        if (!m_overlaps.count(p)) events.push_back({p, true});
    for (const auto& p : m_overlaps)
        if (!_now.count(p)) events.push_back({p, false});
    m_overlaps = std::move(_now);
    // Exits first, so that a collider moving from one trigger into another leaves before it
    // enters.
    std::stable_partition(events.begin(), events.end(), [](const auto& e) { return !e.second; });
    for (const auto& [p, enter] : events) deliver(p, enter, _find);
}

void trigger_overlaps::drop(uint64_t _id) {
    for (auto it = m_overlaps.begin(); it != m_overlaps.end();)
        it = (it->first == _id || it->second == _id) ? m_overlaps.erase(it) : std::next(it);
}

void trigger_overlaps::deliver(const pair& _p, bool _enter, const lookup& _find) {
    // A callback earlier in this batch may have removed either side: that ends the overlap
    // without an event.
    collider* trigger = _find(_p.first);
    collider* other = _find(_p.second);
    if (!trigger || !other) return;
    if (_enter && !m_overlaps.count(_p)) return;
    auto send = [_enter](collider& side, collider& arg) {
        std::vector<game_object*> targets{&side.object()};
        if (rigidbody* rb = side.attached_rigidbody(); rb && &rb->object() != &side.object())
            targets.push_back(&rb->object());
        for (game_object* o : targets) {
            std::vector<component*> comps;
            for (const auto& c : o->components()) comps.push_back(c.get());
            for (component* c : comps) {
                if (!c->is_active_and_enabled()) continue;
                if (_enter) c->on_trigger_enter(arg);
                else c->on_trigger_exit(arg);
            }
        }
    };
    send(*trigger, *other);
    // The first side's callbacks may have removed the other.
    if (_find(_p.first) && _find(_p.second)) send(*other, *trigger);
}

}  // namespace engine::physics_detail
