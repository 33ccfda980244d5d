#pragma once
// colon_ext_blood_splat_soundfx: wet splats in bursts for the exterior approach (and, quieter,
// the loading screen). Six sources of its own; every 0.3..1.5 s each idle source plays a random
// clip of m_splats at a low pitch, its loudness scaled by m_volume_mult (which the scene's
// controller raises) and by the sound-volume option. Disabling it stops them all.
#include <array>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace engine {
struct audio_clip;
class audio_source;
}  // namespace engine

namespace game {

class colon_ext_blood_splat_soundfx : public engine::component {
public:
    static constexpr int c_audio_source_num = 6;

    // ---- scene data
    std::vector<std::shared_ptr<engine::audio_clip>> m_splats;

    // ---- state
    std::array<engine::audio_source*, c_audio_source_num> m_audio_src{};  // on a child made on creation
    float m_timer = 0.0f;        // seconds to the next burst
    float m_volume_mult = 0.0f;  // 0..1, set by the scene's controller

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
};

}  // namespace game
