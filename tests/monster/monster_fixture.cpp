/*
 * Teleports the gameplay camera, which serves as the probe, and its rigidbody together, dropping
 * any old velocity so it does not drift off the spot.
 */
#include "monster_fixture.h"

#include "engine/physics.h"
#include "probe/gameplay_camera.h"

namespace monster_test {

void monster_fixture::move_probe_to(engine::vec3 _p) {
    game::gameplay_camera* cam = game::help_lib::get_gameplay_camera();
    ASSERT_NE(cam, nullptr);
    cam->get_transform().set_position(_p);
    if (auto* rb = cam->object().get_component<engine::rigidbody>()) {
        rb->set_position(_p);
        rb->set_velocity(engine::vec3(0.0f));
    }
}

}  // namespace monster_test
