#pragma once
// Small props of the test colon (the sandbox scene).
//
// colon_test_obstacle: a kinematic obstruction that sways on the spot, moved each physics step
// through its rigid body the way things ride the breathing wall. Fields: "m_amplitude" (a
// 3-vector, units), "m_frequency" (radians per second).
//
// colon_test_trigger: a trigger volume that logs who enters and leaves it, so that a headless
// run shows the probe passing ("sandbox trigger entered by 3d_camera").
//
// Meshes for them: "models/colon_test_box" (a unit cube) and "models/colon_test_ball" (a
// sphere of radius 0.5), scaled by their objects.
#include "engine/component.h"
#include "engine/math.h"

namespace content {

class colon_test_obstacle : public engine::component {
public:
    engine::vec3 m_amplitude{0.0f, 0.3f, 0.0f};
    float m_frequency = 1.5f;

    void start() override;
    void fixed_update() override;

private:
    engine::vec3 m_start_position{0.0f};  // where the scene put it
};

class colon_test_trigger : public engine::component {
public:
    int m_enter_count = 0;
    int m_exit_count = 0;

    void on_trigger_enter(engine::collider& other) override;
    void on_trigger_exit(engine::collider& other) override;
};

}  // namespace content
