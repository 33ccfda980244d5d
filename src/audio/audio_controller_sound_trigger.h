#pragma once
// audio_controller_sound_trigger: a trigger volume that starts an audio controller's sound (with
// the shortest fade) when anything enters it, once.
#include "audio/audio_controller.h"
#include "engine/component.h"

namespace game {

class audio_controller_sound_trigger : public engine::component {
public:
    // ---- scene data
    audio_controller* m_audio_controller = nullptr;

    // ---- engine callbacks
    void awake() override;  // the tutorial-trigger layer; the collider made a trigger volume
    void on_trigger_enter(engine::collider& _other) override;

    // What entering does: play(0) (the 0.01 s minimum fade) and deactivate its own object.
    void on_entered();
};

}  // namespace game
