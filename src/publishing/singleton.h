#pragma once
// The publishing layer's plain singletons: an object (not a component) made on first use of
// Instance() and kept for the rest of the process. The event bus and the advert facade are of
// this kind; they outlive every scene.
#include <memory>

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

}  // namespace publishing
