// The platform on SDL2: window, OpenGL context, pacing, display modes and devices. Headless
// keeps the same settings as plain values.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "engine/window.h"

namespace engine::window {

namespace {

// Runs the window, OpenGL context, frame pacing and input devices through one static state that
// the free functions here read and change. create_platform() fills that state from the config,
// opens video unless the mode is headless, and returns a system. That system's begin_frame() waits
// out the frame time, then turns queued SDL events into calls on the input feed. Destroying the
// system shuts SDL down, or, while retain_context() holders remain, leaves that to the last
// release_context(). Without a window, the setters just record values for the getters to return.
struct platform_state {
    config m_config;
    mode m_mode = mode::headless;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    int m_width = 1280;
    int m_height = 720;
    bool m_fullscreen = false;
    int m_vsync = 1;
    // Zero or less means no cap; set_target_frame_rate() folds such values to -1.
    int m_target_fps = -1;
    bool m_pointer_captured = false;
    // Performance counter value at the end of the last pace_frame(); 0 until the first one, which
    // therefore does not wait.
    uint64_t m_last_frame_ticks = 0;
    SDL_GameController* m_controller = nullptr;
    // Joystick instance id, not the device index: button, axis and removal events carry the
    // instance id. -1 while no controller is open.
    SDL_JoystickID m_controller_id = -1;
    SDL_FingerID m_finger = 0;
    bool m_finger_down = false;
    // True once SDL_Init() has succeeded and its driver was accepted; shut_down() calls SDL_Quit()
    // only then.
    bool m_sdl_up = false;
    int m_context_holders = 0;
    // Set when the system was destroyed while the context was still held; the last
    // release_context() then finishes the shutdown.
    bool m_shutdown_pending = false;
};
platform_state s_state;

// Scancodes name physical key positions, so the keyboard layout does not change the result.
// Returns false and leaves _out alone for a key the engine does not map.
bool map_key(SDL_Scancode _sc, input::key& _out) {
    using input::key;
    // The offset arithmetic needs key::a to key::z to be consecutive in the engine's enum, as in
    // SDL's: SDL_SCANCODE_C is A + 2 and gives key(int(key::a) + 2). The digit and function key
    // ranges depend on the same thing.
    if (_sc >= SDL_SCANCODE_A && _sc <= SDL_SCANCODE_Z) {
        _out = key(int(key::a) + (_sc - SDL_SCANCODE_A));
        return true;
    }
    if (_sc >= SDL_SCANCODE_1 && _sc <= SDL_SCANCODE_9) {
        _out = key(int(key::d1) + (_sc - SDL_SCANCODE_1));
        return true;
    }
    if (_sc >= SDL_SCANCODE_F1 && _sc <= SDL_SCANCODE_F12) {
        _out = key(int(key::f1) + (_sc - SDL_SCANCODE_F1));
        return true;
    }
    switch (_sc) {
    // SDL places 0 after 9, not before 1, so it cannot join the digit range above.
    case SDL_SCANCODE_0: _out = key::d0; return true;
    case SDL_SCANCODE_UP: _out = key::up; return true;
    case SDL_SCANCODE_DOWN: _out = key::down; return true;
    case SDL_SCANCODE_LEFT: _out = key::left; return true;
    case SDL_SCANCODE_RIGHT: _out = key::right; return true;
    case SDL_SCANCODE_SPACE: _out = key::space; return true;
    case SDL_SCANCODE_RETURN: _out = key::enter; return true;
    case SDL_SCANCODE_KP_ENTER: _out = key::keypad_enter; return true;
    case SDL_SCANCODE_ESCAPE: _out = key::escape; return true;
    case SDL_SCANCODE_DELETE: _out = key::del; return true;
    case SDL_SCANCODE_BACKSPACE: _out = key::backspace; return true;
    case SDL_SCANCODE_TAB: _out = key::tab; return true;
    case SDL_SCANCODE_PAGEUP: _out = key::pageup; return true;
    case SDL_SCANCODE_PAGEDOWN: _out = key::pagedown; return true;
    case SDL_SCANCODE_HOME: _out = key::home; return true;
    case SDL_SCANCODE_END: _out = key::end; return true;
    case SDL_SCANCODE_LSHIFT: _out = key::left_shift; return true;
    case SDL_SCANCODE_RSHIFT: _out = key::right_shift; return true;
    case SDL_SCANCODE_LCTRL: _out = key::left_ctrl; return true;
    case SDL_SCANCODE_RCTRL: _out = key::right_ctrl; return true;
    case SDL_SCANCODE_LALT: _out = key::left_alt; return true;
    default: return false;
    }
}

// Buttons map by position (A is south, B is east), whatever label the pad prints. Returns false
// for buttons the engine has no name for, which handle_event() then ignores.
bool map_pad_button(Uint8 _b, input::gamepad_button& _out) {
    using input::gamepad_button;
    switch (_b) {
    case SDL_CONTROLLER_BUTTON_A: _out = gamepad_button::south; return true;
    case SDL_CONTROLLER_BUTTON_B: _out = gamepad_button::east; return true;
    case SDL_CONTROLLER_BUTTON_X: _out = gamepad_button::west; return true;
    case SDL_CONTROLLER_BUTTON_Y: _out = gamepad_button::north; return true;
    case SDL_CONTROLLER_BUTTON_START: _out = gamepad_button::start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: _out = gamepad_button::select; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: _out = gamepad_button::left_shoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: _out = gamepad_button::right_shoulder; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: _out = gamepad_button::left_stick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: _out = gamepad_button::right_stick; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: _out = gamepad_button::dpad_up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: _out = gamepad_button::dpad_down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: _out = gamepad_button::dpad_left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: _out = gamepad_button::dpad_right; return true;
    default: return false;
    }
}

// Sticks -1..1 with y up positive; triggers 0..1.
void feed_pad_axis(Uint8 _axis, Sint16 _raw) {
    using input::gamepad_axis;
    // Sint16 reaches -32768, which divides to slightly below -1, hence the clamp: -32768 gives -1,
    // 16384 gives about 0.5. SDL's y axes grow downwards, so both are negated below.
    float v = std::clamp(float(_raw) / 32767.0f, -1.0f, 1.0f);
    auto& f = input::feed();
    switch (_axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: f.set_gamepad_axis(gamepad_axis::left_x, v); break;
    case SDL_CONTROLLER_AXIS_LEFTY: f.set_gamepad_axis(gamepad_axis::left_y, -v); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: f.set_gamepad_axis(gamepad_axis::right_x, v); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: f.set_gamepad_axis(gamepad_axis::right_y, -v); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: f.set_gamepad_axis(gamepad_axis::left_trigger, std::max(0.0f, v)); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: f.set_gamepad_axis(gamepad_axis::right_trigger, std::max(0.0f, v)); break;
    default: break;
    }
}

// Opens the first device that SDL knows as a game controller and that opens successfully; one that
// fails is passed over for the next. Does nothing while a controller is already open, so repeated
// calls are harmless.
void open_first_controller() {
    if (s_state.m_controller) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            s_state.m_controller = c;
            s_state.m_controller_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            input::feed().set_gamepad_present(true);
            log("platform: game controller \"" + std::string(SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?") + "\" connected");
            return;
        }
    }
}

// Besides closing the device, sets every button to released and every axis to zero: a pad that has
// gone sends no release events, so held input would otherwise stick.
void close_controller() {
    if (!s_state.m_controller) return;
    SDL_GameControllerClose(s_state.m_controller);
    s_state.m_controller = nullptr;
    s_state.m_controller_id = -1;
    auto& f = input::feed();
    for (int b = 0; b < int(input::gamepad_button::count); ++b) f.set_gamepad_button(input::gamepad_button(b), false);
    for (int a = 0; a < int(input::gamepad_axis::count); ++a) f.set_gamepad_axis(input::gamepad_axis(a), 0.0f);
    f.set_gamepad_present(false);
}

// With a context the size is in drawable pixels, otherwise in window units. A zero size is ignored
// and the last good one kept, so later divisions and viewports never see 0 from here.
void refresh_drawable_size() {
    if (!s_state.m_window) return;
    int w = 0, h = 0;
    if (s_state.m_context) SDL_GL_GetDrawableSize(s_state.m_window, &w, &h);
    else SDL_GetWindowSize(s_state.m_window, &w, &h);
    if (w > 0 && h > 0) {
        s_state.m_width = w;
        s_state.m_height = h;
    }
}

// Mouse coordinates come in window points; the engine counts drawable pixels (they differ on
// high-density displays).
vec2 points_to_pixels(float _x, float _y) {
    int ww = 0, wh = 0;
    if (s_state.m_window) SDL_GetWindowSize(s_state.m_window, &ww, &wh);
    // With a drawable 2560 wide behind a window 1280 points wide, kx is 2 and x = 100 becomes 200.
    // Without a usable window size the factor is 1.
    float kx = ww > 0 ? float(s_state.m_width) / float(ww) : 1.0f;
    float ky = wh > 0 ? float(s_state.m_height) / float(wh) : 1.0f;
    return {_x * kx, _y * ky};
}

void handle_event(runtime& _rt, const SDL_Event& _e) {
    auto& f = input::feed();
    switch (_e.type) {
    case SDL_QUIT: _rt.request_quit(); break;
    case SDL_WINDOWEVENT:
        // SDL may send both events for one resize; the refresh just reads the size again, so
        // handling both does no harm.
        if (_e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || _e.window.event == SDL_WINDOWEVENT_RESIZED) refresh_drawable_size();
        // Keys held when focus leaves would otherwise stay down for ever.
        if (_e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) f.release_all();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        input::key k{};
        // Auto-repeat sends further key-down events while a key is held; dropping them leaves one
        // press and one release per keystroke.
        if (!_e.key.repeat && map_key(_e.key.keysym.scancode, k)) f.set_key(k, _e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_MOUSEMOTION:
        // Mouse events that SDL makes up from touches are skipped here and for buttons, because
        // the finger events below already report them.
        if (_e.motion.which == SDL_TOUCH_MOUSEID) break;
        {
            vec2 d = points_to_pixels(float(_e.motion.xrel), float(_e.motion.yrel));
            vec2 p = points_to_pixels(float(_e.motion.x), float(_e.motion.y));
            // SDL counts y downwards from the top, the feed upwards from the bottom. At height
            // 720, a pointer at y = 100 is stored as 620, and a downward movement gets a negative
            // y.
            f.add_mouse_motion({d.x, -d.y});
            f.set_mouse_position({p.x, float(s_state.m_height) - p.y});
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (_e.button.which == SDL_TOUCH_MOUSEID) break;
        bool down = _e.type == SDL_MOUSEBUTTONDOWN;
        if (_e.button.button == SDL_BUTTON_LEFT) f.set_mouse_button(input::mouse_button::left, down);
        else if (_e.button.button == SDL_BUTTON_RIGHT) f.set_mouse_button(input::mouse_button::right, down);
        else if (_e.button.button == SDL_BUTTON_MIDDLE) f.set_mouse_button(input::mouse_button::middle, down);
        {
            // The click carries its own position, so the pointer is right even if no motion event
            // came before it.
            vec2 p = points_to_pixels(float(_e.button.x), float(_e.button.y));
            f.set_mouse_position({p.x, float(s_state.m_height) - p.y});
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        // With flipped ("natural") scrolling SDL reports the opposite sign; multiplying by -1
        // turns it back, so the feed gets one convention.
        float dir = _e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        f.add_mouse_scroll({float(_e.wheel.x) * dir, float(_e.wheel.y) * dir});
        break;
    }
    // SDL also announces controllers that were plugged in before start-up; the early return in
    // open_first_controller() keeps that from opening a second one.
    case SDL_CONTROLLERDEVICEADDED: open_first_controller(); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Removal of a pad that is not the open one changes nothing. When the open one goes,
        // another that is still connected takes over at once.
        if (_e.cdevice.which == s_state.m_controller_id) {
            close_controller();
            log("platform: game controller disconnected");
            open_first_controller();
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        input::gamepad_button b{};
        // Input from pads other than the open one is dropped here and for axes.
        if (_e.cbutton.which == s_state.m_controller_id && map_pad_button(_e.cbutton.button, b))
            f.set_gamepad_button(b, _e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (_e.caxis.which == s_state.m_controller_id) feed_pad_axis(_e.caxis.axis, _e.caxis.value);
        break;
    // Only the first finger is tracked; the others are ignored until it lifts.
    case SDL_FINGERDOWN:
        // A finger event proves there is a touch device, even if SDL counted none at start-up.
        f.set_touch_present(true);
        if (!s_state.m_finger_down) {
            s_state.m_finger_down = true;
            s_state.m_finger = _e.tfinger.fingerId;
            // Finger coordinates run from 0 to 1 across the window, not in pixels, so the flip is
            // 1 - y: a touch at 0.25 from the top becomes 0.75.
            f.set_touch(true, {_e.tfinger.x, 1.0f - _e.tfinger.y});
        }
        break;
    case SDL_FINGERMOTION:
        if (s_state.m_finger_down && _e.tfinger.fingerId == s_state.m_finger)
            f.set_touch(true, {_e.tfinger.x, 1.0f - _e.tfinger.y});
        break;
    case SDL_FINGERUP:
        if (s_state.m_finger_down && _e.tfinger.fingerId == s_state.m_finger) {
            s_state.m_finger_down = false;
            f.set_touch(false, {_e.tfinger.x, 1.0f - _e.tfinger.y});
        }
        break;
    default: break;
    }
}

// Undoes open_video() in reverse: the context goes before its window, and both before SDL_Quit().
// Each step is skipped if its part was never created, so this also cleans up a half-finished
// start. Resetting the state at the end lets create_platform() run again.
void shut_down() {
    close_controller();
    if (s_state.m_context) SDL_GL_DeleteContext(s_state.m_context);
    if (s_state.m_window) SDL_DestroyWindow(s_state.m_window);
    if (s_state.m_sdl_up) SDL_Quit();
    s_state = platform_state{};
}

class platform_system final : public system {
public:
    const char* name() const override { return "platform"; }
    system_slot slot() const override { return system_slot::platform; }
    void begin_frame(runtime& _rt) override {
        // Headless never starts SDL, so there is no event queue to read.
        if (!s_state.m_sdl_up) return;
        // Waiting before polling means the frame works with input that arrived during the wait.
        // Offscreen frames run unpaced.
        if (s_state.m_mode == mode::windowed) pace_frame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle_event(_rt, e);
    }
    ~platform_system() override {
        // The context must outlive everyone who retained it, so the window and SDL stay up until
        // the last holder lets go.
        if (s_state.m_context_holders > 0) {
            s_state.m_shutdown_pending = true;
            return;
        }
        shut_down();
    }
};

// Logs the message before moving it into _error, which may be null. Returning false lets a caller
// fail and return in one statement.
bool fail(std::string* _error, std::string _msg) {
    log_error(_msg);
    if (_error) *_error = std::move(_msg);
    return false;
}

// Brings up SDL, the window and the context in that order. On failure it returns false and leaves
// whatever did start in s_state, for shut_down() to release.
bool open_video(const config& _cfg, std::string* _error) {
    bool offscreen = _cfg.m_mode == mode::offscreen;
    // Hints that choose the driver take effect only if set before SDL_Init().
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touch and mouse stay separate devices: the game reads the first touch itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Offscreen runs open no controller and announce no input devices unless the config asks for
    // them.
    const bool devices = !offscreen || _cfg.m_offscreen_devices;
    // A hidden offscreen window never has the focus that controller events otherwise need.
    if (offscreen) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Uint32 sub = SDL_INIT_VIDEO | (devices ? SDL_INIT_GAMECONTROLLER : 0);
    if (SDL_Init(sub) != 0)
        return fail(_error, std::string("platform: cannot start SDL video (") + SDL_GetError() +
                                (offscreen ? "); --offscreen needs SDL's offscreen driver with EGL (libegl1, libgl1-mesa-dri)"
                                           : "); run with a display, or use --offscreen or --headless"));
    // With a stale DISPLAY (no server behind it) SDL falls back to a driver with no window at
    // all, and the game would run unseen until killed.
    if (!offscreen) {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        // A windowless driver is accepted only when SDL_VIDEODRIVER names exactly that driver:
        // with "dummy" set and dummy running, start-up goes on.
        if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
            // m_sdl_up is not set yet, so shut_down() would not quit SDL; it has to be done here.
            SDL_Quit();
            return fail(_error, window::c_no_display_message);
        }
    }
    s_state.m_sdl_up = true;
    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    int w = std::max(1, _cfg.m_width), h = std::max(1, _cfg.m_height);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        if (_cfg.m_resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (_cfg.m_fullscreen) {
            SDL_DisplayMode dm;
            // Fullscreen starts at the desktop's size instead of the configured one; if the query
            // fails, the configured size stays.
            if (SDL_GetDesktopDisplayMode(0, &dm) == 0) { w = dm.w; h = dm.h; }
            flags |= SDL_WINDOW_FULLSCREEN;
        }
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    s_state.m_window = SDL_CreateWindow(_cfg.m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s_state.m_window) return fail(_error, std::string("platform: cannot create the window: ") + SDL_GetError());
    s_state.m_context = SDL_GL_CreateContext(s_state.m_window);
    if (!s_state.m_context)
        return fail(_error, std::string("render: no OpenGL 3.3 core context (") + SDL_GetError() +
                                "); install the Mesa drivers (libgl1-mesa-dri) or update the graphics driver");
    SDL_GL_MakeCurrent(s_state.m_window, s_state.m_context);
    s_state.m_width = w;
    s_state.m_height = h;
    s_state.m_fullscreen = _cfg.m_fullscreen && !offscreen;
    // Offscreen frames are never shown: their size is the asked-for size.
    if (!offscreen) refresh_drawable_size();
    // The swap interval applies to the current context, so this must follow SDL_GL_MakeCurrent().
    // Offscreen it only stores the value.
    set_vsync_count(_cfg.m_vsync);
    if (devices) {
        auto& f = input::feed();
        f.set_keyboard_present(true);
        f.set_mouse_present(true);
        f.set_touch_present(SDL_GetNumTouchDevices() > 0);
        open_first_controller();
        if (!s_state.m_controller) f.set_gamepad_present(false);
    }
    return true;
}

}  // namespace

// Returns null, with the reason in _error, while SDL is still up or a delayed shutdown is pending.
// The caller owns the returned system, and its lifetime controls the shutdown.
std::unique_ptr<system> create_platform(const config& _cfg, std::string* _error) {
    if (s_state.m_sdl_up || s_state.m_shutdown_pending) {
        fail(_error, "platform: already created");
        return nullptr;
    }
    s_state = platform_state{};
    s_state.m_config = _cfg;
    s_state.m_mode = _cfg.m_mode;
    // Headless keeps these values as they are; open_video() replaces the size with the real one
    // when it opens a window.
    s_state.m_width = std::max(1, _cfg.m_width);
    s_state.m_height = std::max(1, _cfg.m_height);
    s_state.m_fullscreen = _cfg.m_fullscreen;
    s_state.m_vsync = _cfg.m_vsync;
    s_state.m_target_fps = _cfg.m_target_frame_rate;
    auto sys = std::make_unique<platform_system>();
    if (_cfg.m_mode != mode::headless && !open_video(_cfg, _error)) {
        // The system's destructor shuts down whatever did start.
        sys.reset();
        return nullptr;
    }
    return sys;
}

mode current_mode() { return s_state.m_mode; }
bool has_gl_context() { return s_state.m_context != nullptr; }

// In windowed mode this is the drawable size, which can exceed the requested size on high-density
// displays.
int width() { return s_state.m_width; }
int height() { return s_state.m_height; }
bool fullscreen() { return s_state.m_fullscreen; }
bool size_locked() { return s_state.m_config.m_size_locked; }

// Sizes below 1 are raised to 1. A locked size ignores the whole call, including the switch to or
// from fullscreen.
void set_resolution(int _width, int _height, bool _fullscreen) {
    _width = std::max(1, _width);
    _height = std::max(1, _height);
    if (s_state.m_config.m_size_locked) return;
    // With no visible window only the numbers change, and fullscreen stays false outside windowed
    // mode.
    if (s_state.m_mode != mode::windowed || !s_state.m_window) {
        s_state.m_width = _width;
        s_state.m_height = _height;
        s_state.m_fullscreen = _fullscreen && s_state.m_mode == mode::windowed;
        return;
    }
    if (_fullscreen) {
        SDL_DisplayMode dm{};
        dm.w = _width;
        dm.h = _height;
        SDL_DisplayMode closest{};
        // The refresh rate left at 0 lets SDL choose it. If no mode fits, the window keeps the
        // display mode it had, and it still goes fullscreen.
        if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(s_state.m_window), &dm, &closest)) SDL_SetWindowDisplayMode(s_state.m_window, &closest);
        SDL_SetWindowFullscreen(s_state.m_window, SDL_WINDOW_FULLSCREEN);
    } else {
        // Fullscreen must be left first: a fullscreen window takes its size from the display mode,
        // not from SDL_SetWindowSize().
        SDL_SetWindowFullscreen(s_state.m_window, 0);
        SDL_SetWindowSize(s_state.m_window, _width, _height);
    }
    s_state.m_fullscreen = _fullscreen;
    // The system may give a different size from the one asked for, so the real one is read back.
    refresh_drawable_size();
}

void set_vsync_count(int _count) {
    // Every positive count becomes 1 and the rest 0, so 2 still means one refresh per swap.
    s_state.m_vsync = _count > 0 ? 1 : 0;
    if (s_state.m_context && s_state.m_mode == mode::windowed) {
        // Only a failure to turn vertical sync on is logged. The stored value stays 1 even then,
        // so vsync_count() tells what was requested.
        if (SDL_GL_SetSwapInterval(s_state.m_vsync) != 0 && s_state.m_vsync)
            log_once("platform: vertical sync is not available on this display");
    }
}
int vsync_count() { return s_state.m_vsync; }

void set_target_frame_rate(int _fps) { s_state.m_target_fps = _fps > 0 ? _fps : -1; }
int target_frame_rate() { return s_state.m_target_fps; }

// Lists the modes of the display the window is on. The result is never empty, because a failed or
// impossible query ends in the fixed list.
std::vector<display_mode> display_modes() {
    std::vector<display_mode> out;
    if (s_state.m_sdl_up && s_state.m_mode == mode::windowed) {
        // SDL returns a negative index on error; max() turns that into display 0.
        int display = s_state.m_window ? std::max(0, SDL_GetWindowDisplayIndex(s_state.m_window)) : 0;
        int n = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode dm;
            if (SDL_GetDisplayMode(display, i, &dm) == 0) out.push_back({dm.w, dm.h, dm.refresh_rate});
        }
    }
    if (out.empty()) {
        // No display to ask: the usual modes of a desktop monitor, largest first.
        out = {{1920, 1080, 60}, {1600, 900, 60}, {1366, 768, 60}, {1280, 720, 60}, {1024, 576, 60}, {854, 480, 60}};
    }
    return out;
}

// Reports the desktop's mode, not the window's size. Without a display it answers with the stored
// size at 60 Hz.
display_mode current_display_mode() {
    if (s_state.m_sdl_up && s_state.m_mode == mode::windowed) {
        SDL_DisplayMode dm;
        int display = s_state.m_window ? std::max(0, SDL_GetWindowDisplayIndex(s_state.m_window)) : 0;
        if (SDL_GetDesktopDisplayMode(display, &dm) == 0) return {dm.w, dm.h, dm.refresh_rate};
    }
    return {s_state.m_width, s_state.m_height, 60};
}

// The wish is stored in every mode, so pointer_captured() also answers without a window. In
// relative mode SDL hides the cursor and keeps reporting movement past the window's edges.
void set_pointer_captured(bool _captured) {
    s_state.m_pointer_captured = _captured;
    if (s_state.m_mode == mode::windowed && s_state.m_sdl_up) SDL_SetRelativeMouseMode(_captured ? SDL_TRUE : SDL_FALSE);
}
bool pointer_captured() { return s_state.m_pointer_captured; }

void quit() {
    // Only asks the current runtime to stop; with no runtime the call does nothing.
    if (runtime* rt = runtime::current()) rt->request_quit();
}

// Each call needs one matching release_context(); a missing release leaves a delayed shutdown
// pending, and create_platform() keeps refusing.
void retain_context() { ++s_state.m_context_holders; }

void release_context() {
    // A release too many is ignored and does not take the count below zero.
    if (s_state.m_context_holders > 0) --s_state.m_context_holders;
    if (s_state.m_context_holders == 0 && s_state.m_shutdown_pending) shut_down();
}

void swap_buffers() {
    if (s_state.m_window && s_state.m_mode == mode::windowed) SDL_GL_SwapWindow(s_state.m_window);
}

// Sleeps for what is left of the frame time. At 10,000,000 ticks per second and 60 fps a frame is
// 166,666 ticks; if 100,000 have passed, the remaining 66,666 give 6 ms. The fraction is dropped,
// so the wait is rounded down.
void pace_frame() {
    if (s_state.m_target_fps <= 0 || !s_state.m_sdl_up) return;
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t frame = freq / uint64_t(s_state.m_target_fps);
    uint64_t now = SDL_GetPerformanceCounter();
    if (s_state.m_last_frame_ticks && now - s_state.m_last_frame_ticks < frame) {
        uint64_t wait_ms = (frame - (now - s_state.m_last_frame_ticks)) * 1000 / freq;
        if (wait_ms > 0) SDL_Delay(Uint32(wait_ms));
    }
    // Read again after the sleep, so each frame is measured from the real end of the last wait and
    // a late frame is not made up for by shorter ones.
    s_state.m_last_frame_ticks = SDL_GetPerformanceCounter();
}

}  // namespace engine::window
