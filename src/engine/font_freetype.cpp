// The UI font on fontconfig and FreeType.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/font.h"
#include "engine/log.h"

namespace engine::font {

namespace {

constexpr int c_atlas_size = 1024;

// One cached result per code point and pixel size. An entry with present false records a glyph the
// font lacks or could not render, so the lookup is not repeated.
struct glyph_info {
    int atlas_x = 0, atlas_y = 0;  // bottom-left in the atlas
    int width = 0, height = 0;
    int bearing_x = 0, bearing_y = 0;  // pen to the bitmap's left and top, pixels
    float advance = 0.0f;              // pixels
    bool present = false;
};

struct font_state {
    bool tried = false;
    bool loaded = false;
    std::string error;
    std::string path;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int current_pixel_size = 0;
    std::map<std::pair<char32_t, int>, glyph_info> glyphs;
    std::shared_ptr<texture2d> atlas;
    // Shelf packing: the current row's top-left pen and height (rows fill from the top down).
    int pen_x = 1, pen_y = 1, row_height = 0;
    // The face goes first, because closing the library also destroys the faces opened from it.
    ~font_state() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};
font_state s_font;

// Tries once to find and open the font. Each early return leaves loaded false and a reason in
// error, which available() logs and passes on.
void load_font() {
    s_font.tried = true;
    const char* missing = "ui: no font covering simplified Chinese was found; install fonts-wqy-microhei "
                          "(or another CJK font fontconfig finds for \"sans:lang=zh-cn\")";
    if (!FcInit()) {
        s_font.error = "ui: fontconfig failed to start";
        return;
    }
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans:lang=zh-cn"));
    // Both substitutions must come before the match, which expects a pattern already completed by
    // the configuration and the defaults.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) {
        s_font.error = missing;
        return;
    }
    FcChar8* file = nullptr;
    int index = 0;
    FcLangSet* langs = nullptr;
    bool covers = false;
    // fontconfig returns the nearest font even when it lacks the requested language, so coverage
    // is checked separately. A font for the same language in another territory is accepted.
    if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch && langs)
        covers = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file || !covers) {
        FcPatternDestroy(match);
        s_font.error = missing;
        return;
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The file string belongs to the match pattern, so it is copied before the pattern is
    // destroyed.
    s_font.path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
    if (FT_Init_FreeType(&s_font.library) != 0) {
        s_font.error = "ui: FreeType failed to start";
        return;
    }
    // A collection (.ttc) holds several faces: the index picks the one fontconfig matched.
    if (FT_New_Face(s_font.library, s_font.path.c_str(), index, &s_font.face) != 0) {
        s_font.error = "ui: cannot open the font " + s_font.path;
        return;
    }
    // White everywhere; the alpha is the coverage.
    s_font.atlas = std::make_shared<texture2d>(c_atlas_size, c_atlas_size, color(1.0f, 1.0f, 1.0f, 0.0f));
    s_font.atlas->m_name = "font_atlas";
    s_font.atlas->m_nearest = true;
    s_font.loaded = true;
}

// Empties the cache and the atlas together, as cached positions mean nothing once the pixels are
// cleared. References returned earlier by get_glyph end here.
void reset_atlas() {
    s_font.glyphs.clear();
    // Only every fourth byte, the alpha, is cleared; the colour stays white.
    for (size_t i = 3; i < s_font.atlas->m_pixels.size(); i += 4) s_font.atlas->m_pixels[i] = 0;
    s_font.pen_x = s_font.pen_y = 1;
    s_font.row_height = 0;
    ++s_font.atlas->m_version;
}

// Returns the cached glyph or rasterises it, copies its coverage into the current shelf and caches
// it. The reference stays valid while other glyphs are added, as map nodes do not move, but not
// across reset_atlas().
const glyph_info& get_glyph(char32_t _cp, int _px) {
    auto key = std::make_pair(_cp, _px);
    if (auto it = s_font.glyphs.find(key); it != s_font.glyphs.end()) return it->second;
    glyph_info g;
    // The face holds one size at a time, shared with layout(); current_pixel_size must follow
    // every change.
    if (s_font.current_pixel_size != _px) {
        FT_Set_Pixel_Sizes(s_font.face, 0, FT_UInt(_px));
        s_font.current_pixel_size = _px;
    }
    FT_UInt index = FT_Get_Char_Index(s_font.face, FT_ULong(_cp));
    if (index != 0 && FT_Load_Glyph(s_font.face, index, FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = s_font.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.present = true;
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.bearing_x = slot->bitmap_left;
        g.bearing_y = slot->bitmap_top;
        // FreeType gives the advance in 1/64 pixel: 832 becomes 13 pixels.
        g.advance = float(slot->advance.x) / 64.0f;
        // A space has an advance but no bitmap, so it takes no atlas room.
        if (g.width > 0 && g.height > 0) {
            // One empty pixel is kept between neighbours. With the pen at 1000, a glyph 30 wide
            // needs 1031 > 1024 and opens a new shelf.
            if (s_font.pen_x + g.width + 1 > c_atlas_size) {
                s_font.pen_x = 1;
                s_font.pen_y += s_font.row_height + 1;
                s_font.row_height = 0;
            }
            if (s_font.pen_y + g.height + 1 > c_atlas_size) {
                // Full: start again; glyphs still in use are rasterised anew on demand.
                reset_atlas();
                // The glyph is not cached yet, so the retry rasterises it again. An empty atlas
                // takes bitmaps up to 1022 pixels each way.
                return get_glyph(_cp, _px);
            }
            // The atlas rows run bottom-up: glyph row r (top-down) goes to atlas row top - r.
            int top = c_atlas_size - 1 - s_font.pen_y;
            auto& px = s_font.atlas->m_pixels;
            for (int r = 0; r < g.height; ++r) {
                // Rows are stepped by pitch, not width, because bitmap rows may be padded.
                const unsigned char* src = bm.buffer + r * bm.pitch;
                int ay = top - r;
                for (int c = 0; c < g.width; ++c)
                    px[(size_t(ay) * c_atlas_size + size_t(s_font.pen_x + c)) * 4 + 3] = src[c];
            }
            g.atlas_x = s_font.pen_x;
            // For pen_y = 1 and height 20, top is 1022 and the rows fill 1022 down to 1003, so the
            // bottom is 1003.
            g.atlas_y = top - g.height + 1;
            s_font.pen_x += g.width + 1;
            s_font.row_height = std::max(s_font.row_height, g.height);
            ++s_font.atlas->m_version;
        }
    }
    return s_font.glyphs.emplace(key, g).first->second;
}

// Chinese text has no spaces between words, so a line may break after any character in these
// ranges.
bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

struct line {
    std::vector<std::pair<char32_t, float>> glyphs;  // code point and pen x (pixels)
    float width = 0.0f;
};

// Breaks text greedily, with pen positions in pixels from each line's start. There is at least one
// line, even for empty text, and each newline adds another.
std::vector<line> break_lines(const std::u32string& _text, int _px, float _max_width_px, bool _wrap) {
    std::vector<line> lines(1);
    // The last place the current line may break: the glyph index after which to break.
    int break_at = -1;
    float pen = 0.0f;
    for (char32_t c : _text) {
        if (c == U'\n') {
            lines.push_back({});
            pen = 0.0f;
            break_at = -1;
            continue;
        }
        if (c == U'\r') continue;
        const glyph_info& g = get_glyph(c, _px);
        float adv = g.present ? g.advance : 0.0f;
        line& cur = lines.back();
        // A space never starts a new line; it may hang past the edge. A glyph wider than the limit
        // stays alone on its line, since an empty line is not broken.
        if (_wrap && _max_width_px > 0.0f && pen + adv > _max_width_px && !cur.glyphs.empty() && c != U' ') {
            // Move the glyphs after the break point to a new line.
            line next;
            // With 10-pixel glyphs and a 40-pixel limit, "ab cd" overflows at d: break_at is 2,
            // split 3 and shift 30, so c moves to 0 and d lands at 10. Without a break point the
            // line is cut right before the new glyph.
            size_t split = break_at >= 0 ? size_t(break_at) + 1 : cur.glyphs.size();
            float shift = split < cur.glyphs.size() ? cur.glyphs[split].second : pen;
            for (size_t i = split; i < cur.glyphs.size(); ++i)
                next.glyphs.push_back({cur.glyphs[i].first, cur.glyphs[i].second - shift});
            cur.glyphs.resize(split);
            // Trailing spaces do not count towards the width of the broken line.
            while (!cur.glyphs.empty() && cur.glyphs.back().first == U' ') cur.glyphs.pop_back();
            pen -= shift;
            lines.push_back(std::move(next));
            break_at = -1;
        }
        // Fetched again because adding a line may have moved the vector's storage and left cur
        // dangling.
        line& l = lines.back();
        l.glyphs.push_back({c, pen});
        pen += adv;
        if (c == U' ' || is_cjk(c)) break_at = int(l.glyphs.size()) - 1;
    }
    for (auto& l : lines) {
        float w = 0.0f;
        for (auto& [c, x] : l.glyphs) {
            const glyph_info& g = get_glyph(c, _px);
            if (c != U' ') w = std::max(w, x + g.advance);
        }
        l.width = w;
    }
    return lines;
}

}  // namespace

// The lead byte gives the number of continuation bytes. After an error only one byte is skipped,
// so decoding resumes at the next possible lead byte.
std::u32string decode_utf8(std::string_view _s) {
    std::u32string out;
    size_t i = 0;
    while (i < _s.size()) {
        unsigned char c = static_cast<unsigned char>(_s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the text fails here before its bytes are read: a final
        // E4 B8 yields two U+FFFD.
        if (extra < 0 || i + size_t(extra) >= _s.size()) {
            if (extra != 0) {
                out.push_back(0xFFFD);
                ++i;
                continue;
            }
        }
        // The mask keeps the lead byte's payload bits. E4 B8 AD starts as 4, becomes 0x138, then
        // 0x4E2D.
        char32_t cp = extra == 0 ? c : char32_t(c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(_s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

bool available(std::string* _error) {
    if (!s_font.tried) {
        load_font();
        if (!s_font.loaded) log_error(s_font.error);
    }
    if (!s_font.loaded && _error) *_error = s_font.error;
    return s_font.loaded;
}

std::string font_path() { return s_font.path; }

// Null when the font could not be loaded.
std::shared_ptr<texture2d> atlas() {
    available();
    return s_font.atlas;
}

namespace {

int pixel_size_of(const layout_request& _r) {
    return std::clamp(int(std::lround(_r.font_size * _r.pixels_per_unit)), 4, 256);
}

}  // namespace

// The height returned is a line count, not a length. The box width still decides where lines wrap,
// and zero turns wrapping off.
vec2 measure(const layout_request& _r) {
    if (!available()) return vec2(0.0f);
    int px = pixel_size_of(_r);
    float units_per_px = 1.0f / std::max(1e-4f, _r.pixels_per_unit);
    auto lines = break_lines(decode_utf8(_r.text), px, _r.box_size.x / units_per_px, _r.wrap);
    float w = 0.0f;
    for (auto& l : lines) w = std::max(w, l.width);
    return {w * units_per_px, float(lines.size())};
}

std::vector<glyph_quad> layout(const layout_request& _r) {
    std::vector<glyph_quad> out;
    if (!available() || _r.text.empty()) return out;
    int px = pixel_size_of(_r);
    float upp = 1.0f / std::max(1e-4f, _r.pixels_per_unit);  // canvas units per pixel
    auto lines = break_lines(decode_utf8(_r.text), px, _r.box_size.x / upp, _r.wrap);
    // If break_lines found every glyph in the cache, the face may still be set to another size,
    // and the metrics below are read from the face.
    if (s_font.current_pixel_size != px) {
        FT_Set_Pixel_Sizes(s_font.face, 0, FT_UInt(px));
        s_font.current_pixel_size = px;
    }
    float ascender = float(s_font.face->size->metrics.ascender) / 64.0f;
    // FreeType's descender is normally negative, below the baseline; the sign is flipped to get a
    // depth.
    float descender = -float(s_font.face->size->metrics.descender) / 64.0f;
    float line_h = float(s_font.face->size->metrics.height) / 64.0f * std::max(0.1f, _r.line_spacing);
    // Three lines with line_h 30, ascender 25 and descender 7 give 60 + 32 = 92.
    float block_h = line_h * float(lines.size() - 1) + ascender + descender;
    int row = _r.alignment / 3;  // 0 upper, 1 middle, 2 lower
    int col = _r.alignment % 3;  // 0 left, 1 center, 2 right
    float box_h = _r.box_size.y / upp;
    float box_w = _r.box_size.x / upp;
    // The first baseline, in pixels from the box's bottom.
    float top = row == 0 ? box_h : row == 1 ? (box_h + block_h) * 0.5f : block_h;
    // For that block centred in a box 200 high, top is 146 and the first baseline 121.
    float baseline = top - ascender;
    const float inv = 1.0f / float(c_atlas_size);
    for (const line& l : lines) {
        float x0 = col == 0 ? 0.0f : col == 1 ? (box_w - l.width) * 0.5f : box_w - l.width;
        // Whole pixels keep the glyphs crisp at the target's resolution.
        x0 = std::round(x0);
        float by = std::round(baseline);
        for (auto& [c, pen] : l.glyphs) {
            const glyph_info& g = get_glyph(c, px);
            if (!g.present || g.width == 0 || g.height == 0) continue;
            glyph_quad q;
            float gx = x0 + pen + float(g.bearing_x);
            // The bitmap's bottom edge: bearing_y 15 with height 20 puts it 5 pixels below the
            // baseline.
            float gy = by + float(g.bearing_y - g.height);
            q.position = _r.box_position + vec2(gx, gy) * upp;
            q.size = vec2(float(g.width), float(g.height)) * upp;
            q.uv = {float(g.atlas_x) * inv, float(g.atlas_y) * inv, float(g.atlas_x + g.width) * inv,
                    float(g.atlas_y + g.height) * inv};
            out.push_back(q);
        }
        baseline -= line_h;
    }
    return out;
}

}  // namespace engine::font
