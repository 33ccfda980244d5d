#pragma once
// Resources by path without extension ("language/days_language_data", "sounds/servo_motor").
// Two sources: files under the resources folder, and generators registered by code (models,
// sounds, textures and sprites are made procedurally). Loaded resources are cached by path.
// A path that would leave the resources folder ("..", absolute, backslashes) is refused.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine::resources {

// The resources folder. Found at start-up beside the executable ("resources/" next to it, or
// "../share/peristalsis/resources" after install); tests may point it elsewhere.
void set_root(const std::filesystem::path& root);
const std::filesystem::path& root();
// Looks for the folder from the executable's location and the working directory; false if none.
bool locate_root(const std::filesystem::path& executable_path);

// True when `path` is a relative resource path that stays inside the resources folder.
bool is_safe_path(std::string_view path);

// Text of resources/<path>.json, <path>.txt or <path> itself; nullopt when missing or unsafe.
std::optional<std::string> load_text(std::string_view path);
// Every resource path (without extension) of files under resources/<folder>/, sorted.
std::vector<std::string> list_files(std::string_view folder);

// ---- procedural resources --------------------------------------------------------------
using any_generator = std::function<std::shared_ptr<void>()>;
// Where a generator may run: only on the thread that loads resources, or on any (see prefetch).
enum class made_on { loading_thread, any_thread };
void register_any(std::type_index type, std::string path, any_generator gen, made_on where = made_on::loading_thread);
std::shared_ptr<void> load_any(std::type_index type, std::string_view path);
std::vector<std::string> list_generated(std::type_index type, std::string_view prefix);
// File loaders make typed resources from files under the resources folder (templates, scenes,
// materials) when no generator is registered for the path.
using any_file_loader = std::function<std::shared_ptr<void>(std::string_view path)>;
void register_file_loader_any(std::type_index type, any_file_loader loader);
template <class T>
void register_file_loader(std::function<std::shared_ptr<T>(std::string_view)> loader) {
    register_file_loader_any(std::type_index(typeid(T)),
                             [l = std::move(loader)](std::string_view p) -> std::shared_ptr<void> { return l(p); });
}
// A private copy of a loaded resource (a component's own copy of a mesh or material it edits)
// is written in dumps under the original's path, so the dump loads back the original and the
// component copies it again.
void note_copy(const std::shared_ptr<const void>& _copy, const void* _original);
// Drops cached resources (generators stay registered) and whatever is still being made ahead
// of need. Tests use it between cases.
void clear_cache();

// ---- made ahead of need, on worker threads
// Sound generators take tens of milliseconds each, a stage's music most of a load. A generator
// registered as `made_on::any_thread` is pure (it reads only its own code and data, touches no
// shared state and loads no other resource), so it may run on a worker thread before anyone
// asks: a scene load starts every such resource its objects and templates name, and the load
// itself takes each result when it reaches it. The result is the one the generator makes on
// the loading thread.
// Starts making `path` on a worker, unless it is cached, already being made or has no
// any-thread generator (those are left to their first load). Called from the thread that loads
// resources (the game's).
void prefetch_any(std::type_index type, std::string_view path);
template <class T>
void prefetch(std::string_view path) {
    prefetch_any(std::type_index(typeid(T)), path);
}
// prefetch() for every type with an any-thread generator at `path` (a scene's field holding a
// resource path names no type).
void prefetch_generated(std::string_view path);
// True from the prefetch that queued `path` for a worker until a load takes it (or the cache is
// cleared): what a load of it now would take rather than make. Tests use it to see what a
// scene started without waiting on the workers.
bool made_ahead_any(std::type_index type, std::string_view path);
template <class T>
bool made_ahead(std::string_view path) {
    return made_ahead_any(std::type_index(typeid(T)), path);
}

// Registers a generator for resource `path` of type T; it runs lazily on first load, or ahead of
// it on a worker when it is registered as made on any thread.
template <class T>
void register_generator(std::string path, std::function<std::shared_ptr<T>()> gen,
                        made_on where = made_on::loading_thread) {
    register_any(
        std::type_index(typeid(T)), std::move(path), [g = std::move(gen)]() -> std::shared_ptr<void> { return g(); },
        where);
}

// The resource of type T at `path`, made on first use and cached; null when nothing makes it.
// One being made ahead of need is waited for; one queued but not begun is made right here.
template <class T>
std::shared_ptr<T> load(std::string_view path) {
    return std::static_pointer_cast<T>(load_any(std::type_index(typeid(T)), path));
}

// Paths of every registered generator of type T whose path starts with `prefix`, sorted.
template <class T>
std::vector<std::string> list(std::string_view prefix = {}) {
    return list_generated(std::type_index(typeid(T)), prefix);
}

// Runs `fn` once at static-initialisation time; content files use it to register generators:
//   static engine::resources::registrar reg([] { register_generator<mesh>("models/coin", ...); });
struct registrar {
    explicit registrar(void (*fn)());
};

}  // namespace engine::resources
