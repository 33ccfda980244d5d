/*
 * Forwards the engine's frame and physics callbacks to the gameplay camera, looked up afresh on
 * each call, so a scene without one is skipped.
 */
#include "probe/probe_sandbox_driver.h"

#include "engine/registry.h"
#include "probe/gameplay_camera.h"

namespace game {

void probe_sandbox_driver::update() {
    if (gameplay_camera* cam = help_lib::get_gameplay_camera()) cam->on_update();
}

void probe_sandbox_driver::fixed_update() {
    if (gameplay_camera* cam = help_lib::get_gameplay_camera()) cam->on_fixed_update();
}

namespace {
engine::component_registrar<probe_sandbox_driver> s_reg{"probe_sandbox_driver", 0};
}

}  // namespace game
