/*
 * Builds, joins, colours and measures sample buffers, then packs them into clips. Most operations
 * change the caller's buffer in place and keep nothing between calls; the reverb's delay lines
 * live only as long as the call that fills them. Order matters where the length or level is
 * concerned: closing a loop shortens the buffer, and the circular operations wrap at whatever
 * length they are given, so the length must be final before they run. Levelling measures the
 * samples as they are and applies one gain, so whatever is mixed in later is no longer held under
 * the peak ceiling.
 */
#include "content/sounds/signal_ops.h"

#include <algorithm>
#include <cmath>

#include "content/sounds/synth.h"

namespace content::sounds {

buffer silence(float _seconds, float _rate) {
    // Rounded, not truncated, so 2.5 s at 44100 gives 110250 samples; a negative length gives an
    // empty buffer.
    return buffer(size_t(std::max(0.0f, std::round(_seconds * _rate))), 0.0f);
}

// A negative `_offset` cuts the head of `_src`: at -3, the first sample heard is `_src[3]`,
// landing on `_dst[0]`.
void mix_into(buffer& _dst, const buffer& _src, long _offset, float _gain) {
    const long n = long(_dst.size());
    for (long i = 0; i < long(_src.size()); ++i) {
        const long j = _offset + i;
        if (j < 0) continue;
        if (j >= n) break;
        _dst[size_t(j)] += _src[size_t(i)] * _gain;
    }
}

void mix_into_circular(buffer& _dst, const buffer& _src, long _offset, float _gain) {
    const long n = long(_dst.size());
    if (n == 0) return;
    // In C++ the remainder takes the sign of the dividend, so -3 in a buffer of 10 gives -3 and
    // needs the added length to land on 7. A source longer than the buffer goes round more than
    // once.
    long j = _offset % n;
    if (j < 0) j += n;
    for (size_t i = 0; i < _src.size(); ++i) {
        _dst[size_t(j)] += _src[i] * _gain;
        if (++j == n) j = 0;
    }
}

void scale(buffer& _buf, float _gain) {
    for (float& s : _buf) s *= _gain;
}

void fade_edges(buffer& _buf, float _rate, float _in, float _out) {
    const size_t n = _buf.size();
    // At least one sample is faded even for a zero time, and its factor is 0, so a non-empty
    // buffer still starts and ends on zero. Where the two fades overlap in a short buffer, their
    // factors multiply.
    const size_t fade_in = std::min(n, size_t(std::max(1.0f, _in * _rate)));
    const size_t fade_out = std::min(n, size_t(std::max(1.0f, _out * _rate)));
    for (size_t i = 0; i < fade_in; ++i) _buf[i] *= float(i) / float(fade_in);
    // The last sample becomes exactly zero.
    for (size_t i = 0; i < fade_out; ++i) _buf[n - 1 - i] *= float(i) / float(fade_out);
}

void close_loop(buffer& _buf, float _rate, float _crossfade) {
    // The cap at half the buffer keeps the tail being read apart from the start being written.
    // With 1000 samples and a fade of 100, the loop is 900 long and sample 0 is almost wholly old
    // sample 900, the one that followed 899.
    const size_t fade = std::min(_buf.size() / 2, size_t(std::max(1.0f, _crossfade * _rate)));
    const size_t length = _buf.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
        // w runs 0 -> 1: the start begins as the continuation of the tail and ends as itself.
        const float w = (float(i) + 0.5f) / float(fade);
        const float a = std::sin(0.5f * c_pi * w);
        const float b = std::cos(0.5f * c_pi * w);
        _buf[i] = _buf[i] * a + _buf[length + i] * b;
    }
    _buf.resize(length);
}

// A Q of 0.707 gives the flattest pass band, with no bump at the cutoff.
void remove_dc(buffer& _buf, float _rate, float _cutoff) {
    biquad hp;
    hp.set_highpass(_cutoff, 0.707f, _rate);
    for (float& s : _buf) s = hp.process(s);
}

namespace {

// A feedback delay whose line must be sized before the first call. `m_store` is a one-pole
// low-pass inside the loop, so high frequencies lose more on each pass than low ones; a damp of 0
// leaves the feedback unfiltered.
struct comb {
    std::vector<float> m_line;
    size_t m_pos = 0;
    float m_store = 0.0f;
    float process(float _x, float _feedback, float _damp) {
        const float out = m_line[m_pos];
        m_store = out * (1.0f - _damp) + m_store * _damp;
        m_line[m_pos] = _x + m_store * _feedback;
        if (++m_pos == m_line.size()) m_pos = 0;
        return out;
    }
};

// Smears the combs' distinct echoes into a denser tail. Like the comb, it needs a line of at least
// one sample.
struct allpass {
    std::vector<float> m_line;
    size_t m_pos = 0;
    float process(float _x) {
        const float delayed = m_line[m_pos];
        const float out = delayed - _x;
        m_line[m_pos] = _x + delayed * 0.5f;
        if (++m_pos == m_line.size()) m_pos = 0;
        return out;
    }
};

}  // namespace

void add_reverb(buffer& _buf, float _rate, const reverb_settings& _settings, bool _circular) {
    // The folding loop below steps by the buffer's length, so with a circular tail an empty buffer
    // would never let it end.
    if (_buf.empty()) return;
    // Freeverb's tunings (at 44.1 kHz), four of its eight combs.
    const float scale_rate = _rate / 44100.0f;
    // Milliseconds turned into samples, added to each comb and all-pass length alike.
    const float spread = _settings.m_spread * 0.001f * _rate;
    const int comb_tuning[4] = {1116, 1188, 1277, 1356};
    const int allpass_tuning[2] = {556, 441};
    comb combs[4];
    allpass allpasses[2];
    size_t longest = 1;
    for (int i = 0; i < 4; ++i) {
        const size_t len = size_t(std::max(1.0f, comb_tuning[i] * scale_rate + spread));
        combs[i].m_line.assign(len, 0.0f);
        longest = std::max(longest, len);
    }
    for (int i = 0; i < 2; ++i)
        allpasses[i].m_line.assign(size_t(std::max(1.0f, allpass_tuning[i] * scale_rate + spread)),
                                   0.0f);
    // Room 0 to 1 maps to 0.7 to 0.98. Staying below 1 makes the tail die away and keeps the
    // logarithm in the tail's length away from zero.
    const float feedback = 0.7f + 0.28f * std::clamp(_settings.m_room, 0.0f, 1.0f);
    const float damp = std::clamp(_settings.m_damp, 0.0f, 1.0f) * 0.4f;
    const float input_gain = 0.03f;
    const float wet = _settings.m_wet;

    // The tail lasts until the slowest comb has fallen by 60 dB.
    const size_t n = _buf.size();
    // Each pass multiplies the level by `feedback`, so log(0.001) / log(feedback) passes reach -60
    // dB. Room 0.8 gives 0.924, about 87 passes, or some 118,500 samples for a comb of 1356.
    const size_t tail = _circular
        ? size_t(float(longest) * std::log(0.001f) / std::log(feedback)) + 1
        : 0;
    buffer wet_out(n + tail, 0.0f);
    for (size_t i = 0; i < n + tail; ++i) {
        const float x = i < n ? _buf[i] * input_gain : 0.0f;
        float y = 0.0f;
        for (comb& c : combs) y += c.process(x, feedback, damp);
        for (allpass& a : allpasses) y = a.process(y);
        wet_out[i] = y * wet;
    }
    // The first block is the reverb under the sound itself, the later ones are the tail. With 100
    // samples and a tail of 250, blocks start at 0, 100, 200 and 300, the last only 50 long, so a
    // short loop collects several layers.
    for (size_t start = 0; start < n + tail; start += n) {
        const size_t count = std::min(n, n + tail - start);
        for (size_t i = 0; i < count; ++i) _buf[i] += wet_out[start + i];
    }
}

void add_reverb_stereo_loop(buffer& _left, buffer& _right, float _rate,
                            const reverb_settings& _settings) {
    const size_t n = std::min(_left.size(), _right.size());
    const size_t half = n / 2;
    if (half < 2) return;
    const float rate = _rate * 0.5f;
    // Delays keep their length in time at the halved rate: for 44.1 kHz music the 1116 tuning
    // becomes 558 samples, still about 25 ms.
    const float scale_rate = rate / 44100.0f;
    const int comb_tuning[4] = {1116, 1188, 1277, 1356};
    comb combs[4];
    size_t longest = 1;
    for (int i = 0; i < 4; ++i) {
        const size_t len = size_t(std::max(1.0f, comb_tuning[i] * scale_rate));
        combs[i].m_line.assign(len, 0.0f);
        longest = std::max(longest, len);
    }
    allpass left_ap[2], right_ap[2];
    const int left_tuning[2] = {556, 441}, right_tuning[2] = {579, 464};
    for (int i = 0; i < 2; ++i) {
        left_ap[i].m_line.assign(size_t(std::max(1.0f, left_tuning[i] * scale_rate)), 0.0f);
        right_ap[i].m_line.assign(size_t(std::max(1.0f, right_tuning[i] * scale_rate)), 0.0f);
    }
    const float feedback = 0.7f + 0.28f * std::clamp(_settings.m_room, 0.0f, 1.0f);
    const float damp = std::clamp(_settings.m_damp, 0.0f, 1.0f) * 0.4f;
    // The factor 0.25 averages the four samples summed below, two neighbours from each channel;
    // averaging neighbours also softens the top end before the rate is halved.
    const float input_gain = 0.03f * 0.25f;
    const size_t tail = size_t(float(longest) * std::log(0.001f) / std::log(feedback)) + 1;

    buffer wet_l(half + tail, 0.0f), wet_r(half + tail, 0.0f);
    for (size_t j = 0; j < half + tail; ++j) {
        float x = 0.0f;
        if (j < half)
            x = (_left[2 * j] + _left[2 * j + 1] + _right[2 * j] + _right[2 * j + 1]) * input_gain;
        // Each comb runs once per step and its output is kept, because a second call for the other
        // side would advance its line twice.
        const float c0 = combs[0].process(x, feedback, damp);
        const float c1 = combs[1].process(x, feedback, damp);
        const float c2 = combs[2].process(x, feedback, damp);
        const float c3 = combs[3].process(x, feedback, damp);
        float l = c0 + c1 + c2 + c3;
        // Flipping the sign of two combs makes the right side differ from the left while both
        // share one tank.
        float r = c0 - c1 + c2 - c3;
        for (allpass& a : left_ap) l = a.process(l);
        for (allpass& a : right_ap) r = a.process(r);
        wet_l[j] = l;
        wet_r[j] = r;
    }
    // Fold the tail round so the loop hears the end's reverb at its start.
    buffer loop_l(wet_l.begin(), wet_l.begin() + long(half));
    buffer loop_r(wet_r.begin(), wet_r.begin() + long(half));
    for (size_t start = half; start < half + tail; start += half) {
        const size_t count = std::min(half, half + tail - start);
        for (size_t j = 0; j < count; ++j) {
            loop_l[j] += wet_l[start + j];
            loop_r[j] += wet_r[start + j];
        }
    }
    // Back to the full rate: even samples take the half-rate sample, odd ones the mean of it
    // and the next (wrapping at the end); an odd last sample takes the first.
    const float wet = _settings.m_wet;
    // The dry channels are changed only now, after the tank has read them. With half = 4, sample 6
    // takes loop sample 3, and sample 7 the mean of loop samples 3 and 0.
    for (size_t j = 0; j < half; ++j) {
        const size_t k = j + 1 < half ? j + 1 : 0;
        _left[2 * j] += wet * loop_l[j];
        _right[2 * j] += wet * loop_r[j];
        _left[2 * j + 1] += wet * 0.5f * (loop_l[j] + loop_l[k]);
        _right[2 * j + 1] += wet * 0.5f * (loop_r[j] + loop_r[k]);
    }
    if (n > 2 * half) {
        _left[n - 1] += wet * 0.5f * (loop_l[half - 1] + loop_l[0]);
        _right[n - 1] += wet * 0.5f * (loop_r[half - 1] + loop_r[0]);
    }
}

float peak(const buffer& _buf) {
    float p = 0.0f;
    for (float s : _buf) p = std::max(p, std::fabs(s));
    return p;
}

float rms(const buffer& _buf) {
    if (_buf.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : _buf) sum += double(s) * double(s);
    return float(std::sqrt(sum / double(_buf.size())));
}

// Slides the window by adding the squares that enter and subtracting those that leave, so the cost
// does not grow with the window. At 44.1 kHz the window is 4410 samples and the hop 1102. A buffer
// no longer than one window is measured whole.
float loudness(const buffer& _buf, float _rate) {
    const size_t window = std::max<size_t>(1, size_t(0.1f * _rate));
    if (_buf.size() <= window) return rms(_buf);
    const size_t hop = std::max<size_t>(1, window / 4);
    double sum = 0.0;
    for (size_t i = 0; i < window; ++i) sum += double(_buf[i]) * double(_buf[i]);
    double best = sum;
    for (size_t start = 0; start + window + hop <= _buf.size(); start += hop) {
        for (size_t i = 0; i < hop; ++i) {
            const double out = _buf[start + i];
            const double in = _buf[start + window + i];
            sum += in * in - out * out;
        }
        best = std::max(best, sum);
    }
    // Rounding in the running sum could leave it slightly below zero, which the square root must
    // not see.
    return float(std::sqrt(std::max(0.0, best) / double(window)));
}

void level(buffer& _buf, float _rate, float _loudness_scale) {
    const float loud = loudness(_buf, _rate);
    const float top = peak(_buf);
    if (loud <= 0.0f || top <= 0.0f) return;
    // The smaller gain wins. At loudness 0.1 and peak 0.5, the target asks for 2 but the ceiling
    // allows 1.78, so the clip ends up quieter than the target. Silence has returned already,
    // which avoids dividing by zero.
    const float gain = std::min(c_target_loudness * _loudness_scale / loud, c_peak_ceiling / top);
    scale(_buf, gain);
}

void level_stereo(buffer& _left, buffer& _right, float _rate, float _loudness_scale) {
    const float loud = std::max(loudness(_left, _rate), loudness(_right, _rate));
    const float top = std::max(peak(_left), peak(_right));
    if (loud <= 0.0f || top <= 0.0f) return;
    // One gain for both sides keeps the balance between them.
    const float gain = std::min(c_target_loudness * _loudness_scale / loud, c_peak_ceiling / top);
    scale(_left, gain);
    scale(_right, gain);
}

// The samples are taken by value and moved on, so a caller that moves its buffer in avoids a copy.
std::shared_ptr<engine::audio_clip> make_clip(std::string _name, float _rate, buffer _mono) {
    auto clip = std::make_shared<engine::audio_clip>();
    clip->name = std::move(_name);
    clip->channels = 1;
    clip->frequency = int(_rate);
    clip->samples = std::move(_mono);
    return clip;
}

std::shared_ptr<engine::audio_clip> make_clip(std::string _name, float _rate, const buffer& _left,
                                              const buffer& _right) {
    auto clip = std::make_shared<engine::audio_clip>();
    clip->name = std::move(_name);
    clip->channels = 2;
    clip->frequency = int(_rate);
    // Samples are interleaved left, right; a longer channel is cut to the shorter one.
    const size_t n = std::min(_left.size(), _right.size());
    clip->samples.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        clip->samples[2 * i] = _left[i];
        clip->samples[2 * i + 1] = _right[i];
    }
    return clip;
}

}  // namespace content::sounds
