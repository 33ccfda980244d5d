#pragma once
// An audio clip: PCM samples in memory. Sound generators produce these; audio sources play them.
#include <string>
#include <vector>

namespace engine {

struct audio_clip {
    std::string name;
    int channels = 1;          // 1 mono, 2 stereo (interleaved)
    int frequency = 44100;     // samples per second per channel
    std::vector<float> samples;  // -1..1, interleaved when stereo

    int frame_count() const { return channels > 0 ? int(samples.size()) / channels : 0; }
    float length() const { return frequency > 0 ? float(frame_count()) / float(frequency) : 0.0f; }
};

}  // namespace engine
