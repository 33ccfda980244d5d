#pragma once
// help_lib's component lookups (null, or empty, when nothing matches) and the audio
// conveniences: the game's names for the engine's scene queries.
#include <string_view>
#include <vector>

#include "engine/scene.h"

namespace game::help_lib {

// The first active T in the loaded scenes.
template <class T>
T* find_object() {
    return engine::find_object_of_type<T>();
}
// Every active T; the flag documents the caller's expectation and changes nothing.
template <class T>
std::vector<T*> find_objects(bool _can_be_null_or_empty = false) {
    return engine::find_objects_of_type<T>();
}
// The T on the same object as `_component`.
template <class T>
T* find_component(const engine::component& _component) {
    return _component.object().template get_component<T>();
}
// The T on `_gameobject`.
template <class T>
T* find_component(const engine::game_object* _gameobject) {
    return _gameobject ? _gameobject->template get_component<T>() : nullptr;
}
// The T on the active object found by name or hierarchy path ("/3d_camera/hit_target").
template <class T>
T* find_component(std::string_view _gameobject_name) {
    return find_component<T>(engine::find_object(_gameobject_name));
}
// The T on the descendant of `_parent` at the relative path `_name` ("parent/bg").
template <class T>
T* find_component(const engine::transform* _parent, std::string_view _name) {
    if (!_parent) return nullptr;
    const engine::transform* child = _parent->find(_name);
    return child ? find_component<T>(&child->object()) : nullptr;
}
// The first T on the object or its descendants, the object itself first.
template <class T>
T* find_component_in_children(const engine::component& _component) {
    return _component.object().template get_component_in_children<T>();
}
// Every T on the object and its descendants, depth first, the object itself first.
template <class T>
std::vector<T*> find_components_in_children(const engine::component& _component) {
    return _component.object().template get_components_in_children<T>();
}
template <class T>
std::vector<T*> find_components_in_children(const engine::game_object& _gameobject) {
    return _gameobject.template get_components_in_children<T>();
}
// The first T on the object or its nearest ancestor.
template <class T>
T* find_component_in_parent(const engine::component& _component) {
    return _component.object().template get_component_in_parent<T>();
}
template <class T>
T* find_component_in_parent(const engine::game_object& _gameobject) {
    return _gameobject.template get_component_in_parent<T>();
}

// ======== audio conveniences (for any source with is_playing/play/stop)
template <class S>
void play_audio_if_not_playing(S& _source) {
    if (!_source.is_playing()) _source.play();
}
template <class S>
void stop_audio_if_playing(S& _source) {
    if (_source.is_playing()) _source.stop();
}

}  // namespace game::help_lib
