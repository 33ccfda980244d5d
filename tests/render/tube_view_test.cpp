// What of a tube a camera inside it can see (tube_view.h), checked against rays cast through the
// mesh: every stretch some line of sight reaches first must be among those kept.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/tube_view.h"
#include "bent_tube.h"

using namespace engine;
using test_tubes::bent_tube;
using test_tubes::c_around;

namespace {

struct view {
    vec3 eye, at;
    mat4 view_proj() const {
        return glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.03f, 60.0f) *
               glm::lookAt(eye, at, std::abs(glm::normalize(at - eye).y) > 0.99f ? vec3(1, 0, 0) : vec3(0, 1, 0));
    }
};

// The stretch the nearest wall along the ray through normalized device point `_ndc` lies in,
// and where the ray meets it.
std::optional<uint32_t> first_hit(const mesh& _m, const view& _v, vec2 _ndc, vec3* _at = nullptr) {
    const mat4 inv = glm::inverse(_v.view_proj());
    const vec4 far = inv * vec4(_ndc, 1.0f, 1.0f);
    const vec3 dir = glm::normalize(vec3(far) / far.w - _v.eye);
    float best = std::numeric_limits<float>::max();
    std::optional<uint32_t> stretch;
    for (size_t t = 0; t + 2 < _m.indices.size(); t += 3) {
        const vec3 a = _m.positions[_m.indices[t]], b = _m.positions[_m.indices[t + 1]], c = _m.positions[_m.indices[t + 2]];
        const vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
        const float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-9f) continue;
        const vec3 s = _v.eye - a;
        const float u = glm::dot(s, p) / det;
        const vec3 q = glm::cross(s, e1);
        const float w = glm::dot(dir, q) / det;
        const float d = glm::dot(e2, q) / det;
        if (u < 0.0f || w < 0.0f || u + w > 1.0f || d <= 0.0f || d >= best) continue;
        best = d;
        stretch = uint32_t(t / (6 * c_around));
        if (_at) *_at = _v.eye + dir * d;
    }
    return stretch;
}

}  // namespace

TEST(TubeView, KeepsEveryStretchALineOfSightReachesAndLeavesOutWhatTheBendHides) {
    const mesh tube = bent_tube();
    const uint32_t stretches = tube.tube.rings - 1;
    const uint32_t before_bend = uint32_t(10.0f / 0.25f);  // the straight stretches
    struct sight {
        view v;
        bool hides_the_far_leg;  // past the bend, out of sight
    };
    const sight sights[] = {
        {{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 9.0f}}, true},      // down the first leg at the bend's wall
        {{{0.0f, 0.0f, -0.015f}, {0.0f, 0.2f, 9.0f}}, true},   // from its very start
        {{{0.3f, -0.4f, 4.0f}, {0.8f, 0.2f, 9.0f}}, true},     // off the axis, looking a little aside
        {{{0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, 1.0f}}, false},     // back the way it came
        {{{2.6f, 0.2f, 12.7f}, {8.0f, 0.0f, 13.0f}}, false},   // in the bend, into the far leg
        {{{0.0f, 0.0f, 3.0f}, {0.0f, 1.0f, 3.0f}}, false},     // at the wall above
    };
    for (const sight& s : sights) {
        SCOPED_TRACE(testing::Message() << "eye " << s.v.eye.x << " " << s.v.eye.y << " " << s.v.eye.z);
        const tube_view tv(tube, mat4(1.0f), s.v.view_proj(), s.v.eye, vec2(0.005f));
        const tube_sections seen = tv.sections();
        ASSERT_FALSE(seen.all) << "the eye is inside the tube";
        ASSERT_LE(seen.first, seen.last);
        ASSERT_LT(seen.last, stretches);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x) {
                vec3 at;
                const auto hit = first_hit(tube, s.v, vec2((float(x) + 0.5f) / 32.0f - 1.0f, (float(y) + 0.5f) / 18.0f - 1.0f), &at);
                if (!hit) continue;  // out of its open end
                EXPECT_GE(*hit, seen.first) << "pixel " << x << ", " << y;
                EXPECT_LE(*hit, seen.last) << "pixel " << x << ", " << y;
                // Something small standing where the ray meets the wall may show.
                EXPECT_TRUE(tv.may_show(at, vec3(0.01f))) << "pixel " << x << ", " << y;
            }
        if (s.hides_the_far_leg) {
            EXPECT_LT(seen.last, stretches - before_bend) << "the far leg is out of sight";
            EXPECT_FALSE(tv.may_show({8.0f, 0.5f, 13.0f}, vec3(0.3f))) << "a thing in the far leg";
        }
        EXPECT_FALSE(tv.may_show({0.0f, 40.0f, 5.0f}, vec3(1.0f))) << "far outside the wall";
        EXPECT_TRUE(tv.may_show(s.v.eye + vec3(0.0f, -1.2f, 0.0f), vec3(0.2f))) << "on the floor under the eye";
    }
    // Moved as a whole, the tube hides the same.
    const mat4 moved = glm::translate(mat4(1.0f), vec3(5.0f, -2.0f, 7.0f)) * glm::rotate(mat4(1.0f), 0.7f, vec3(0, 1, 0));
    const view local{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 9.0f}};
    const view world{vec3(moved * vec4(local.eye, 1.0f)), vec3(moved * vec4(local.at, 1.0f))};
    const tube_sections a = tube_view(tube, mat4(1.0f), local.view_proj(), local.eye, vec2(0.005f)).sections();
    const tube_sections b = tube_view(tube, moved, world.view_proj(), world.eye, vec2(0.005f)).sections();
    EXPECT_FALSE(b.all);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.last, b.last);
}

TEST(TubeView, KnowsNothingHiddenUnlessTheEyeIsWellInsideATube) {
    const mesh tube = bent_tube();
    auto seen_from = [&](const mesh& _m, vec3 _eye, vec3 _at) {
        const view v{_eye, _at};
        return tube_view(_m, mat4(1.0f), v.view_proj(), _eye, vec2(0.005f)).sections();
    };
    EXPECT_TRUE(seen_from(tube, {0.0f, 6.0f, 5.0f}, {0.0f, 0.0f, 5.0f}).all) << "outside, looking at it";
    const view outside{{0.0f, 6.0f, 5.0f}, {0.0f, 0.0f, 5.0f}};
    EXPECT_TRUE(tube_view(tube, mat4(1.0f), outside.view_proj(), outside.eye, vec2(0.005f)).may_show({8.0f, 0.5f, 13.0f}, vec3(0.3f)))
        << "from outside nothing is known hidden";
    EXPECT_TRUE(seen_from(tube, {0.0f, 1.4f, 5.0f}, {0.0f, 1.4f, 9.0f}).all) << "at the wall";
    EXPECT_TRUE(seen_from(tube, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 5.0f}).all) << "before its first ring";
    EXPECT_TRUE(seen_from(tube, {0.0f, 0.0f, -0.05f}, {0.0f, 0.0f, 5.0f}).all) << "past the hair";
    const tube_sections at_the_end = seen_from(tube, {0.0f, 0.0f, -0.015f}, {0.0f, 0.0f, 5.0f});
    EXPECT_FALSE(at_the_end.all) << "a hair outside its first ring (a cap would close it there)";
    EXPECT_EQ(at_the_end.first, 0u);
    // Straight on, nothing is out of sight.
    const mesh straight = bent_tube(30.0f);
    const tube_sections ahead = seen_from(straight, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 9.0f});
    EXPECT_FALSE(ahead.all);
    EXPECT_GE(ahead.last, uint32_t(30.0f / 0.25f) - 1) << "the whole first leg, up to the bend";
    // A layout the vertices do not fill, or none.
    mesh short_of_it = tube;
    short_of_it.tube.rings += 1;
    EXPECT_TRUE(seen_from(short_of_it, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 9.0f}).all);
    mesh plain = tube;
    plain.tube = {};
    EXPECT_TRUE(seen_from(plain, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 9.0f}).all);
}
