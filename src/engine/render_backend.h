#pragma once
// What render.cpp (the data side) and a drawing backend share: hooks the backend installs to
// free GPU objects when their owners go away, and the screenshot queue.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class render_texture;
class mesh_renderer;
class texture;
}  // namespace engine

namespace engine::render_backend {

struct hooks {
    std::function<void(render_texture&)> release_render_texture;
    std::function<void(texture&)> release_texture;
    std::function<void(mesh_renderer&)> release_mesh;
    std::function<bool(std::vector<uint8_t>&, int&, int&)> read_frame;
};
// Installed by the backend while it lives; empty functions otherwise.
hooks& current_hooks();
void set_available(bool _available);
// Bumped by each new backend: GPU handles stamped with another generation belong to a context
// that is gone and are forgotten, not freed.
uint32_t generation();
uint32_t next_generation();

// Screenshots asked for and not yet written; the backend takes them after drawing a frame.
std::vector<std::string> take_screenshot_requests();
void screenshot_written();

// Filled by the backend while it draws a frame.
struct frame_counters {
    int cameras = 0;
    int draw_calls = 0;
    int64_t triangles = 0;
    int post_passes = 0;
};
frame_counters& counters();

}  // namespace engine::render_backend
