// How the platform, the renderer and the UI join the application shell: their system factories,
// "--screenshot-at N PATH" and the input-script action "screenshot PATH".
#include <algorithm>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/font.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "engine/ui.h"
#include "engine/window.h"

namespace engine {

namespace {

// Asks for a screenshot at the start of each chosen frame (frames count from 0, as for
// --dump-at), so that the picture is that frame's. A run without --frames in a simulated mode
// ends once the last one is written: nothing else would stop it.
class screenshot_at_system final : public system {
public:
    screenshot_at_system(std::vector<std::pair<int64_t, std::string>> _at, bool _quit_after)
        : m_at(std::move(_at)), m_quit_after(_quit_after) {
        for (const auto& a : m_at) m_last = std::max(m_last, a.first);
    }
    const char* name() const override { return "screenshot_at"; }
    system_slot slot() const override { return system_slot::screenshots; }
    void begin_frame(runtime&) override {
        const int64_t frame = int64_t(clock::frame_count());
        for (const auto& [n, path] : m_at)
            if (n == frame) {
                render::request_screenshot(path);
                ++m_requested;
            }
    }
    ~screenshot_at_system() override {
        // A run that stopped first must not look as if it had written them.
        if (m_requested < m_at.size())
            log_error("render: " + std::to_string(m_at.size() - m_requested) +
                      " screenshot(s) not taken: the run ended before their frame (frames count from 0)");
    }
    void end_frame(runtime& _rt) override {
        if (m_quit_after && int64_t(clock::frame_count()) >= m_last) _rt.request_quit();
    }

private:
    std::vector<std::pair<int64_t, std::string>> m_at;
    bool m_quit_after = false;
    int64_t m_last = 0;
    size_t m_requested = 0;
};

window::config config_from(const app_options& _o) {
    window::config c;
    c.m_mode = _o.headless ? window::mode::headless : _o.offscreen ? window::mode::offscreen : window::mode::windowed;
    const window_request& r = app_window_request();
    if (r.m_given) {
        c.m_vsync = r.m_vsync;
        // Offscreen frames are never shown: only a window's size is taken from the request.
        c.m_fullscreen = r.m_fullscreen && c.m_mode == window::mode::windowed;
        if (!r.m_fullscreen && r.m_width > 0 && r.m_height > 0) {
            c.m_width = r.m_width;
            c.m_height = r.m_height;
        }
    }
    // An offscreen frame is never shown: it keeps the size it opened with, so pictures of a run
    // are the same whatever display the options were saved on.
    c.m_size_locked = c.m_mode == window::mode::offscreen;
    // The command line's size wins, for the whole run.
    if (_o.windowed) {
        c.m_width = _o.windowed->first;
        c.m_height = _o.windowed->second;
        c.m_fullscreen = false;
        c.m_size_locked = true;
    }
    return c;
}

}  // namespace

static resources::registrar s_render_app_reg{[] {
    register_system_factory(system_slot::platform, [](const app_options& o, std::string& fatal) -> std::unique_ptr<system> {
        std::string error;
        auto s = window::create_platform(config_from(o), &error);
        if (!s) fatal = error.empty() ? "the platform failed to start" : error;
        return s;
    });
    register_system_factory(system_slot::ui, [](const app_options&, std::string&) { return ui::create_ui_system(); });
    register_system_factory(system_slot::renderer, [](const app_options& o, std::string& fatal) -> std::unique_ptr<system> {
        if (o.headless) {
            if (!o.screenshot_at.empty()) log_error("render: --screenshot-at needs a renderer; use --offscreen");
            return nullptr;
        }
        auto s = render::create_gl_renderer();
        if (!s) {
            fatal = "render: no OpenGL 3.3 renderer; install the Mesa drivers (libgl1-mesa-dri) or pass --headless";
            return s;
        }
        // Every screen of the game has Chinese text: without the font there is nothing to read.
        std::string font_error;
        if (!font::available(&font_error)) fatal = font_error;
        return s;
    });
    register_system_factory(system_slot::screenshots, [](const app_options& o, std::string&) -> std::unique_ptr<system> {
        if (o.screenshot_at.empty()) return nullptr;
        return std::make_unique<screenshot_at_system>(o.screenshot_at, o.simulated_clock() && o.frames == 0);
    });
    input_script::register_action("screenshot", [](runtime&, const std::vector<std::string>& args) {
        if (args.empty()) {
            log_error("input script: screenshot needs a path");
            return;
        }
        render::request_screenshot(args[0]);
    });
}};

}  // namespace engine
