#pragma once
// Text for UI labels: one font that covers simplified Chinese, found by fontconfig, rasterised by
// FreeType into a glyph atlas, and laid out (wrapping, alignment) into quads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace engine::font {

// A glyph placed in canvas units: its rectangle (bottom-left, size) and its atlas uv rectangle.
struct glyph_quad {
    vec2 position{0.0f};
    vec2 size{0.0f};
    vec4 uv{0.0f};  // u0, v0, u1, v1
};

struct layout_request {
    std::string_view text;  // UTF-8
    float font_size = 24.0f;  // canvas units
    float pixels_per_unit = 1.0f;  // rasterise at font_size * this many pixels
    vec2 box_position{0.0f};  // the label's rectangle in canvas units
    vec2 box_size{0.0f};
    int alignment = 0;  // text_label::align: row-major upper/middle/lower x left/center/right
    bool wrap = true;
    float line_spacing = 1.0f;
};

// True when the font is loaded (loads it on first call). Without a font, `error` says which
// package to install.
bool available(std::string* _error = nullptr);
// The font file found (empty until loaded).
std::string font_path();
// Lays out the text; glyphs missing from the font are skipped. Empty when no font.
std::vector<glyph_quad> layout(const layout_request& _r);
// Width and line count of laid-out text in canvas units (for tests and fitting).
vec2 measure(const layout_request& _r);
// The atlas every glyph_quad's uv refers to (white, coverage in alpha).
std::shared_ptr<texture2d> atlas();

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string decode_utf8(std::string_view _s);

}  // namespace engine::font
