#pragma once
// tubby_end: the screaming fleshy creature that ends the fat man's last stage. It writhes in
// pain and screams while a tool works on it, calms half a second after the last hurt, and when
// it bursts its remains (m_tubby_gib) reappear where they settled, to be washed away.
#include "things/cuttable.h"
#include "things/grabbable.h"

namespace engine {
class animation;
}

namespace game {

class audio_controller;

class tubby_end : public cuttable {
public:
    engine::animation* m_anim = nullptr;           // found on creation
    float m_no_pain_time = 0.0f;                   // seconds since the last hurt
    audio_controller* m_squirm_audio = nullptr;    // object "squirm_audio"
    audio_controller* m_scream_audio = nullptr;    // object "scream_audio"
    engine::game_object* m_tubby_gib = nullptr;    // the remains (scene data)

    static constexpr float c_calm_after = 0.5f;

    void awake() override;
    void start() override;
    void on_damaged() override;
    void on_fixed_update() override;
    void late_update() override;
    void on_explode() override;

private:
    void pain_animation();
    void idle_animation();
};

// tubby_gib: the tubby's remains. They drop and settle when the stage starts, hide, and show
// again in place when the tubby bursts; washing them away ends the stage.
class tubby_gib : public grabbable {
public:
    bool m_has_started = false;

    void awake() override;
    void on_dynamic_update() override;
    void on_flush_completion() override;
};

}  // namespace game
