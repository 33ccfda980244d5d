#pragma once
// shell: a live shotgun shell. Washed away it ends the stage; drilled or burnt for three tenths
// of a second it goes off: the blast, the flash, the music cut, the probe frozen, the stage
// marked ultra-bad and ended three seconds later.
#include "engine/routine.h"
#include "things/grabbable.h"

namespace engine {
class audio_source;
}

namespace game {

class shell : public grabbable {
public:
    engine::audio_source* m_audio = nullptr;  // its own source: the blast

    static constexpr float c_hp = 0.3f;
    static constexpr float c_end_delay = 3.0f;

    void awake() override;
    void start() override;
    void on_flush_completion() override;
    // The cutter and the laser call it when its hit points run out.
    void on_death() override;

    // It went off (the stage is ending through its blast).
    bool m_has_exploded = false;

private:
    static engine::routine end_after_blast(float _delay);
};

}  // namespace game
