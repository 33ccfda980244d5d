// Audio tools: rendering a clip through the loopback output, WAV files, and the hooks that put
// the audio system into the game's frame and "--render-clip" into its command line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/audio_backend.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine::audio {

std::vector<float> render_clip(const audio_clip& _clip, std::string& _error) {
    std::string why;
    auto out = open_loopback(why);
    if (!out) {
        _error = "loopback rendering is unavailable (" + why + ")";
        return {};
    }
    // The voice holds a clip of its own (the caller's may not be shared).
    auto copy = std::make_shared<audio_clip>(_clip);
    voice_params p;
    out->start(0, copy, 0.0f, p);
    // The whole clip and a little after it, in frames of 1/60 s.
    const float seconds = _clip.length() + 0.05f;
    const int frames = int(std::ceil(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) out->end_frame(1.0f / 60.0f);
    out->stop(0);
    std::vector<float> mix = *out->captured();
    mix.resize(std::min(mix.size(), size_t(std::ceil(seconds * c_loopback_rate)) * 2));
    return mix;
}

bool write_wav(const std::string& _path, const std::vector<float>& _samples, int _channels, int _rate,
               std::string& _error) {
    const std::string temp = _path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) {
            _error = "cannot write " + temp;
            return false;
        }
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t data_bytes = uint32_t(_samples.size() * 2);
        f.write("RIFF", 4);
        u32(36 + data_bytes);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(uint16_t(_channels));
        u32(uint32_t(_rate));
        u32(uint32_t(_rate * _channels * 2));
        u16(uint16_t(_channels * 2));
        u16(16);
        f.write("data", 4);
        u32(data_bytes);
        std::vector<int16_t> pcm(_samples.size());
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = int16_t(std::lround(std::clamp(_samples[i], -1.0f, 1.0f) * 32767.0f));
        f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
        if (!f.good()) {
            _error = "writing " + temp + " failed";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, _path, ec);
    if (ec) {
        _error = "cannot replace " + _path + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

namespace {

// "--render-clip sounds/NAME out.wav"
int render_clip_command(const app_options& _options) {
    const auto& [resource, path] = *_options.render_clip;
    auto clip = resources::load<audio_clip>(resource);
    if (!clip) {
        std::cerr << "peristalsis: no sound resource \"" << resource << "\"; the sounds are:";
        for (const auto& name : resources::list<audio_clip>("sounds/")) std::cerr << " " << name;
        std::cerr << "\n";
        return 2;
    }
    std::string error;
    std::vector<float> mix = render_clip(*clip, error);
    int channels = 2;
    int rate = c_loopback_rate;
    if (mix.empty()) {
        // Without a loopback mixer the clip's own samples are the next best thing.
        std::cerr << "peristalsis: " << error << "; writing the clip's samples unmixed\n";
        mix = clip->samples;
        channels = clip->channels;
        rate = clip->frequency;
    }
    if (!write_wav(path, mix, channels, rate, error)) {
        std::cerr << "peristalsis: " << error << "\n";
        return 1;
    }
    std::cout << "rendered " << resource << " (" << clip->length() << " s) to " << path << "\n";
    return 0;
}

// --record-audio: the audio system mixing into memory, which writes what it mixed when the run
// ends (the shell destroys its systems on the way out).
class recording_audio_system final : public system {
public:
    recording_audio_system(std::unique_ptr<system> _inner, std::string _path)
        : m_inner(std::move(_inner)), m_path(std::move(_path)) {}
    ~recording_audio_system() override {
        std::string error;
        const std::vector<float>& mix = loopback_output();
        if (current_mode() != output_mode::loopback) {
            log_error("audio: nothing recorded to " + m_path + ": loopback rendering is unavailable");
        } else if (!write_wav(m_path, mix, 2, c_loopback_rate, error)) {
            log_error("audio: " + error);
        } else {
            log("recorded " + std::to_string(mix.size() / 2 / size_t(c_loopback_rate)) + " s of sound to " + m_path);
        }
    }
    const char* name() const override { return m_inner->name(); }
    system_slot slot() const override { return m_inner->slot(); }
    void begin_frame(runtime& _rt) override { m_inner->begin_frame(_rt); }
    void fixed_step(runtime& _rt, float _dt) override { m_inner->fixed_step(_rt, _dt); }
    void animate(runtime& _rt) override { m_inner->animate(_rt); }
    void ui_events(runtime& _rt) override { m_inner->ui_events(_rt); }
    void mix_audio(runtime& _rt) override { m_inner->mix_audio(_rt); }
    void render(runtime& _rt) override { m_inner->render(_rt); }
    void end_frame(runtime& _rt) override { m_inner->end_frame(_rt); }

private:
    std::unique_ptr<system> m_inner;
    std::string m_path;
};

struct audio_hooks {
    audio_hooks() {
        register_app_command("render_clip", render_clip_command);
        // Without a window or in tools the game is silent; otherwise it plays on the default
        // device, or silently when there is none.
        register_system_factory(system_slot::audio, [](const app_options& _o, std::string&) -> std::unique_ptr<system> {
            if (!_o.record_audio.empty())
                return std::make_unique<recording_audio_system>(make_system(output_mode::loopback), _o.record_audio);
            return make_system(_o.headless || _o.offscreen ? output_mode::silent : output_mode::device);
        });
    }
};
const audio_hooks s_audio_hooks;

}  // namespace
}  // namespace engine::audio
