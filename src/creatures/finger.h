#pragma once
// finger: a severed finger that twitches from one random clip to the next, changing after each
// clip's nominal length whatever speed it plays at.
#include <string>

#include "engine/routine.h"
#include "things/grabbable.h"

namespace engine {
class animation;
}

namespace game {

class finger : public grabbable {
public:
    engine::animation* m_anim = nullptr;  // found on creation
    float m_clip_time = 0.0f;             // game time when the current twitch began
    float m_clip_time_max = -1.0f;        // its length; -1 until the first twitch

    void awake() override;
    void start() override;
    void update() override;
    // A random twitch clip's name; restarts the measure of its length.
    const std::string& get_random_clip();

private:
    engine::routine play_start();
};

}  // namespace game
