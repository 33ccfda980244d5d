#pragma once
// Base of every scene manager: the live instance of T registers itself as s_instance when it is
// created and clears it when it is destroyed.
//
// The registry is deliberately simple: a second instance of the same T replaces the first as
// s_instance (the first keeps running), and destroying either instance clears the pointer, even
// when the one destroyed is the older, replaced one. get() returns s_instance as it is, possibly
// null. A subclass that overrides awake() or on_destroy() calls the base version first.
//
//   class level_controller : public generic_singleton<level_controller> {
//       void awake() override { generic_singleton::awake(); ... }
//   };
#include "engine/component.h"
#include "engine/run_scoped.h"

namespace game {

template <class T>
class generic_singleton : public engine::component {
public:
    // The live instance, or null. T may be incomplete where this is only named.
    inline static T* s_instance = nullptr;

    // ---- life cycle
    // Creation: registers this instance, replacing any earlier one.
    void awake() override {
        (void)&s_run_reset;
        s_instance = static_cast<T*>(this);
        s_registered = this;
    }
    // Destruction: clears the registration, whichever instance is destroyed.
    void on_destroy() override {
        s_instance = nullptr;
        s_registered = nullptr;
    }

    static T* get() { return s_instance; }

    ~generic_singleton() override {
        // A runtime torn down without delivering on_destroy (tests, shutdown) must not leave a
        // dangling pointer behind in a static that outlives it.
        if (s_registered == this) {
            s_instance = nullptr;
            s_registered = nullptr;
        }
    }

protected:
    generic_singleton() = default;

private:
    // The base of s_instance, kept so the destructor can compare without casting a half
    // destroyed object.
    inline static const generic_singleton* s_registered = nullptr;
    // Each run starts with no instance (named in awake() so that every T registers it).
    inline static const engine::run_scoped s_run_reset{[] { s_instance = nullptr, s_registered = nullptr; }};
};

}  // namespace game
