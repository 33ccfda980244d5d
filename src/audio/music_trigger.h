#pragma once
// music_trigger: a trigger volume that starts a music through the music player when anything
// enters it, once (it then deactivates its own object).
#include "audio/audio_controller.h"
#include "engine/component.h"

namespace game {

class music_trigger : public engine::component {
public:
    // ---- scene data
    audio_controller* m_audio_controller = nullptr;  // the music to start
    float m_fade_time = 0.0f;                        // seconds; made non-negative on creation

    // ---- engine callbacks
    // Puts the object on the tutorial-trigger layer, makes its collider a trigger volume and takes
    // the fade time's absolute value.
    void awake() override;
    void on_trigger_enter(engine::collider& _other) override;

    // What entering does (the collider plays no part).
    void on_entered();
};

}  // namespace game
