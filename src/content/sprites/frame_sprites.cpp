// The pictures of the game's frame, drawn by code: the start-up logo (the game's name in a
// blocky, dripping hand-made letterform under a small emblem: a cross-section of the bowel with
// its folds and dark lumen), the bars of the transition overlay and the main menu's backdrop.
// Everything is drawn top-down into a small grid and handed over as a nearest-sampled sprite.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/models/noise.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace content::sprites {

namespace {

using engine::color;

// A picture drawn top-down (row 0 at the top), RGBA floats.
struct canvas_px {
    int w = 0, h = 0;
    std::vector<color> px;
    canvas_px(int _w, int _h) : w(_w), h(_h), px(size_t(_w * _h), color{0, 0, 0, 0}) {}
    bool inside(int _x, int _y) const { return _x >= 0 && _y >= 0 && _x < w && _y < h; }
    color& at(int _x, int _y) { return px[size_t(_y * w + _x)]; }
    void put(int _x, int _y, color _c) {
        if (inside(_x, _y)) at(_x, _y) = _c;
    }
    std::shared_ptr<engine::sprite> to_sprite(const std::string& _name) const {
        auto tex = std::make_shared<engine::texture2d>(w, h, color{0, 0, 0, 0});
        tex->m_name = _name;
        // The texture's rows run from the bottom up.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tex->set_pixel(x, h - 1 - y, px[size_t(y * w + x)]);
        auto s = std::make_shared<engine::sprite>();
        s->name = _name;
        s->tex = std::move(tex);
        return s;
    }
};

color mix(color _a, color _b, float _t) {
    return {_a.r + (_b.r - _a.r) * _t, _a.g + (_b.g - _a.g) * _t, _a.b + (_b.b - _a.b) * _t, _a.a + (_b.a - _a.a) * _t};
}

// The title's letters, six cells wide and nine high: heavy strokes with square shoulders, as if
// cut from something that is still bleeding.
struct glyph {
    char c;
    std::array<const char*, 9> rows;
};
constexpr glyph c_glyphs[] = {
    {'P', {"#####.", "##..##", "##..##", "##..##", "#####.", "##....", "##....", "##....", "##...."}},
    {'E', {"######", "##....", "##....", "##....", "#####.", "##....", "##....", "##....", "######"}},
    {'R', {"#####.", "##..##", "##..##", "##..##", "#####.", "##.##.", "##..##", "##..##", "##..##"}},
    {'I', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "######"}},
    {'S', {".####.", "##..##", "##....", ".###..", "...##.", "....##", "....##", "##..##", ".####."}},
    {'T', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."}},
    {'A', {"..##..", ".####.", "##..##", "##..##", "##..##", "######", "##..##", "##..##", "##..##"}},
    {'L', {"##....", "##....", "##....", "##....", "##....", "##....", "##....", "##....", "######"}},
};

const glyph* find_glyph(char _c) {
    for (const glyph& g : c_glyphs)
        if (g.c == _c) return &g;
    return nullptr;
}

// The emblem: the bowel seen end-on, a ring of flesh gathered into folds around a dark lumen
// with the glint of the probe's light deep inside.
void draw_emblem(canvas_px& _p, int _cx, int _cy, float _radius) {
    const color deep{0.22f, 0.02f, 0.03f, 1.0f};
    const color flesh{0.72f, 0.16f, 0.14f, 1.0f};
    const color pale{0.95f, 0.62f, 0.55f, 1.0f};
    const float inner = _radius * 0.34f;
    for (int y = int(_cy - _radius - 2); y <= int(_cy + _radius + 2); ++y)
        for (int x = int(_cx - _radius - 2); x <= int(_cx + _radius + 2); ++x) {
            const float dx = float(x) + 0.5f - float(_cx), dy = float(y) + 0.5f - float(_cy);
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            // Folds wind inwards like a closing sphincter.
            const float fold_r = _radius * (1.0f + 0.05f * std::sin(a * 9.0f));
            if (r > fold_r + 1.0f) continue;
            if (r > fold_r) {
                _p.put(x, y, {0.08f, 0.0f, 0.0f, 1.0f});
                continue;
            }
            const float lumen_r = inner * (1.0f + 0.22f * std::sin(a * 7.0f + 0.6f));
            if (r < lumen_r) {
                // The lumen, with a small glint below its centre (the light comes from above).
                const float gx = dx - 0.0f, gy = dy - inner * 0.25f;
                const bool glint = gx * gx + gy * gy < 2.2f;
                _p.put(x, y, glint ? pale : color{0.02f, 0.0f, 0.0f, 1.0f});
                continue;
            }
            const float folds = 0.5f + 0.5f * std::cos(a * 7.0f + r * 0.45f);
            const float depth = std::clamp((r - lumen_r) / (fold_r - lumen_r), 0.0f, 1.0f);
            color c = mix(deep, flesh, std::clamp(folds * 0.8f + depth * 0.35f, 0.0f, 1.0f));
            // Wet highlights on the fold crests of the upper half.
            if (folds > 0.93f && dy < 0.0f && depth > 0.25f) c = mix(c, pale, 0.6f);
            // Darker towards the lumen, where the light does not reach.
            if (depth < 0.18f) c = mix(c, deep, 0.7f);
            _p.put(x, y, c);
        }
}

// The name in the letterform above, each cell drawn as a `_cell`-pixel block, with drips.
void draw_title(canvas_px& _p, const std::string& _text, int _left, int _top, int _cell) {
    const color outline{0.07f, 0.0f, 0.0f, 1.0f};
    const color top_col{0.88f, 0.22f, 0.16f, 1.0f};
    const color bottom_col{0.42f, 0.02f, 0.04f, 1.0f};
    const color shine{1.0f, 0.7f, 0.62f, 1.0f};
    models::noise_stream rnd(0x7e51u);
    const int glyph_h = 9 * _cell;
    std::vector<uint8_t> ink(size_t(_p.w * _p.h), 0);
    auto set_ink = [&](int _x, int _y) {
        if (_p.inside(_x, _y)) ink[size_t(_y * _p.w + _x)] = 1;
    };
    auto has_ink = [&](int _x, int _y) { return _p.inside(_x, _y) && ink[size_t(_y * _p.w + _x)] != 0; };

    int x0 = _left;
    for (size_t i = 0; i < _text.size(); ++i) {
        const glyph* g = find_glyph(_text[i]);
        // Letters sit a little unevenly, like stamped flesh.
        const int jitter = int(rnd.range(-1.0f, 1.99f));
        if (g) {
            for (int gy = 0; gy < 9; ++gy)
                for (int gx = 0; gx < 6; ++gx) {
                    if (g->rows[size_t(gy)][gx] != '#') continue;
                    for (int sy = 0; sy < _cell; ++sy)
                        for (int sx = 0; sx < _cell; ++sx) set_ink(x0 + gx * _cell + sx, _top + jitter + gy * _cell + sy);
                    // Drips from the lower edges of strokes.
                    // Only where nothing of the letter lies below, so the counters stay clean.
                    bool open_below = true;
                    for (int below = gy + 1; below < 9; ++below)
                        if (g->rows[size_t(below)][gx] == '#') open_below = false;
                    if (open_below && rnd.next01() < 0.45f) {
                        const int dx = x0 + gx * _cell + int(rnd.range(0.0f, float(_cell) - 0.01f));
                        const int len = int(rnd.range(2.0f, gy == 8 ? 13.0f : 6.0f));
                        const int y_start = _top + jitter + (gy + 1) * _cell;
                        for (int k = 0; k < len; ++k) set_ink(dx, y_start + k);
                        // A drop gathers at the end.
                        set_ink(dx - 1, y_start + len);
                        set_ink(dx, y_start + len);
                        set_ink(dx + 1, y_start + len);
                        set_ink(dx, y_start + len + 1);
                    }
                }
        }
        x0 += 7 * _cell;
    }
    // Paint: outline around the ink, a vertical blood gradient inside, a glossy top edge.
    for (int y = 0; y < _p.h; ++y)
        for (int x = 0; x < _p.w; ++x) {
            if (has_ink(x, y)) {
                const float t = std::clamp(float(y - _top) / float(glyph_h), 0.0f, 1.3f);
                color c = mix(top_col, bottom_col, std::min(t, 1.0f));
                if (t > 1.0f) c = mix(bottom_col, {0.3f, 0.0f, 0.02f, 1.0f}, (t - 1.0f) / 0.3f);
                if (!has_ink(x, y - 1) || !has_ink(x, y - 2)) c = mix(c, shine, 0.55f);
                if (!has_ink(x - 1, y)) c = mix(c, bottom_col, 0.5f);
                _p.put(x, y, c);
            } else if (has_ink(x - 1, y) || has_ink(x + 1, y) || has_ink(x, y - 1) || has_ink(x, y + 1)) {
                _p.put(x, y, outline);
            }
        }
}

std::shared_ptr<engine::sprite> make_logo() {
    const std::string title = "PERISTALSIS";
    const int cell = 3;
    const int title_w = int(title.size()) * 7 * cell - cell;
    canvas_px p(title_w + 16, 128);
    draw_emblem(p, p.w / 2, 30, 26.0f);
    draw_title(p, title, 8, 68, cell);
    return p.to_sprite("sprites/peristalsis_logo");
}

// A transition bar: a band of dark, wet flesh with a bright rim along the edge that closes in
// (the lower edge of the top bar, the upper edge of the bottom one).
std::shared_ptr<engine::sprite> make_transition_bar(bool _bottom) {
    canvas_px p(64, 24);
    for (int row = 0; row < p.h; ++row)
        for (int x = 0; x < p.w; ++x) {
            const int y = _bottom ? p.h - 1 - row : row;
            const float v = models::fractal_noise({float(x) * 0.21f, float(y) * 0.35f, 0.0f}, 91u, 3);
            const float t = float(y) / float(p.h - 1);
            color c = mix({0.05f, 0.0f, 0.0f, 1.0f}, {0.32f, 0.04f, 0.05f, 1.0f}, t * t);
            c = mix(c, {0.5f, 0.08f, 0.08f, 1.0f}, std::clamp(v * 0.5f + 0.1f, 0.0f, 0.4f) * t);
            if (y >= p.h - 2) c = {0.75f, 0.3f, 0.26f, 1.0f};
            p.put(x, row, c);
        }
    return p.to_sprite(_bottom ? "sprites/transition_bar_bottom" : "sprites/transition_bar");
}

// The main menu's backdrop: the inside of the bowel lit from the lens, folds receding into the
// dark, with a vignette that leaves the menu's column readable.
std::shared_ptr<engine::sprite> make_menu_background() {
    canvas_px p(256, 144);
    const float cx = 0.62f * float(p.w), cy = 0.5f * float(p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const float dx = (float(x) - cx) / float(p.h), dy = (float(y) - cy) / float(p.h);
            const float r = std::sqrt(dx * dx + dy * dy) + 1e-4f;
            const float a = std::atan2(dy, dx);
            // Rings of folds whose spacing shrinks with depth (1/r), wobbling around the tube.
            const float depth = 0.35f / r;
            // Noise over the angle's circle, not the angle itself, or the seam at ±pi shows.
            const float wobble =
                0.6f * models::fractal_noise({std::cos(a) * 1.6f, std::sin(a) * 1.6f, depth * 0.5f}, 17u, 2);
            const float rings = 0.5f + 0.5f * std::cos(depth * 5.0f + wobble * 2.0f);
            const float light = std::clamp(r * 1.9f, 0.0f, 1.0f);  // the lens lights the near wall
            const float grain = models::fractal_noise({float(x) * 0.15f, float(y) * 0.15f, 1.0f}, 5u, 3);
            color c = mix({0.03f, 0.0f, 0.0f, 1.0f}, {0.46f, 0.08f, 0.07f, 1.0f}, light * (0.55f + 0.45f * rings));
            c = mix(c, {0.7f, 0.28f, 0.22f, 1.0f}, std::clamp((rings - 0.85f) * 4.0f, 0.0f, 1.0f) * light * 0.6f);
            c = mix(c, {0.0f, 0.0f, 0.0f, 1.0f}, std::clamp(grain * 0.25f + 0.1f, 0.0f, 0.3f));
            // The far end is black.
            if (r < 0.08f) c = mix(c, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f - r / 0.08f);
            // Darker on the left, where the menu's items stand.
            const float left = std::clamp(1.0f - float(x) / (0.5f * float(p.w)), 0.0f, 1.0f);
            c = mix(c, {0.0f, 0.0f, 0.0f, 1.0f}, left * 0.7f);
            p.put(x, y, c);
        }
    return p.to_sprite("sprites/main_menu_background");
}

const engine::resources::registrar s_frame_sprites{[] {
    engine::resources::register_generator<engine::sprite>("sprites/peristalsis_logo", [] { return make_logo(); });
    engine::resources::register_generator<engine::sprite>("sprites/transition_bar", [] { return make_transition_bar(false); });
    engine::resources::register_generator<engine::sprite>("sprites/transition_bar_bottom",
                                                          [] { return make_transition_bar(true); });
    engine::resources::register_generator<engine::sprite>("sprites/main_menu_background",
                                                          [] { return make_menu_background(); });
}};

}  // namespace

}  // namespace content::sprites
