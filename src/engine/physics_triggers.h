#pragma once
// Trigger volumes' enter and exit calls: the engine's contract, whatever the backend. After each
// step a backend reports which (trigger, other) collider pairs touch; this keeps the pairs from
// step to step and turns the difference into on_trigger_enter / on_trigger_exit calls.
//
// Rules:
// - exits are delivered before enters, so a collider moving from one volume into the next
//   leaves the first before it enters the second;
// - each side gets the call: the components of the collider's object, and of its rigid body's
//   object when the body sits further up;
// - a callback that removes a collider (or deactivates its object) ends that collider's pairs
//   quietly: no later event of the batch reaches it;
// - a collider that leaves the world or turns between trigger and solid drops its pairs without
//   events (drop()).
#include <cstdint>
#include <functional>
#include <set>
#include <utility>

namespace engine {

class collider;

namespace physics_detail {

class trigger_overlaps {
public:
    // (trigger collider id, other collider id); the ids are the backend's.
    using pair = std::pair<uint64_t, uint64_t>;
    // A live collider by id; null once it has gone.
    using lookup = std::function<collider*(uint64_t)>;

    // The pairs touching now replace the old ones; exits, then enters, are delivered.
    void update(std::set<pair> _now, const lookup& _find);
    // A collider left: its pairs end without events.
    void drop(uint64_t _id);

    bool empty() const { return m_overlaps.empty(); }
    size_t size() const { return m_overlaps.size(); }
    bool contains(const pair& _p) const { return m_overlaps.count(_p) != 0; }

private:
    void deliver(const pair& _p, bool _enter, const lookup& _find);
    std::set<pair> m_overlaps;
};

}  // namespace physics_detail
}  // namespace engine
