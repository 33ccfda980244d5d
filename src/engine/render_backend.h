#pragma once
// What render.cpp (the data side) and a drawing backend share: hooks the backend installs to
// free GPU objects when their owners go away, and the screenshot queue.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::render_backend {

// Textures and mesh renderers carry only an id; the backend maps ids to its GPU objects and
// frees them when the hooks say their owner went away (or when it is itself destroyed).
struct hooks {
    std::function<void(uint64_t)> release_texture;
    std::function<void(uint64_t)> release_mesh;
    std::function<bool(std::vector<uint8_t>&, int&, int&)> read_frame;
};
// Installed by the backend while it lives; empty functions otherwise.
hooks& current_hooks();
void set_available(bool _available);
// A fresh id for a texture or mesh renderer.
uint64_t new_object_id();

// Screenshots asked for and not yet written; the backend takes them after drawing a frame.
std::vector<std::string> take_screenshot_requests();
void screenshot_written();

// Filled by the backend while it draws a frame.
struct frame_counters {
    int cameras = 0;
    int draw_calls = 0;
    int64_t triangles = 0;
    int post_passes = 0;
    int post_passes_on_window = 0;
    int flat_pictures = 0;
    int window_passes_on_cpu = 0;
};
frame_counters& counters();

}  // namespace engine::render_backend
