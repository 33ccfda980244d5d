/*
 * Turns the wishes gathered during a frame into device changes. apply() takes the keyboard and
 * mouse path or the pad path, each of which compares the wishes with what it last fed and sends
 * the differences, so the remembered state must change together with every press or release that
 * lasts. release_all() empties the wishes and goes through the same path, which makes the releases
 * ordinary changes.
 */
#include "autoplay/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "probe/gameplay_camera.h"

namespace game::autoplay {

namespace in = engine::input;

// Some keys share a button (d2 and down are both dpad_down), so callers must merge keys before
// feeding. W, A, S and D give -1 here because apply_gamepad reads them as the left stick.
int controls::pad_button_for(in::key _k) {
    switch (_k) {
        case in::key::enter: return int(in::gamepad_button::south);
        case in::key::escape: return int(in::gamepad_button::east);
        case in::key::d1: return int(in::gamepad_button::north);
        case in::key::d2: return int(in::gamepad_button::dpad_down);
        case in::key::d3: return int(in::gamepad_button::dpad_left);
        case in::key::d4: return int(in::gamepad_button::dpad_right);
        case in::key::d5: return int(in::gamepad_button::dpad_up);
        case in::key::up: return int(in::gamepad_button::dpad_up);
        case in::key::down: return int(in::gamepad_button::dpad_down);
        case in::key::left: return int(in::gamepad_button::dpad_left);
        case in::key::right: return int(in::gamepad_button::dpad_right);
        case in::key::e: return int(in::gamepad_button::left_shoulder);
        case in::key::q: return int(in::gamepad_button::right_shoulder);
        default: return -1;
    }
}

engine::vec2 controls::stick_for(engine::vec2 _pixels, float _frame_time) {
    // Without elapsed time no deflection can turn the view, and the division below needs a
    // positive time.
    if (_frame_time <= 0.0f) return engine::vec2(0.0f);
    // A pixel turns c_mouse_scale degrees, a full stick c_stick_scale degrees a second; the
    // sensitivity, inversion and look speed multiply both alike.
    const float per_pixel = gameplay_camera::c_mouse_scale / (gameplay_camera::c_stick_scale * _frame_time);
    // Each axis is clamped by itself, so a wide diagonal turn can change direction: a scaled (4,
    // 2) becomes (1, 1). The excess is dropped, not carried into the next frame.
    return engine::vec2(std::clamp(_pixels.x * per_pixel, -1.0f, 1.0f), std::clamp(_pixels.y * per_pixel, -1.0f, 1.0f));
}

void controls::apply() {
    if (m_hands == hands::gamepad) apply_gamepad(engine::clock::delta_time());
    else apply_keyboard_mouse();
    // Cleared only after feeding, so a key must be wished for again each frame to stay down.
    // m_fire is not cleared: it keeps its value until fire() or release_all() sets it.
    m_want.fill(false);
    m_tap.fill(false);
    m_mouse = engine::vec2(0.0f);
}

void controls::apply_keyboard_mouse() {
    in::device_feed& f = in::feed();
    for (size_t i = 0; i < m_want.size(); ++i) {
        const in::key k = in::key(int(i));
        // A tap counts only for a key that is up and not also wished held. m_down stays false,
        // since the key ends the frame released.
        if (m_tap[i] && !m_down[i] && !m_want[i]) {
            // Down and up before the frame: pressed and released in the same frame.
            f.set_key(k, true);
            f.set_key(k, false);
        } else if (m_want[i] != m_down[i]) {
            f.set_key(k, m_want[i]);
            m_down[i] = m_want[i];
        }
    }
    if (m_fire != m_fire_down) {
        f.set_mouse_button(in::mouse_button::left, m_fire);
        m_fire_down = m_fire;
    }
    // Motion is relative, so it is not compared with the last frame's: the same amount twice is
    // two turns.
    if (m_mouse != engine::vec2(0.0f)) f.add_mouse_motion(m_mouse);
}

void controls::apply_gamepad(float _frame_time) {
    in::device_feed& f = in::feed();
    if (!m_pad_connected) {
        f.set_gamepad_present(true);
        m_pad_connected = true;
    }
    auto held = [&](in::key _k) { return m_want[size_t(_k)]; };
    std::array<bool, size_t(in::gamepad_button::count)> want{}, tap{};
    for (size_t i = 0; i < m_want.size(); ++i) {
        const int b = pad_button_for(in::key(int(i)));
        if (b < 0) continue;
        // Merged by "or" before any comparison: with d2 held and down not, dpad_down must stay
        // pressed. Feeding key by key would let one key's release undo the other's press.
        want[size_t(b)] = want[size_t(b)] || m_want[i];
        tap[size_t(b)] = tap[size_t(b)] || m_tap[i];
    }
    for (size_t b = 0; b < want.size(); ++b) {
        const in::gamepad_button pb = in::gamepad_button(int(b));
        if (tap[b] && !m_pad_down[b] && !want[b]) {
            f.set_gamepad_button(pb, true);
            f.set_gamepad_button(pb, false);
        } else if (want[b] != m_pad_down[b]) {
            f.set_gamepad_button(pb, want[b]);
            m_pad_down[b] = want[b];
        }
    }
    std::array<float, size_t(in::gamepad_axis::count)> axes{};
    // Opposite keys cancel: D alone gives 1, A alone -1, both 0.
    axes[size_t(in::gamepad_axis::left_x)] = float(held(in::key::d)) - float(held(in::key::a));
    axes[size_t(in::gamepad_axis::left_y)] = float(held(in::key::w)) - float(held(in::key::s));
    const engine::vec2 look = stick_for(m_mouse, _frame_time);
    axes[size_t(in::gamepad_axis::right_x)] = look.x;
    axes[size_t(in::gamepad_axis::right_y)] = look.y;
    axes[size_t(in::gamepad_axis::right_trigger)] = m_fire ? 1.0f : 0.0f;
    // A turn wider than the stick gives this frame: the fast look, unless the trigger is held.
    const bool wide = std::max(std::abs(look.x), std::abs(look.y)) >= 1.0f;
    axes[size_t(in::gamepad_axis::left_trigger)] = wide && !m_fire ? 1.0f : 0.0f;
    // An axis back at zero differs from its last value and is fed once more; without that the
    // stick would stay deflected and the view keep turning.
    for (size_t a = 0; a < axes.size(); ++a)
        if (axes[a] != m_pad_axes[a]) {
            f.set_gamepad_axis(in::gamepad_axis(int(a)), axes[a]);
            m_pad_axes[a] = axes[a];
        }
    // fire_held() reads this with either device, though the trigger itself is compared through
    // m_pad_axes.
    m_fire_down = m_fire;
}

void controls::release_all() {
    m_want.fill(false);
    m_tap.fill(false);
    m_fire = false;
    m_mouse = engine::vec2(0.0f);
    // Feeds the releases at once instead of waiting for the next frame's call.
    apply();
}

}  // namespace game::autoplay
