#pragma once
// egg_sack: a throbbing sack on the wall that bursts into wriggling larvae when cut; egg_larvae
// are its gibs, each wriggling at its own speed every time it appears.
#include <memory>
#include <vector>

#include "things/cuttable.h"
#include "things/grabbable.h"

namespace engine {
class animation;
struct audio_clip;
class audio_source;
}  // namespace engine

namespace game {

class egg_sack : public cuttable {
public:
    // ---- scene data
    std::vector<std::shared_ptr<engine::audio_clip>> m_squirm_clips;
    engine::audio_source* m_squirm_audio = nullptr;

    // ---- found on creation: every player in the sack
    std::vector<engine::animation*> m_anims;

    void awake() override;
    void start() override;
};

class egg_larvae : public grabbable {
public:
    void on_enable() override;
};

}  // namespace game
