#pragma once
// Inside the audio facility: what an output backend does. The audio system owns one backend
// and drives its voices from the sources' state once per frame. Backends: OpenAL Soft on the
// default device or in loopback (audio_openal.cpp), and the silent one (audio_silent.cpp).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/math.h"

namespace engine::audio {

// What one voice plays, set each frame. The position is relative to the listener (x right,
// y up, z forward), already scaled by the spatial blend; gain includes distance attenuation.
struct voice_params {
    float m_gain = 1.0f;
    float m_pitch = 1.0f;
    vec3 m_position{0.0f};
    bool m_loop = false;
};

class backend {
public:
    virtual ~backend() = default;
    virtual const char* name() const = 0;
    virtual int voice_count() const = 0;
    // Starts voice v on `_clip` from `_offset` seconds (the clip outlives the voice's use).
    virtual void start(int _v, const std::shared_ptr<audio_clip>& _clip, float _offset,
                       const voice_params& _params) = 0;
    virtual void update(int _v, const voice_params& _params) = 0;
    virtual void stop(int _v) = 0;
    // Called once per frame after the voices are updated, with the frame time: a loopback
    // backend renders that much of the mix.
    virtual void end_frame(float _dt) {}
    // Loopback backends: the interleaved stereo mix rendered so far.
    virtual std::vector<float>* captured() { return nullptr; }
};

// The backends. open_device returns null (and fills `_why`) when there is no usable device.
std::unique_ptr<backend> open_device(std::string& _why);
std::unique_ptr<backend> open_loopback(std::string& _why);
std::unique_ptr<backend> make_silent();

}  // namespace engine::audio
