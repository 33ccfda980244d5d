#pragma once
// Resumable routines as C++20 coroutines.
//
//   engine::routine blink(float _period) {
//       for (;;) { toggle(); co_await engine::wait_seconds(_period); }
//   }
//   start_routine(blink(0.5f));          // from a component
//
// A routine starts suspended; the engine runs it to its first suspension when started and then
// resumes it once per frame after update(). A routine may await another routine; the caller
// resumes when it finishes. Pass data as parameters by value (a lambda coroutine's captures die
// with the lambda).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

class routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct promise_type {
        // What this routine is suspended on.
        double m_wake_time = -1.0;     // wait_seconds: game time to resume at
        bool m_wait_frame = false;     // next_frame: resume on the next frame
        uint64_t m_frame_issued = 0;   // earliest frame on which it may resume
        std::coroutine_handle<> m_continuation;  // the parent awaiting this one
        promise_type* m_child = nullptr;         // on the root: innermost awaited sub-routine
        promise_type* m_parent = nullptr;        // on a sub-routine: the routine awaiting it
        promise_type* m_root = nullptr;          // the top routine (set by the scheduler)
        bool m_done = false;

        routine get_return_object() { return routine{handle_type::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct final_awaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(handle_type h) noexcept;
            void await_resume() noexcept {}
        };
        final_awaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    routine() = default;
    explicit routine(handle_type h) : m_handle(h) {}
    routine(routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    routine& operator=(routine&& o) noexcept;
    routine(const routine&) = delete;
    routine& operator=(const routine&) = delete;
    ~routine();

    bool valid() const { return bool(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    handle_type release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine from another routine runs it as a sub-routine.
    struct awaiter {
        handle_type m_child;
        bool await_ready() const noexcept { return !m_child || m_child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            return suspend_parent(m_child, &parent.promise(), parent);
        }
        void await_resume() noexcept {}
        static std::coroutine_handle<> suspend_parent(handle_type child, promise_type* parent,
                                                      std::coroutine_handle<> parent_handle) noexcept;
    };
    awaiter operator co_await() && noexcept { return awaiter{m_handle}; }

private:
    handle_type m_handle;
};

// Suspends until `seconds` of game time have passed (resumed on the first frame at or after it).
struct wait_seconds {
    float m_seconds = 0.0f;
    explicit wait_seconds(float seconds) : m_seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

// Suspends until the next frame.
struct next_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

// A started routine. Stopping through it is safe after the routine has finished.
class routine_handle {
public:
    routine_handle() = default;
    bool running() const;
    uint64_t id() const { return m_id; }

private:
    friend class component;
    friend class runtime;
    uint64_t m_id = 0;
};

}  // namespace engine
