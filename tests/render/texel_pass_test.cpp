// The window's pass made on the CPU, without a GL: its probes read as a shader's output would
// be, and the outputs that must send the pass back to the GL. (That its pixels are the shader's
// is checked against the GL itself in render_test.cpp.)
#include <gtest/gtest.h>

#include "engine/texel_pass.h"

using namespace engine;

namespace {

// A 2x2 picture shown on a 4x3 window by nearest sampling, and a dither-like colour function:
// what a shader would give for the probes.
constexpr int c_sw = 2, c_sh = 2, c_dw = 4, c_dh = 3;
int texel_column(int _x) { return _x * c_sw / c_dw; }
int texel_row(int _y) { return _y * c_sh / c_dh; }
uint8_t colour(int _channel, int _place, int _value) { return uint8_t((_value / 16 * 16 + _place + _channel) & 255); }

std::vector<uint8_t> shaded_value_probe() {
    std::vector<uint8_t> px = texel_pass::value_probe();
    for (int y = 0; y < texel_pass::c_value_probe_h; ++y)
        for (int x = 0; x < texel_pass::c_value_probe_w; ++x)
            for (int c = 0; c < 3; ++c) {
                uint8_t& p = px[(size_t(y) * texel_pass::c_value_probe_w + size_t(x)) * 4 + size_t(c)];
                p = colour(c, y * 4 + (x & 3), p);
            }
    return px;
}

std::vector<uint8_t> shown_on_window(const std::vector<uint8_t>& _picture) {
    std::vector<uint8_t> out(size_t(c_dw) * c_dh * 4);
    for (int y = 0; y < c_dh; ++y)
        for (int x = 0; x < c_dw; ++x)
            for (int c = 0; c < 4; ++c)
                out[(size_t(y) * c_dw + size_t(x)) * 4 + size_t(c)] =
                    _picture[(size_t(texel_row(y)) * c_sw + size_t(texel_column(x))) * 4 + size_t(c)];
    return out;
}

texel_pass::tables sized() {
    texel_pass::tables t;
    t.src_w = c_sw;
    t.src_h = c_sh;
    t.dst_w = c_dw;
    t.dst_h = c_dh;
    return t;
}

}  // namespace

TEST(TexelPass, ReadsItsProbesAndMakesWhatTheShaderWould) {
    texel_pass::tables t = sized();
    ASSERT_TRUE(texel_pass::read_colour_table(shaded_value_probe(), t));
    ASSERT_TRUE(texel_pass::read_texel_map(shown_on_window(texel_pass::coordinate_probe(c_sw, c_sh)), t));
    EXPECT_TRUE(texel_pass::uses_pattern(t));
    // Window rows 0 and 1 show texel row 0: the second is a repeat.
    EXPECT_EQ(t.repeats, (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_FALSE(t.pixel_for_pixel);
    const std::vector<uint8_t> picture = {10, 20, 30, 255, 200, 100, 0, 255, 77, 88, 99, 255, 255, 1, 128, 255};
    std::vector<uint32_t> shaded(size_t(c_sw) * c_sh);
    texel_pass::shade_rows(t, picture.data(), shaded.data(), 0, 1);
    texel_pass::shade_rows(t, picture.data(), shaded.data(), 1, c_sh);
    std::vector<uint8_t> out(size_t(c_dw) * c_dh * 4);
    texel_pass::spread_rows(t, shaded.data(), out.data(), 0, 1);
    texel_pass::spread_rows(t, shaded.data(), out.data(), 1, c_dh);
    for (int y = 0; y < c_dh; ++y)
        for (int x = 0; x < c_dw; ++x) {
            const int tx = texel_column(x), ty = texel_row(y);
            const uint8_t* in = &picture[(size_t(ty) * c_sw + size_t(tx)) * 4];
            const uint8_t* px = &out[(size_t(y) * c_dw + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(px[c], colour(c, (ty & 3) * 4 + (tx & 3), in[c])) << x << "," << y << " channel " << c;
            EXPECT_EQ(px[3], 255);
        }
}

TEST(TexelPass, OutputsNotOfItsFormAreRefused) {
    texel_pass::tables t = sized();
    // A colour that is not opaque.
    std::vector<uint8_t> see_through = shaded_value_probe();
    see_through[7 * 4 + 3] = 254;
    EXPECT_FALSE(texel_pass::read_colour_table(see_through, t));
    // A pixel showing a texel outside the picture.
    std::vector<uint8_t> coords = texel_pass::coordinate_probe(c_sw + 1, c_sh);
    std::vector<uint8_t> shown = shown_on_window(texel_pass::coordinate_probe(c_sw, c_sh));
    shown[5 * 4 + 0] = 2;
    EXPECT_FALSE(texel_pass::read_texel_map(shown, t));
    // A probe of the wrong size.
    EXPECT_FALSE(texel_pass::read_texel_map(coords, t));
    // A pass whose places are not those of the texels shown.
    ASSERT_TRUE(texel_pass::read_colour_table(shaded_value_probe(), t));
    ASSERT_TRUE(texel_pass::read_texel_map(shown_on_window(texel_pass::coordinate_probe(c_sw, c_sh)), t));
    const int value = texel_pass::telling_value(t);
    ASSERT_GE(value, 0);
    std::vector<uint8_t> telling(size_t(c_sw) * c_sh * 4);
    for (int ty = 0; ty < c_sh; ++ty)
        for (int tx = 0; tx < c_sw; ++tx) telling[(size_t(ty) * c_sw + size_t(tx)) * 4] = colour(0, (ty & 3) * 4 + (tx & 3), value);
    EXPECT_TRUE(texel_pass::check_pattern(shown_on_window(telling), t, value, t));
    std::vector<uint8_t> shifted = shown_on_window(telling);
    shifted[0] = colour(0, 5, value);
    EXPECT_FALSE(texel_pass::check_pattern(shifted, t, value, t));
    // A colour table whose places all give the same colours tells no place apart.
    texel_pass::tables plain = sized();
    for (auto& channel : plain.colour)
        for (auto& place : channel)
            for (int v = 0; v < 256; ++v) place[size_t(v)] = uint8_t(v);
    EXPECT_FALSE(texel_pass::uses_pattern(plain));
    EXPECT_EQ(texel_pass::telling_value(plain), -1);
}

// The pass is chosen by the threads llvmpipe draws with: its own setting when that is a number,
// else one per core, and never more than the cores the process may use.
TEST(TexelPass, SoftwareGlThreadsFollowLlvmpipesSettingWithinTheCores) {
    struct row {
        const char* setting;
        int cores, threads;
    } rows[] = {
        {nullptr, 2, 2}, {"", 15, 15}, {"3", 15, 3}, {"0", 15, 1}, {"16", 2, 2},
        {"-4", 8, 1},    {"lots", 6, 6}, {"4x", 15, 4}, {nullptr, 0, 1},
    };
    for (const row& r : rows)
        EXPECT_EQ(texel_pass::software_gl_threads(r.setting, r.cores), r.threads)
            << (r.setting ? r.setting : "(unset)") << " on " << r.cores << " cores";
    EXPECT_LE(texel_pass::software_gl_threads(nullptr, 2), texel_pass::c_most_gl_threads);
    EXPECT_GT(texel_pass::software_gl_threads(nullptr, 15), texel_pass::c_most_gl_threads);
}
