/*
 * Connects a component to the current runtime: changes of the enabled flag are reported to it, and
 * routines are entered in its list, where they are later stopped by id or by owner. Without a
 * runtime, set_enabled only stores the flag and start_routine refuses.
 */
#include "engine/component.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/runtime_impl.h"
#include "engine/scene.h"

namespace engine {

component::~component() = default;

transform& component::get_transform() const { return m_object->get_transform(); }

const std::string& component::type_name() const {
    static const std::string unknown = "(unregistered)";
    return m_type ? m_type->name : unknown;
}

bool component::is_active_and_enabled() const {
    return m_enabled && !m_destroy_pending && m_object && m_object->active_in_hierarchy();
}

void component::set_enabled(bool e) {
    if (m_enabled == e) return;
    m_enabled = e;
    if (runtime* r = runtime::current()) r->component_enabled_changed(*this);
}

routine_handle component::start_routine(routine r) {
    routine_handle h;
    if (!r.valid()) return h;
    runtime* rtp = runtime::current();
    if (!rtp || !m_object || !m_object->active_in_hierarchy() || m_destroy_pending) {
        log_error("routine not started: its object \"" + (m_object ? m_object->name() : std::string()) +
                  "\" is inactive");
        return h;
    }
    auto& rt = rtp->internals();
    routine_entry e;
    e.id = ++rt.routine_ids;
    e.owner = this;
    e.handle = r.release();
    h.m_id = e.id;
    auto handle = e.handle;
    // The entry is listed before the first resume, so code run by that resume already finds it
    // there.
    rt.routines.push_back(e);
    // Runs at once up to its first suspension.
    handle.resume();
    return h;
}

// Detaches the entry by clearing its owner instead of erasing it, which would shift the list. The
// caller's handle is zeroed, so a second call with it returns early.
void component::stop_routine(routine_handle& h) {
    runtime* r = runtime::current();
    if (!r || h.m_id == 0) return;
    for (auto& e : r->internals().routines)
        if (e.id == h.m_id && e.handle) {
            // The scheduler frees the frame; a routine may stop itself while running.
            e.owner = nullptr;
        }
    h.m_id = 0;
}

void component::stop_all_routines() {
    if (runtime* r = runtime::current()) r->internals().stop_routines_of(this);
}

}  // namespace engine
