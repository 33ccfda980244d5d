#include "content/colon_test_props.h"

#include <cmath>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace content {

void colon_test_obstacle::start() { m_start_position = get_transform().position(); }

void colon_test_obstacle::fixed_update() {
    const engine::vec3 p = m_start_position + m_amplitude * std::sin(engine::clock::time() * m_frequency);
    if (auto* rb = object().get_component<engine::rigidbody>()) rb->set_position(p);
    else get_transform().set_position(p);
}

void colon_test_trigger::on_trigger_enter(engine::collider& other) {
    ++m_enter_count;
    engine::log("sandbox trigger entered by " + other.object().name());
}

void colon_test_trigger::on_trigger_exit(engine::collider& other) {
    ++m_exit_count;
    engine::log("sandbox trigger left by " + other.object().name());
}

namespace {
engine::component_registrar<colon_test_obstacle> s_obstacle_reg{
    "colon_test_obstacle", 0, [](engine::fields<colon_test_obstacle>& f) {
        f.field("amplitude", &colon_test_obstacle::m_amplitude);
        f.field("frequency", &colon_test_obstacle::m_frequency);
    }};
engine::component_registrar<colon_test_trigger> s_trigger_reg{"colon_test_trigger", 0};
}  // namespace

}  // namespace content
