// The straight test tube the thing tests stand in: radius 2 around the z axis, -10 to 10.
#include <cmath>

#include "engine/math.h"
#include "engine/mesh.h"
#include "straight_tube.h"
#include "engine/resources.h"

namespace {

std::shared_ptr<engine::mesh> make_tube() { return test_support::straight_tube(40, 32, true); }

engine::resources::registrar s_reg{[] {
    engine::resources::register_generator<engine::mesh>("models/test_straight_tube", make_tube);
}};

}  // namespace
