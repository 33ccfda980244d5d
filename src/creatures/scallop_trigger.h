#pragma once
// scallop_trigger: the volume in front of a scallop. The first thing that enters opens the
// scallop's top over five seconds onto its pearl, with the glitter and the grinding sound; it
// never closes again.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class particle_system;
class transform;
}  // namespace engine

namespace game {

class audio_controller;
class thing;

class scallop_trigger : public engine::component {
public:
    // ---- scene data
    engine::transform* m_scallop_tr = nullptr;  // the hinged top
    engine::transform* m_target_tr = nullptr;   // its rotation is the opened top's
    thing* m_scallop_top = nullptr;             // the top as a thing (its wall sway follows)
    engine::particle_system* m_pearl_particles = nullptr;

    // ---- state
    audio_controller* m_audio_controller = nullptr;  // on the trigger's own object
    int32_t m_state = 0;                              // 0 closed, 1 opening, 2 open
    float m_start_time = 0.0f;
    bool m_audio_triggered = false;
    engine::quat m_start_rot{1, 0, 0, 0};
    engine::quat m_target_rot{1, 0, 0, 0};
    // Where the hinge turns and where the top thing rests on the wall when the scene starts:
    // the opening carries that rest point round the hinge, and the wall sway goes on about it.
    engine::vec3 m_hinge_pivot{0.0f};
    engine::vec3 m_top_rest{0.0f};

    static constexpr int32_t c_closed = 0;
    static constexpr int32_t c_opening = 1;
    static constexpr int32_t c_open = 2;
    static constexpr float c_open_time = 5.0f;

    void awake() override;
    void start() override;
    void on_trigger_enter(engine::collider& _other) override;
    void fixed_update() override;
};

}  // namespace game
