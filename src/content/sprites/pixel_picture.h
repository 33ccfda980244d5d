/*
 * Drawing happens on a CPU grid of colours that starts out fully transparent. Each shape breaks
 * down into single pixels that go through one clipped write, so shapes may run over the border,
 * and later shapes cover earlier ones. Once the drawing is done, the grid is copied into a new
 * texture and wrapped in a named sprite.
 */
#pragma once
// Small pictures drawn by code pixel by pixel, top-down (row 0 at the top), in the HUD's palette,
// and handed over as nearest-sampled sprites. Shared by the tutorial and allowance pictures.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace content::sprites::pixel {

using engine::color;

inline constexpr color c_clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr color c_bone{0.86f, 0.78f, 0.68f, 1.0f};
inline constexpr color c_bone_dark{0.42f, 0.33f, 0.29f, 1.0f};
inline constexpr color c_amber{1.0f, 0.83f, 0.2f, 1.0f};
inline constexpr color c_amber_dark{0.55f, 0.36f, 0.05f, 1.0f};
inline constexpr color c_ink{0.07f, 0.01f, 0.01f, 1.0f};

// A picture drawn top-down (row 0 at the top).
struct picture {
    int w = 0, h = 0;
    // Row-major, indexed y * w + x, so w and h must keep the values the vector was sized with.
    std::vector<color> px;
    picture(int _w, int _h) : w(_w), h(_h), px(size_t(_w * _h), c_clear) {}
    // Replaces the old colour, alpha included, without blending; a pixel outside the grid is
    // dropped.
    void put(int _x, int _y, color _c) {
        if (_x >= 0 && _y >= 0 && _x < w && _y < h) px[size_t(_y * w + _x)] = _c;
    }
    // Both corners are inclusive: x from 4 to 34 paints 31 columns. Swapped corners paint nothing.
    void fill(int _x0, int _y0, int _x1, int _y1, color _c) {
        for (int y = _y0; y <= _y1; ++y)
            for (int x = _x0; x <= _x1; ++x) put(x, y, _c);
    }
    void frame(int _x0, int _y0, int _x1, int _y1, color _c) {
        for (int x = _x0; x <= _x1; ++x) put(x, _y0, _c), put(x, _y1, _c);
        for (int y = _y0; y <= _y1; ++y) put(_x0, y, _c), put(_x1, y, _c);
    }
    void disc(float _cx, float _cy, float _r, color _c) {
        for (int y = int(_cy - _r - 1); y <= int(_cy + _r + 1); ++y)
            for (int x = int(_cx - _r - 1); x <= int(_cx + _r + 1); ++x) {
                // Distance is measured from the pixel's middle, so a centre of 12.0 lies on the
                // border between pixels 11 and 12 and the shape comes out symmetric.
                const float dx = float(x) + 0.5f - _cx, dy = float(y) + 0.5f - _cy;
                if (dx * dx + dy * dy <= _r * _r) put(x, y, _c);
            }
    }
    void ring(float _cx, float _cy, float _r, float _width, color _c) {
        for (int y = int(_cy - _r - 1); y <= int(_cy + _r + 1); ++y)
            for (int x = int(_cx - _r - 1); x <= int(_cx + _r + 1); ++x) {
                const float dx = float(x) + 0.5f - _cx, dy = float(y) + 0.5f - _cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The band grows inwards from _r, so a ring over a disc of equal radius covers its
                // rim.
                if (d <= _r && d >= _r - _width) put(x, y, _c);
            }
    }
    void line(int _x0, int _y0, int _x1, int _y1, color _c) {
        // One step per pixel of the longer axis leaves no gaps; equal end points give n = 0 and a
        // single pixel.
        const int n = std::max(std::abs(_x1 - _x0), std::abs(_y1 - _y0));
        for (int i = 0; i <= n; ++i) {
            const float t = n ? float(i) / float(n) : 0.0f;
            put(int(std::lround(float(_x0) + t * float(_x1 - _x0))), int(std::lround(float(_y0) + t * float(_y1 - _y0))), _c);
        }
    }
    // An arrow from (x0, y0) to (x1, y1), two pixels thick, with its head at the end.
    void arrow(int _x0, int _y0, int _x1, int _y1, color _c) {
        line(_x0, _y0, _x1, _y1, _c);
        const float dx = float(_x1 - _x0), dy = float(_y1 - _y0);
        // The floor of 1 keeps a zero-length arrow from dividing by zero.
        const float len = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
        const float ux = dx / len, uy = dy / len;
        // The second stroke is shifted by the rounded perpendicular (-uy, ux).
        line(_x0 + int(std::lround(-uy)), _y0 + int(std::lround(ux)), _x1 + int(std::lround(-uy)),
             _y1 + int(std::lround(ux)), _c);
        for (int s : {-1, 1}) {
            // Each barb runs 5 back and 4 sideways: an arrow pointing left to (24, 42) gets barbs
            // ending at (29, 46) and (29, 38).
            const float hx = -ux * 5.0f + float(s) * -uy * 4.0f, hy = -uy * 5.0f + float(s) * ux * 4.0f;
            line(_x1, _y1, _x1 + int(std::lround(hx)), _y1 + int(std::lround(hy)), _c);
        }
    }

    std::shared_ptr<engine::sprite> to_sprite(const std::string& _name) const {
        auto tex = std::make_shared<engine::texture2d>(w, h, c_clear);
        tex->m_name = _name;
        // Texture rows run from the bottom up, so row 0 lands in row h - 1.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tex->set_pixel(x, h - 1 - y, px[size_t(y * w + x)]);
        auto s = std::make_shared<engine::sprite>();
        s->name = _name;
        s->tex = std::move(tex);
        return s;
    }
};

// _t is not clamped; values outside 0 to 1 extrapolate, alpha too.
inline color mix(color _a, color _b, float _t) {
    return {_a.r + (_b.r - _a.r) * _t, _a.g + (_b.g - _a.g) * _t, _a.b + (_b.b - _a.b) * _t, _a.a + (_b.a - _a.a) * _t};
}

}  // namespace content::sprites::pixel
