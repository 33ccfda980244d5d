#pragma once
// The window and the platform: window size and full screen, vertical sync, the frame-rate cap,
// the display's modes, quitting, and the devices (keyboard, mouse, game controllers, the first
// touch) fed into engine/input.h.
//
// Three modes:
//   windowed  an SDL window with an OpenGL 3.3 core context; events polled every frame
//   offscreen an OpenGL context with no window (SDL_VIDEODRIVER=offscreen), no devices
//   headless  no window and no context; the settings below are kept as plain values
// The platform is an engine system whose begin_frame polls the devices; create it before the
// renderer (which needs its context).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class system;

namespace window {

enum class mode { headless, offscreen, windowed };

struct config {
    mode m_mode = mode::headless;
    int m_width = 1280;
    int m_height = 720;
    bool m_fullscreen = false;  // full screen at the display's resolution
    bool m_resizable = true;
    int m_vsync = 1;            // 0 off, 1 on
    int m_target_frame_rate = -1;  // -1: the platform's default (no cap beyond vsync)
    // Offscreen only: read SDL's devices too (tests plug in virtual controllers). A window
    // always reads them.
    bool m_offscreen_devices = false;
    // The size is fixed for the run (the command line's, or an offscreen run's): later
    // set_resolution calls keep it.
    bool m_size_locked = false;
    std::string m_title = "Peristalsis";
};

struct display_mode {
    int width = 0;
    int height = 0;
    int refresh_rate = 0;  // Hz, 0 when unknown
    bool operator==(const display_mode&) const = default;
};

// What a windowed start says when there is no display to open a window on.
inline constexpr const char* c_no_display_message =
    "no display found; run under a desktop session, or pass --headless (no window) or --offscreen "
    "(render without a window)";

// Creates the platform system for `_cfg`. Windowed or offscreen start-up failures (no video
// driver, no OpenGL 3.3) are reported with a message saying what to install, and return null.
// A windowed start that SDL could only give its offscreen or dummy driver (a DISPLAY naming no
// server) is no display: it fails with c_no_display_message rather than run with no window,
// unless SDL_VIDEODRIVER names that driver.
std::unique_ptr<system> create_platform(const config& _cfg, std::string* _error = nullptr);

mode current_mode();
// True while a GL context exists (offscreen or windowed).
bool has_gl_context();

// ---- size
// The drawable size in pixels (the configured size when headless or offscreen).
int width();
int height();
bool fullscreen();
// Changes the window's size and full-screen state (full screen uses the display's resolution).
// A size locked by the configuration (--windowed, or an offscreen run) stays as it is.
void set_resolution(int _width, int _height, bool _fullscreen);
// True when the configuration fixed the size for the run (--windowed, or an offscreen run):
// width() and height() are then the size asked for, whatever set_resolution is told later.
bool size_locked();

// ---- pacing
// Vertical sync: 0 off, 1 on (values above 1 count as on).
void set_vsync_count(int _count);
int vsync_count();
// Frames per second to cap at; -1 (or 0) is the platform default: no cap beyond vsync.
void set_target_frame_rate(int _fps);
int target_frame_rate();

// ---- display
// The display's full-screen modes in the platform's order (largest first); headless gives a
// fixed list of common modes.
std::vector<display_mode> display_modes();
display_mode current_display_mode();

// ---- pointer capture during play: relative mouse motion, hidden cursor
void set_pointer_captured(bool _captured);
bool pointer_captured();

// Asks the application to quit (the runtime stops at the end of the frame).
void quit();

// ---- the backend's hooks
// The renderer holds the GL context while it lives: the platform closes the window and the
// context only after the last holder lets go, whichever of the two systems goes first.
void retain_context();
void release_context();
// Presents the window's frame (the renderer calls it after drawing).
void swap_buffers();
// Pauses to honour the frame-rate cap (the runtime's wall-clock loop calls it).
void pace_frame();

}  // namespace window
}  // namespace engine
