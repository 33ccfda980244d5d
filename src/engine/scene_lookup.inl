// Template bodies of the global lookups declared in scene.h.
#pragma once
#include "engine/runtime.h"

namespace engine {

template <class T>
std::vector<T*> find_objects_of_type() {
    std::vector<T*> out;
    runtime::get().for_each_active_object([&](game_object& o) {
        for (T* t : o.get_components<T>()) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* find_object_of_type() {
    T* found = nullptr;
    runtime::get().for_each_active_object([&](game_object& o) {
        found = o.get_component<T>();
        return found == nullptr;
    });
    return found;
}

}  // namespace engine
