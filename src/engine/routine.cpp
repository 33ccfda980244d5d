#include "engine/routine.h"

#include "engine/runtime.h"
#include "engine/runtime_impl.h"

namespace engine {

routine& routine::operator=(routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
}

routine::~routine() {
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> routine::promise_type::final_awaiter::await_suspend(handle_type h) noexcept {
    promise_type& p = h.promise();
    p.m_done = true;
    if (p.m_continuation) {
        // Hand control back to the parent; it is now the innermost routine again.
        if (p.m_root) p.m_root->m_child = (p.m_parent == p.m_root) ? nullptr : p.m_parent;
        return p.m_continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> routine::awaiter::suspend_parent(handle_type child, promise_type* parent,
                                                         std::coroutine_handle<> parent_handle) noexcept {
    promise_type& c = child.promise();
    c.m_continuation = parent_handle;
    promise_type* root = parent->m_root ? parent->m_root : parent;
    c.m_root = root;
    c.m_parent = parent;
    root->m_child = &c;
    return child;
}

routine::promise_type* innermost(routine::promise_type* root) {
    return root->m_child ? root->m_child : root;
}

static runtime::impl& rt() { return runtime::get().internals(); }

void wait_seconds::await_suspend(std::coroutine_handle<routine::promise_type> h) noexcept {
    auto& p = h.promise();
    p.m_wake_time = rt().time + double(m_seconds);
    p.m_wait_frame = false;
    // Awaited during a frame: resume on a later frame; between frames: on the coming one.
    p.m_frame_issued = rt().frame_count + (rt().in_frame ? 1 : 0);
}

void next_frame::await_suspend(std::coroutine_handle<routine::promise_type> h) noexcept {
    auto& p = h.promise();
    p.m_wake_time = -1.0;
    p.m_wait_frame = true;
    // Awaited during a frame: resume on a later frame; between frames: on the coming one.
    p.m_frame_issued = rt().frame_count + (rt().in_frame ? 1 : 0);
}

bool routine_handle::running() const {
    runtime* r = runtime::current();
    if (!r || m_id == 0) return false;
    for (const auto& e : r->internals().routines)
        if (e.id == m_id && e.handle) return !e.handle.done();
    return false;
}

}  // namespace engine

namespace engine {

void runtime::impl::resume_routines() {
    // Routines started during this walk wait for the next frame.
    const size_t n = routines.size();
    for (size_t i = 0; i < n && i < routines.size(); ++i) {
        routine_entry e = routines[i];
        if (!e.owner || !e.handle || e.handle.done()) continue;
        routine::promise_type* leaf = innermost(&e.handle.promise());
        bool ready = frame_count >= leaf->m_frame_issued;
        if (ready && !leaf->m_wait_frame && leaf->m_wake_time >= 0.0) ready = time + 1e-6 >= leaf->m_wake_time;
        if (!ready) continue;
        routine::handle_type::from_promise(*leaf).resume();
    }
    // Free finished and stopped routines.
    for (auto it = routines.begin(); it != routines.end();) {
        if (!it->owner || !it->handle || it->handle.done()) {
            if (it->handle) it->handle.destroy();
            it = routines.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
