#pragma once
// louse: a parasite that skitters in place, and panics and screams while a tool hurts it; it
// lasts as long as its scream (less a tenth of a second) under the cutter or the laser.
#include <memory>
#include <vector>

#include "engine/routine.h"
#include "things/grabbable.h"

namespace engine {
class animation;
struct audio_clip;
class audio_source;
}  // namespace engine

namespace game {

class louse : public grabbable {
public:
    // ---- scene data
    std::vector<std::shared_ptr<engine::audio_clip>> m_squirm_clips;
    engine::audio_source* m_squirm_audio = nullptr;

    // ---- found on creation on the louse's own object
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
