#pragma once
// tick: a parasite that sits swollen on the wall and scrabbles, at double speed, screaming, while
// a tool hurts it; it stays that fast after it snaps back.
#include "engine/routine.h"
#include "things/grabbable.h"

namespace engine {
class animation;
class audio_source;
}  // namespace engine

namespace game {

class tick : public grabbable {
public:
    // ---- found on creation on the tick's own object
    engine::animation* m_anim = nullptr;
    engine::audio_source* m_audio = nullptr;  // holds the scream

    void awake() override;
    void start() override;
    void on_damaged() override;
    void on_snap_back() override;

private:
    engine::routine play_start();
};

}  // namespace game
