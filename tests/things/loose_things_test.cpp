// Loose things from their templates dropped in the tube: a coin, the thinnest of them, lands on
// the wall's small triangles and stays inside, however it turns as it falls.
#include <cmath>

#include "things/thing.h"
#include "things_fixture.h"

using namespace engine;

namespace {

class LooseThings : public things_test::things_fixture {};

TEST_F(LooseThings, ACoinDroppedOnTheWallStaysInsideTheTube) {
    struct drop_case {
        float height;  // of its centre above the floor of the tube
        vec3 tilt;     // euler angles, degrees
    };
    const drop_case cases[] = {{0.35f, {40, 25, 10}}, {0.35f, {0, 0, 0}},  {0.35f, {70, 10, 30}},
                               {1.5f, {40, 25, 10}},  {1.5f, {90, 0, 0}},  {3.0f, {15, 60, 5}}};
    std::string objects;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const vec3 e = cases[i].tilt;
        const quat q = math::euler(e);
        char json[400];
        std::snprintf(json, sizeof json,
                      "%s{ \"template\": \"things/coin\", \"name\": \"coin_%zu\", \"position\": [0, %f, %f], "
                      "\"rotation\": [%f, %f, %f, %f] }",
                      i ? "," : "", i, -things_test::c_tube_radius + cases[i].height, -7.5f + 3.0f * float(i), q.x, q.y,
                      q.z, q.w);
        objects += json;
    }
    load_stage(objects);
    frames(100);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const vec3 p = find_object("coin_" + std::to_string(i))->get_transform().position();
        SCOPED_TRACE(::testing::Message() << "dropped from " << cases[i].height << " tilted " << cases[i].tilt.x
                                          << "," << cases[i].tilt.y << "," << cases[i].tilt.z);
        // On the floor, on the inner side of the wall: never out through it.
        const float from_axis = std::hypot(p.x, p.y);
        EXPECT_LT(from_axis, things_test::c_tube_radius);
        EXPECT_GT(from_axis, things_test::c_tube_radius - 0.15f);
    }
}

}  // namespace
