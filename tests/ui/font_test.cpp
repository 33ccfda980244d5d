// The UI font: found by fontconfig with simplified Chinese coverage, decoded and laid out.
#include <gtest/gtest.h>

#include "engine/font.h"

using namespace engine;

namespace {

// Size 24 at one pixel per unit, in a box whose lower left corner is always (100, 50), so the
// edges a test expects follow from the box size alone. Alignment 0 is upper left, 4 the middle and
// 8 lower right.
font::layout_request request(std::string_view text, vec2 box, int alignment = 0, bool wrap = true) {
    font::layout_request r;
    r.text = text;
    r.font_size = 24.0f;
    r.pixels_per_unit = 1.0f;
    r.box_position = {100.0f, 50.0f};
    r.box_size = box;
    r.alignment = alignment;
    r.wrap = wrap;
    return r;
}

TEST(Font, AFontCoveringSimplifiedChineseIsFound) {
    std::string error;
    ASSERT_TRUE(font::available(&error)) << error;
    EXPECT_FALSE(font::font_path().empty());
    // Every glyph of a Chinese line is in the font: one quad per character.
    auto quads = font::layout(request("结肠镜检查", {1000, 100}));
    EXPECT_EQ(quads.size(), 5u);
    for (const auto& q : quads) {
        EXPECT_GT(q.size.x, 4.0f);
        // A quad's uv holds two corners, x and y then z and w, so this asks for a glyph with some
        // width in the texture.
        EXPECT_GT(q.uv.z, q.uv.x);
    }
}

TEST(Font, Utf8DecodesAndReplacesBrokenBytes) {
    EXPECT_EQ(font::decode_utf8("a肠"), (std::u32string{U'a', U'\u80A0'}));
    // 0xE8 announces three bytes but only two follow the quote; each byte of the broken sequence
    // is replaced on its own, hence two U+FFFD.
    EXPECT_EQ(font::decode_utf8("\xE8\x82"), (std::u32string{0xFFFD, 0xFFFD}));  // cut short
    // The literal is split because a hex escape takes every hex digit after it and would swallow
    // the b.
    EXPECT_EQ(font::decode_utf8("\xFF" "b"), (std::u32string{0xFFFD, U'b'}));
    EXPECT_EQ(font::decode_utf8("\xF0\x9F\x98\x80"), (std::u32string{0x1F600}));
}

TEST(Font, WrappingBreaksAtSpacesAndBetweenChineseCharacters) {
    ASSERT_TRUE(font::available());
    const std::string english = "the probe goes deeper into the dark";
    // The y of a measurement is a number of lines, while x is a width in box units.
    EXPECT_EQ(font::measure(request(english, {2000, 100})).y, 1.0f);
    vec2 narrow = font::measure(request(english, {120, 400}));
    EXPECT_GT(narrow.y, 2.0f);
    EXPECT_LE(narrow.x, 120.0f);
    const std::string chinese = "她吞下了结婚戒指医生说没有关系";
    EXPECT_GT(font::measure(request(chinese, {100, 400})).y, 2.0f) << "Chinese breaks without spaces";
    EXPECT_EQ(font::measure(request(chinese, {100, 400}, 0, false)).y, 1.0f) << "no wrapping asked";
    EXPECT_EQ(font::measure(request("one\ntwo", {2000, 100})).y, 2.0f);
}

TEST(Font, AlignmentPlacesTheTextInItsBox) {
    ASSERT_TRUE(font::available());
    const vec2 box{400, 200};
    // Bounds of all quads as (min x, min y, max x, max y), started inside out so that the first
    // glyph sets every side.
    auto span = [](const std::vector<font::glyph_quad>& q) {
        vec4 s{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& g : q) {
            s.x = std::min(s.x, g.position.x);
            s.y = std::min(s.y, g.position.y);
            s.z = std::max(s.z, g.position.x + g.size.x);
            s.w = std::max(s.w, g.position.y + g.size.y);
        }
        return s;
    };
    vec4 upper_left = span(font::layout(request("肠道", box, 0)));
    vec4 middle_center = span(font::layout(request("肠道", box, 4)));
    vec4 lower_right = span(font::layout(request("肠道", box, 8)));
    // Upper left: against the box's left and top edges (box from (100, 50) to (500, 250)).
    EXPECT_NEAR(upper_left.x, 100.0f, 6.0f);
    // The y axis points up, so the top of the text is w and the top edge of the box is 50 + 200 =
    // 250.
    EXPECT_NEAR(upper_left.w, 250.0f, 10.0f);
    EXPECT_NEAR(lower_right.z, 500.0f, 6.0f);
    EXPECT_NEAR(lower_right.y, 50.0f, 10.0f);
    EXPECT_NEAR((middle_center.x + middle_center.z) * 0.5f, 300.0f, 4.0f);
    EXPECT_NEAR((middle_center.y + middle_center.w) * 0.5f, 150.0f, 8.0f);
}

}  // namespace
