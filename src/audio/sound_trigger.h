#pragma once
// sound_trigger: a trigger volume with its own audio source that plays whenever anything enters.
// It is not deactivated: each entry plays the sound again, and each entry multiplies the
// source's volume by the sound volume option once more (so below full volume it gets quieter
// every time; that is how the game has always behaved, and scenes rely on few entries).
#include <cstdint>

#include "engine/audio.h"
#include "engine/component.h"

namespace game {

class sound_trigger : public engine::component {
public:
    engine::audio_source* m_as = nullptr;  // the source on the same object
    int32_t m_state = -1;                  // -1 until triggered, then 0
    float m_start_time = 0.0f;             // game time of the last entry

    // ---- engine callbacks
    void awake() override;  // the tutorial-trigger layer, the source, the collider made a trigger
    void on_trigger_enter(engine::collider& _other) override;

    // What entering does: volume × sound option, play, state 0, the ignore-raycast layer.
    void on_entered();
};

}  // namespace game
