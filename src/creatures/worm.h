#pragma once
// worm: a parasite on the wall that wriggles in one of its two idle clips from a random moment at
// a slightly random speed, squirms audibly, and squeals when the grabber tears it off.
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

class worm : public grabbable {
public:
    // ---- scene data
    std::vector<std::shared_ptr<engine::audio_clip>> m_clips;          // pluck sounds, one at random
    std::vector<std::shared_ptr<engine::audio_clip>> m_squirm_clips;   // squirm loops, one at random
    engine::audio_source* m_squirm_audio = nullptr;

    // ---- found on creation on the worm's own object
    engine::animation* m_anim = nullptr;
    engine::audio_source* m_audio = nullptr;  // the pluck sound

    void awake() override;
    void start() override;
    void start_pluck(engine::vec3 _grab_vector, float _spread_mult, float _force_mult) override;

private:
    engine::routine play_start();
};

}  // namespace game
