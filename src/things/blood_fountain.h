#pragma once
// blood_fountain: a spout of blood fixed to the wall. A thing of kind blood_fountain: it rides
// the wall, becomes an ailment on its first active frame, and the laser cauterises it.
#include "things/thing.h"

namespace engine {
class audio_source;
}

namespace game {

class blood_fountain : public thing {
public:
    engine::audio_source* m_audio = nullptr;  // the spouting loop on its own object

    void awake() override;  // hp 0.75..2; the loop starts at a random point, pitch and reach vary
    void start() override;  // volume 0.5, whatever the sound option says
    void fixed_update() override;
};

}  // namespace game
