// The pictures of the tutorial panels, drawn by code in the look of the HUD: worn bone-coloured
// key caps and pad outlines on a dark, wet red ground, the control the step is about lit in the
// HUD's amber, with arrows for the motion it wants. Three sets of four (keyboard and mouse,
// gamepad, the on-screen controls of a touch screen), in step order: move, look, switch, use.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/models/noise.h"
#include "content/sprites/pixel_picture.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace content::sprites {

namespace {

using engine::color;
using namespace pixel;


// Letters and digits of the key caps, three by five, drawn at twice the size.
struct glyph {
    char c;
    const char* rows[5];
};
constexpr glyph c_glyphs[] = {
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'Q', {"###", "#.#", "#.#", "###", "..#"}}, {'E', {"###", "#..", "###", "#..", "###"}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"###", "..#", "###", "#..", "###"}},
    {'3', {"###", "..#", "###", "..#", "###"}}, {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "###", "..#", "###"}},
};

void letter(picture& _p, char _c, int _x, int _y, color _col, int _scale = 2) {
    for (const glyph& g : c_glyphs) {
        if (g.c != _c) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g.rows[row][col] == '#')
                    _p.fill(_x + col * _scale, _y + row * _scale, _x + col * _scale + _scale - 1, _y + row * _scale + _scale - 1, _col);
    }
}

// The panel's ground: dark flesh, slick at the top, with a thin worn rim.
picture ground(int _w, int _h, unsigned _seed) {
    picture p(_w, _h);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            const float n = models::fractal_noise({float(x) * 0.11f, float(y) * 0.17f, 0.3f}, _seed, 3);
            const float t = float(y) / float(_h - 1);
            color c = mix({0.2f, 0.03f, 0.03f, 1.0f}, {0.07f, 0.01f, 0.01f, 1.0f}, t);
            c = mix(c, {0.34f, 0.07f, 0.06f, 1.0f}, std::clamp(n * 0.6f, 0.0f, 0.45f));
            p.put(x, y, c);
        }
    p.frame(0, 0, _w - 1, _h - 1, {0.45f, 0.16f, 0.13f, 1.0f});
    return p;
}

// A key cap with its label; a lit key is amber.
void key(picture& _p, int _x, int _y, int _w, int _h, char _label, bool _lit) {
    const color face = _lit ? c_amber : c_bone;
    const color edge = _lit ? c_amber_dark : c_bone_dark;
    _p.fill(_x, _y, _x + _w - 1, _y + _h - 1, edge);
    _p.fill(_x + 1, _y, _x + _w - 2, _y + _h - 3, face);
    if (_label) letter(_p, _label, _x + (_w - 6) / 2, _y + (_h - 2 - 10) / 2, c_ink);
}

// A mouse seen from above; `_button` lit: 0 none, 1 left, 2 wheel.
void mouse(picture& _p, int _cx, int _top, int _button) {
    const int w = 22, h = 32;
    const int x0 = _cx - w / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A rounded body: an ellipse on top of a box.
            const float ex = (float(x) + 0.5f - float(w) / 2) / (float(w) / 2);
            const float ey = y < h / 2 ? (float(y) + 0.5f - float(h) / 2) / (float(h) / 2) : 0.0f;
            const float yb = y >= h - 6 ? (float(y - (h - 6)) / 6.0f) : 0.0f;
            if (ex * ex + ey * ey > 1.0f || ex * ex + yb * yb > 1.0f) continue;
            color c = c_bone;
            if (y < 13 && x < w / 2 - 1 && _button == 1) c = c_amber;
            if (y < 13 && (x == w / 2 - 1 || x == w / 2)) c = c_bone_dark;
            if (y == 13) c = c_bone_dark;
            _p.put(x0 + x, _top + y, c);
        }
    _p.fill(_cx - 1, _top + 4, _cx, _top + 9, _button == 2 ? c_amber : c_ink);
    _p.line(_cx, _top - 1, _cx, _top - 5, c_bone_dark);
}

// A gamepad seen from the front; the parts lit by `_lit` (bits below).
enum pad_part { pad_left_stick = 1, pad_right_stick = 2, pad_face = 4, pad_dpad = 8, pad_shoulders = 16, pad_trigger = 32 };
void gamepad(picture& _p, int _cx, int _cy, int _lit) {
    auto lit = [&](int _part) { return (_lit & _part) != 0; };
    // Shoulders and the right trigger above the body.
    _p.fill(_cx - 40, _cy - 21, _cx - 24, _cy - 17, lit(pad_shoulders) ? c_amber : c_bone_dark);
    _p.fill(_cx + 24, _cy - 21, _cx + 40, _cy - 17, lit(pad_shoulders) ? c_amber : c_bone_dark);
    _p.fill(_cx + 28, _cy - 27, _cx + 38, _cy - 22, lit(pad_trigger) ? c_amber : c_bone_dark);
    // The body: a wide bar with two grips.
    _p.fill(_cx - 38, _cy - 16, _cx + 38, _cy + 8, c_bone);
    _p.disc(float(_cx - 32), float(_cy + 8), 11.0f, c_bone);
    _p.disc(float(_cx + 32), float(_cy + 8), 11.0f, c_bone);
    // D-pad at the upper left.
    const color dpad = lit(pad_dpad) ? c_amber : c_ink;
    _p.fill(_cx - 33, _cy - 9, _cx - 21, _cy - 6, dpad);
    _p.fill(_cx - 29, _cy - 13, _cx - 26, _cy - 2, dpad);
    // Face buttons at the upper right.
    const color face = lit(pad_face) ? c_amber : c_bone_dark;
    _p.disc(float(_cx + 27), float(_cy - 12), 2.6f, face);
    _p.disc(float(_cx + 27), float(_cy - 2), 2.6f, face);
    _p.disc(float(_cx + 22), float(_cy - 7), 2.6f, face);
    _p.disc(float(_cx + 32), float(_cy - 7), 2.6f, face);
    // Sticks below.
    for (int side : {-1, 1}) {
        const bool on = side < 0 ? lit(pad_left_stick) : lit(pad_right_stick);
        const float sx = float(_cx + side * 13), sy = float(_cy + 4);
        _p.disc(sx, sy, 7.0f, c_bone_dark);
        _p.disc(sx, sy, 5.0f, on ? c_amber : c_ink);
    }
}

// A phone held sideways with the on-screen controls as the HUD lays them out; the control of
// the step lit, the others dim.
enum touch_part { touch_stick = 0, touch_look = 1, touch_tools = 2, touch_use = 3 };
struct phone_layout {
    int sx0, sy0, sw, sh;  // the screen
    int stick_x, stick_y, use_x, use_y, radius;
    int tools_x, tools_y;  // left end of the tool row
};
phone_layout phone(picture& _p, int _x0, int _y0, int _w, int _h, int _lit) {
    _p.fill(_x0, _y0, _x0 + _w - 1, _y0 + _h - 1, c_bone_dark);
    _p.fill(_x0 + 1, _y0 + 1, _x0 + _w - 2, _y0 + _h - 2, {0.3f, 0.22f, 0.2f, 1.0f});
    phone_layout l{};
    l.sx0 = _x0 + 6;
    l.sy0 = _y0 + 3;
    l.sw = _w - 12;
    l.sh = _h - 6;
    _p.fill(l.sx0, l.sy0, l.sx0 + l.sw - 1, l.sy0 + l.sh - 1, {0.16f, 0.03f, 0.03f, 1.0f});
    const color dim{0.5f, 0.36f, 0.31f, 1.0f};
    auto col = [&](int _part) { return _lit == _part ? c_amber : dim; };
    // The look area at the upper right, a dotted frame.
    const int lx0 = l.sx0 + l.sw * 56 / 100, ly0 = l.sy0 + 3, lx1 = l.sx0 + l.sw - 4, ly1 = l.sy0 + l.sh * 55 / 100;
    for (int x = lx0; x <= lx1; x += 2) _p.put(x, ly0, col(touch_look)), _p.put(x, ly1, col(touch_look));
    for (int y = ly0; y <= ly1; y += 2) _p.put(lx0, y, col(touch_look)), _p.put(lx1, y, col(touch_look));
    l.radius = 8;
    // The stick at the lower left: a ring with its knob.
    l.stick_x = l.sx0 + l.radius + 4;
    l.stick_y = l.sy0 + l.sh - l.radius - 4;
    _p.ring(float(l.stick_x), float(l.stick_y), float(l.radius), 1.5f, col(touch_stick));
    _p.disc(float(l.stick_x), float(l.stick_y), 3.5f, col(touch_stick));
    // The five tool buttons at the bottom centre.
    l.tools_x = l.sx0 + l.sw / 2 - 19;
    l.tools_y = l.sy0 + l.sh - 6;
    for (int i = 0; i < 5; ++i) _p.fill(l.tools_x + i * 8, l.tools_y, l.tools_x + i * 8 + 5, l.tools_y + 3, col(touch_tools));
    // The use button at the lower right.
    l.use_x = l.sx0 + l.sw - l.radius - 4;
    l.use_y = l.sy0 + l.sh - l.radius - 4;
    _p.ring(float(l.use_x), float(l.use_y), float(l.radius), 1.5f, col(touch_use));
    if (_lit == touch_use) _p.disc(float(l.use_x), float(l.use_y), float(l.radius) - 3.0f, c_amber_dark);
    return l;
}

// A fingertip pressing at (x, y).
void fingertip(picture& _p, int _x, int _y) {
    _p.disc(float(_x), float(_y), 4.5f, {0.93f, 0.72f, 0.62f, 1.0f});
    _p.ring(float(_x), float(_y), 4.5f, 1.0f, c_bone_dark);
    _p.ring(float(_x), float(_y), 8.0f, 1.0f, c_amber);
}

constexpr int c_w = 128, c_h = 80;
constexpr const char* c_steps[4] = {"move", "look", "switch", "use"};

std::shared_ptr<engine::sprite> keyboard_picture(int _step) {
    picture p = ground(c_w, c_h, 301u + unsigned(_step));
    switch (_step) {
        case 0:  // W A S D with Q and E, arrows out of the four
            key(p, 26, 14, 14, 14, 'Q', true);
            key(p, 42, 14, 14, 14, 'W', true);
            key(p, 58, 14, 14, 14, 'E', true);
            key(p, 29, 30, 14, 14, 'A', true);
            key(p, 45, 30, 14, 14, 'S', true);
            key(p, 61, 30, 14, 14, 'D', true);
            p.arrow(49, 11, 49, 3, c_amber);
            p.arrow(26, 37, 14, 37, c_amber);
            p.arrow(76, 37, 90, 37, c_amber);
            p.arrow(52, 46, 52, 58, c_amber);
            p.arrow(100, 48, 100, 26, c_bone);
            p.arrow(108, 26, 108, 48, c_bone);
            letter(p, 'E', 97, 52, c_bone);
            letter(p, 'Q', 106, 52, c_bone);
            break;
        case 1:  // the mouse and the four ways it turns the view
            mouse(p, 64, 26, 0);
            p.arrow(48, 42, 24, 42, c_amber);
            p.arrow(80, 42, 104, 42, c_amber);
            p.arrow(64, 18, 64, 6, c_amber);
            p.arrow(64, 62, 64, 74, c_amber);
            break;
        case 2:  // the number keys and the wheel
            for (int i = 0; i < 5; ++i) key(p, 8 + i * 15, 26, 13, 14, char('1' + i), true);
            mouse(p, 104, 26, 2);
            p.arrow(104, 20, 104, 8, c_amber);
            p.arrow(116, 8, 116, 20, c_amber);
            break;
        default:  // hold the left button
            mouse(p, 64, 28, 1);
            p.ring(58.0f, 32.0f, 14.0f, 1.5f, c_amber);
            p.ring(58.0f, 32.0f, 19.0f, 1.0f, c_amber_dark);
            break;
    }
    return p.to_sprite(std::string("sprites/kb_") + c_steps[_step] + "_sprite");
}

std::shared_ptr<engine::sprite> gamepad_picture(int _step) {
    picture p = ground(c_w, c_h, 401u + unsigned(_step));
    const int cx = 64, cy = 42;
    switch (_step) {
        case 0:
            gamepad(p, cx, cy, pad_left_stick | pad_shoulders);
            p.arrow(cx - 13, cy + 15, cx - 13, cy + 26, c_amber);
            p.arrow(cx - 24, cy + 4, cx - 52, cy + 4, c_amber);
            break;
        case 1:
            gamepad(p, cx, cy, pad_right_stick);
            p.arrow(cx + 13, cy + 15, cx + 13, cy + 26, c_amber);
            p.arrow(cx + 24, cy + 4, cx + 52, cy + 4, c_amber);
            break;
        case 2:
            gamepad(p, cx, cy, pad_face | pad_dpad);
            break;
        default:
            gamepad(p, cx, cy, pad_trigger);
            p.arrow(cx + 33, cy - 36, cx + 33, cy - 29, c_amber);
            break;
    }
    return p.to_sprite(std::string("sprites/gp_") + c_steps[_step] + "_sprite");
}

std::shared_ptr<engine::sprite> touch_picture(int _step) {
    picture p = ground(c_w, c_h, 501u + unsigned(_step));
    const phone_layout l = phone(p, 6, 8, 116, 64, _step);
    switch (_step) {
        case 0:  // a thumb on the stick, pushing up and right
            fingertip(p, l.stick_x + 3, l.stick_y - 3);
            p.arrow(l.stick_x + 9, l.stick_y - 9, l.stick_x + 20, l.stick_y - 20, c_amber);
            break;
        case 1: {  // a swipe across the upper right
            const int ax = l.sx0 + l.sw * 66 / 100, ay = l.sy0 + l.sh * 28 / 100;
            fingertip(p, ax, ay);
            p.arrow(ax + 7, ay, ax + 26, ay, c_amber);
            break;
        }
        case 2:  // a tap on the tool buttons
            fingertip(p, l.tools_x + 19, l.tools_y - 2);
            break;
        default:  // a press on the use button
            fingertip(p, l.use_x - 2, l.use_y - 2);
            break;
    }
    return p.to_sprite(std::string("sprites/touch_") + c_steps[_step] + "_sprite");
}

const engine::resources::registrar s_tutorial_sprites{[] {
    for (int i = 0; i < 4; ++i) {
        const std::string step = c_steps[i];
        engine::resources::register_generator<engine::sprite>("sprites/kb_" + step + "_sprite", [i] { return keyboard_picture(i); });
        engine::resources::register_generator<engine::sprite>("sprites/gp_" + step + "_sprite", [i] { return gamepad_picture(i); });
        engine::resources::register_generator<engine::sprite>("sprites/touch_" + step + "_sprite", [i] { return touch_picture(i); });
    }
}};

}  // namespace

}  // namespace content::sprites
