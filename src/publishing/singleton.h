#pragma once
// The publishing layer's two singletons, apart from the game's generic_singleton:
//
// - Singleton<T>: a plain object (not a component) made on first use of Instance() and kept in
//   the static `instance` for the rest of the process. The event bus, the advert facade and the
//   asset cache are of this kind; they outlive every scene.
// - ComponentSingleton<T>: a component of which one lives at a time. A newcomer that finds a
//   live instance destroys its own scene object; the instance clears `instance` when it is
//   destroyed (and only then: a newcomer's destruction leaves it alone).
#include <memory>

#include "engine/component.h"
#include "engine/run_scoped.h"
#include "engine/scene.h"

namespace publishing {

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!instance) instance = std::make_unique<T>();
        return *instance;
    }

protected:
    Singleton() = default;
    inline static std::unique_ptr<T> instance;
};

template <class T>
class ComponentSingleton : public engine::component {
public:
    // The live instance, or null.
    static T* Instance() { return instance; }

    void awake() override {
        (void)&s_run_reset;
        if (instance && instance != this) {
            m_is_duplicate = true;
            engine::destroy(&object());
            return;
        }
        instance = static_cast<T*>(this);
    }
    void on_destroy() override {
        if (instance == this) instance = nullptr;
    }
    ~ComponentSingleton() override {
        // A runtime torn down without on_destroy must not leave the static dangling.
        if (instance == this) instance = nullptr;
    }

    // This one found another alive and is on its way out.
    bool is_duplicate() const { return m_is_duplicate; }

protected:
    ComponentSingleton() = default;
    inline static T* instance = nullptr;

private:
    bool m_is_duplicate = false;
    inline static const engine::run_scoped s_run_reset{[] { instance = nullptr; }};
};

}  // namespace publishing
