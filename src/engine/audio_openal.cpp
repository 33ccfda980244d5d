// The OpenAL Soft output: the default device, or a loopback device that renders the mix into
// memory (ALC_SOFT_loopback) for tests and tools. Every source is listener-relative: the audio
// system computes the position relative to the ears, the distance fade and the Doppler shift
// itself, so OpenAL only pans, resamples and mixes.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio_backend.h"

namespace engine::audio {

namespace {

// An upper limit, not a promise: open() keeps as many sources as the device grants, and
// voice_count() reports that number.
constexpr int c_voices = 64;
constexpr int c_loopback_rate = 44100;

// open() has to succeed before a voice is used. Voice numbers index m_sources and m_voice_clips
// alike, so both keep the same size and no call checks its index.
class openal_backend : public backend {
public:
    // Also runs after a failed open(), so each handle may still be null. The order matters: OpenAL
    // refuses to delete a buffer that is attached to a source, so the sources let go of theirs
    // first, and the context must go before its device is closed.
    ~openal_backend() override {
        if (m_context) {
            alcMakeContextCurrent(m_context);
            for (ALuint s : m_sources) {
                alSourceStop(s);
                alSourcei(s, AL_BUFFER, 0);
            }
            if (!m_sources.empty()) alDeleteSources(ALsizei(m_sources.size()), m_sources.data());
            for (auto& [key, entry] : m_buffers) alDeleteBuffers(1, &entry.m_buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
        }
        if (m_device) alcCloseDevice(m_device);
    }

    // Opens the default device (or a loopback one); false with the reason.
    bool open(bool _loopback, std::string& _why) {
        if (_loopback) {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
                _why = "ALC_SOFT_loopback missing";
                return false;
            }
            auto open_loopback =
                reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!open_loopback || !m_render) {
                _why = "loopback functions missing";
                return false;
            }
            m_device = open_loopback(nullptr);
            if (!m_device) {
                _why = "cannot open a loopback device";
                return false;
            }
            // The format has to match what end_frame() expects: two floats per sample frame, at
            // the rate it uses to turn seconds into frames. The list ends with 0.
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY, c_loopback_rate, ALC_HRTF_SOFT, ALC_FALSE, 0};
            m_context = alcCreateContext(m_device, attrs);
        } else {
            m_device = alcOpenDevice(nullptr);
            if (!m_device) {
                _why = "alcOpenDevice failed";
                return false;
            }
            m_context = alcCreateContext(m_device, nullptr);
        }
        if (!m_context || !alcMakeContextCurrent(m_context)) {
            _why = "cannot create an OpenAL context";
            return false;
        }
        m_loopback = _loopback;
        // Distance, roll-off and Doppler are worked out by the audio system.
        alDistanceModel(AL_NONE);
        alDopplerFactor(0.0f);
        // Without this extension buffer_for() converts the samples to 16 bits.
        m_float = alIsExtensionPresent("AL_EXT_FLOAT32");
        m_sources.assign(c_voices, 0);
        // Clears any earlier error, which the loop would otherwise take for a failure of its first
        // alGenSources.
        alGetError();
        ALsizei made = 0;
        for (; made < c_voices; ++made) {
            alGenSources(1, &m_sources[size_t(made)]);
            // Running out of sources is no failure: if the 33rd cannot be made, the backend works
            // with 32 voices. Only having none at all makes open() fail.
            if (alGetError() != AL_NO_ERROR) break;
            const ALuint s = m_sources[size_t(made)];
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        }
        m_sources.resize(size_t(made));
        m_voice_clips.assign(m_sources.size(), nullptr);
        if (m_sources.empty()) {
            _why = "no OpenAL sources";
            return false;
        }
        return true;
    }

    const char* name() const override { return m_loopback ? "openal-loopback" : "openal"; }
    int voice_count() const override { return int(m_sources.size()); }

    // Reuses the voice whatever it was doing: the old buffer is detached before the voice drops
    // its hold on the old clip. A clip that gets no buffer leaves the voice stopped.
    void start(int _v, const std::shared_ptr<audio_clip>& _clip, float _offset, const voice_params& _p) override {
        const ALuint s = m_sources[size_t(_v)];
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        const ALuint b = buffer_for(_clip);
        m_voice_clips[size_t(_v)] = _clip;
        if (!b) return;
        alSourcei(s, AL_BUFFER, ALint(b));
        // Gain, pitch and position are set before playing, so the first samples mixed already have
        // them.
        update(_v, _p);
        alSourcef(s, AL_SEC_OFFSET, std::max(0.0f, _offset));
        alSourcePlay(s);
    }

    void update(int _v, const voice_params& _p) override {
        const ALuint s = m_sources[size_t(_v)];
        alSourcef(s, AL_GAIN, _p.m_gain);
        alSourcef(s, AL_PITCH, std::clamp(_p.m_pitch, 0.01f, 10.0f));
        alSourcei(s, AL_LOOPING, _p.m_loop ? AL_TRUE : AL_FALSE);
        // OpenAL looks down -z; our forward is +z.
        alSource3f(s, AL_POSITION, _p.m_position.x, _p.m_position.y, -_p.m_position.z);
    }

    void stop(int _v) override {
        const ALuint s = m_sources[size_t(_v)];
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        m_voice_clips[size_t(_v)].reset();
    }

    // Renders whole sample frames only and carries the fraction over, so the mix does not drift
    // from game time. At 1/60 s a call gives 735 frames; at 1/144 s it is 306.25, so 306 are
    // rendered and the quarters add up to an extra frame about every fourth call.
    void end_frame(float _dt) override {
        if (m_loopback && _dt > 0.0f) {
            m_frame_debt += double(_dt) * c_loopback_rate;
            const auto frames = ALCsizei(std::floor(m_frame_debt));
            if (frames > 0) {
                m_frame_debt -= frames;
                const size_t at = m_captured.size();
                // Grown before data() is taken, since growing may move the storage. Each frame is
                // a left and a right sample.
                m_captured.resize(at + size_t(frames) * 2);
                m_render(m_device, m_captured.data() + at, frames);
            }
        }
        // Now and then, let go of the buffers of clips nobody holds any more.
        if (++m_frames % 120 == 0) {
            for (auto it = m_buffers.begin(); it != m_buffers.end();) {
                // A clip still held by a voice cannot have expired, so no buffer deleted here is
                // attached to a source.
                if (it->second.m_clip.expired()) {
                    alDeleteBuffers(1, &it->second.m_buffer);
                    it = m_buffers.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    std::vector<float>* captured() override { return m_loopback ? &m_captured : nullptr; }

private:
    // The weak pointer keeps the cache from prolonging a clip's life and tells whether the address
    // used as key still means the same clip.
    struct buffer_entry {
        std::weak_ptr<audio_clip> m_clip;
        ALuint m_buffer = 0;
    };

    // The OpenAL buffer holding a clip's samples, made on first use.
    ALuint buffer_for(const std::shared_ptr<audio_clip>& _clip) {
        // 0 stands for no buffer; start() then plays nothing.
        if (!_clip || _clip->frame_count() == 0 || _clip->channels < 1 || _clip->channels > 2) return 0;
        auto it = m_buffers.find(_clip.get());
        if (it != m_buffers.end()) {
            // A freed clip's address can be given to a new one. The old entry's lock() then yields
            // null, which differs from _clip, so the stale samples are not played.
            if (it->second.m_clip.lock() == _clip) return it->second.m_buffer;
            // A new clip where an old one lived.
            alDeleteBuffers(1, &it->second.m_buffer);
            m_buffers.erase(it);
        }
        ALuint b = 0;
        alGenBuffers(1, &b);
        const bool stereo = _clip->channels == 2;
        // Counts samples of all channels: 1000 stereo frames are 2000 samples, 8000 bytes as
        // floats or 4000 as 16-bit.
        const auto bytes = ALsizei(_clip->samples.size() * (m_float ? sizeof(float) : sizeof(int16_t)));
        if (m_float) {
            alBufferData(b, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, _clip->samples.data(), bytes,
                         _clip->frequency);
        } else {
            // Clamping comes first because a sample of 1.5 would not fit 16 bits; 0.5 becomes
            // 16384. alBufferData copies the data, so pcm may go afterwards, and later changes to
            // the clip's samples are not heard while its entry lives.
            std::vector<int16_t> pcm(_clip->samples.size());
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = int16_t(std::lround(std::clamp(_clip->samples[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(b, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(), bytes, _clip->frequency);
        }
        m_buffers[_clip.get()] = buffer_entry{_clip, b};
        return b;
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    bool m_loopback = false;
    bool m_float = false;
    std::vector<ALuint> m_sources;
    // Each voice holds its clip while it plays, so the clip's buffer is never freed under it.
    std::vector<std::shared_ptr<audio_clip>> m_voice_clips;
    std::unordered_map<const audio_clip*, buffer_entry> m_buffers;
    std::vector<float> m_captured;
    // Sample frames owed to the mix but not yet rendered; below 1 after each rendering.
    double m_frame_debt = 0.0;
    uint64_t m_frames = 0;
};

}  // namespace

std::unique_ptr<backend> open_device(std::string& _why) {
    auto b = std::make_unique<openal_backend>();
    // On failure the destructor releases whatever open() had already acquired.
    if (!b->open(false, _why)) return nullptr;
    return b;
}

std::unique_ptr<backend> open_loopback(std::string& _why) {
    auto b = std::make_unique<openal_backend>();
    if (!b->open(true, _why)) return nullptr;
    return b;
}

}  // namespace engine::audio
