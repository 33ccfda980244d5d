/*
 * Implements the noise sources, oscillators, filters and envelopes that clip generators run sample
 * by sample. The filter setters compute only coefficients and leave the running state alone, so a
 * filter can be retuned in mid-signal. Noise and wander draw from the caller's rng, so when
 * several share one generator, the order of their calls is part of the resulting sound.
 */
#include "content/sounds/synth.h"

#include <algorithm>
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace content::sounds {

rng::rng(uint32_t _seed) {
    // Mix the seed (splitmix-style) so that neighbouring seeds give unrelated streams; never 0.
    uint32_t z = _seed * 0x9e3779b9u + 0x7f4a7c15u;
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    z ^= z >> 16;
    // Xorshift maps 0 to 0, so a zero state would return zeros for ever.
    m_state = z ? z : 0x1234567u;
}

uint32_t rng::next_u32() {
    uint32_t x = m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

// Keeps the top 24 bits, which a float holds exactly: the largest result is 16777215/16777216,
// never 1.
float rng::next01() { return float(next_u32() >> 8) * (1.0f / 16777216.0f); }

int rng::index(int _count) {
    // Returns without drawing, so the stream does not advance for a count of 1 or less.
    if (_count <= 1) return 0;
    return int(next_u32() % uint32_t(_count));
}

namespace detail {
namespace {
// sin(x) for x in [-pi, pi] by its Taylor series, at compile time.
constexpr double taylor_sin(double _x) {
    double term = _x, sum = _x;
    for (int k = 1; k < 30; ++k) {
        term *= -_x * _x / double((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}
// The extra last entry lets sine() read v[i + 1] at i = 4095.
struct sine_table {
    float m_values[c_sine_size + 1] = {};
    constexpr sine_table() {
        constexpr double pi = 3.14159265358979323846;
        for (int i = 0; i <= c_sine_size; ++i) {
            double x = double(i) * 2.0 * pi / double(c_sine_size);
            // Folds the second half cycle to negative angles, within the range taylor_sin expects:
            // entry 3072 becomes -pi/2 and gives -1.
            if (x > pi) x -= 2.0 * pi;
            m_values[i] = float(taylor_sin(x));
        }
    }
};
// Built by the compiler, so it is ready before any static initialiser runs.
constexpr sine_table s_table;
}  // namespace
const float* const s_sine_values = s_table.m_values;
}  // namespace detail

rotor::rotor(float _freq, float _rate, float _start_phase) {
    const double w = 6.283185307179586 * double(_freq) / double(_rate);
    m_step_c = std::cos(w);
    m_step_s = std::sin(w);
    m_c = std::cos(6.283185307179586 * double(_start_phase));
    m_s = std::sin(6.283185307179586 * double(_start_phase));
}

// Starts at its trough, unlike sine(): phase 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
float triangle(float _phase) {
    const float p = _phase - std::floor(_phase);
    return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
}

#if defined(__SSE__) || defined(__x86_64__)
denormal_guard::denormal_guard() : m_saved(_mm_getcsr()) {
    // Flush-to-zero and denormals-are-zero.
    _mm_setcsr(m_saved | 0x8040u);
}
// The control word belongs to the thread, so a guard must end on the thread that created it.
denormal_guard::~denormal_guard() { _mm_setcsr(m_saved); }
#else
denormal_guard::denormal_guard() {}
denormal_guard::~denormal_guard() {}
#endif

float pink_noise::next(rng& _rng) {
    const float w = _rng.bipolar();
    m_b0 = 0.99765f * m_b0 + w * 0.0990460f;
    m_b1 = 0.96300f * m_b1 + w * 0.2965164f;
    m_b2 = 0.57000f * m_b2 + w * 1.0526913f;
    return (m_b0 + m_b1 + m_b2 + w * 0.1848f) * 0.25f;
}

// The leak is per sample, so the colour depends on the rate: 0.996 puts the corner near 28 Hz at
// 44.1 kHz but near 10 Hz at 16 kHz.
float brown_noise::next(rng& _rng) {
    m_value = 0.996f * m_value + 0.06f * _rng.bipolar();
    return m_value * 1.6f;
}

float wander::next(rng& _rng, float _rate, float _sample_rate) {
    m_t += _rate / _sample_rate;
    // m_t starts at 1, so the first call picks a target at once and glides there from 0.
    if (m_t >= 1.0f) {
        m_t -= std::floor(m_t);
        m_from = m_to;
        m_to = _rng.bipolar();
    }
    // Smooth-step between targets so the wander has no corners.
    const float s = m_t * m_t * (3.0f - 2.0f * m_t);
    return m_from + (m_to - m_from) * s;
}

void one_pole::set_lowpass(float _cutoff, float _rate) {
    m_a = std::exp(-c_two_pi * std::clamp(_cutoff, 1.0f, _rate * 0.49f) / _rate);
}

namespace {
// Terms shared by the biquad setters. Keeping w0 between 0 and pi keeps alpha positive, which the
// filters need to be stable.
struct rbj {
    float w0, cw, sw, alpha;
    rbj(float _freq, float _q, float _rate) {
        w0 = c_two_pi * std::clamp(_freq, 1.0f, _rate * 0.49f) / _rate;
        cw = std::cos(w0);
        sw = std::sin(w0);
        alpha = sw / (2.0f * std::max(_q, 0.05f));
    }
};
}  // namespace

void biquad::set_lowpass(float _freq, float _q, float _rate) {
    const rbj c(_freq, _q, _rate);
    const float a0 = 1.0f + c.alpha;
    m_b0 = (1.0f - c.cw) * 0.5f / a0;
    m_b1 = (1.0f - c.cw) / a0;
    m_b2 = m_b0;
    m_a1 = -2.0f * c.cw / a0;
    m_a2 = (1.0f - c.alpha) / a0;
}

void biquad::set_highpass(float _freq, float _q, float _rate) {
    const rbj c(_freq, _q, _rate);
    const float a0 = 1.0f + c.alpha;
    m_b0 = (1.0f + c.cw) * 0.5f / a0;
    m_b1 = -(1.0f + c.cw) / a0;
    m_b2 = m_b0;
    m_a1 = -2.0f * c.cw / a0;
    m_a2 = (1.0f - c.alpha) / a0;
}

void biquad::set_bandpass(float _freq, float _q, float _rate) {
    const rbj c(_freq, _q, _rate);
    const float a0 = 1.0f + c.alpha;
    m_b0 = c.alpha / a0;
    m_b1 = 0.0f;
    m_b2 = -c.alpha / a0;
    m_a1 = -2.0f * c.cw / a0;
    m_a2 = (1.0f - c.alpha) / a0;
}

void biquad::set_peak(float _freq, float _q, float _gain_db, float _rate) {
    const rbj c(_freq, _q, _rate);
    // This is the square root of the linear gain, because the centre gain comes out as a * a: 8 dB
    // gives a = 1.585 and a centre gain of 2.51.
    const float a = std::pow(10.0f, _gain_db / 40.0f);
    const float a0 = 1.0f + c.alpha / a;
    m_b0 = (1.0f + c.alpha * a) / a0;
    m_b1 = -2.0f * c.cw / a0;
    m_b2 = (1.0f - c.alpha * a) / a0;
    m_a1 = m_b1;
    m_a2 = (1.0f - c.alpha / a) / a0;
}

void svf::set(float _cutoff, float _q, float _rate) {
    // The tangent runs to infinity at half the rate, so the cutoff stops at 0.45 of it, where m_g
    // is about 6.3.
    const float f = std::clamp(_cutoff, 5.0f, _rate * 0.45f);
    m_g = std::tan(c_pi * f / _rate);
    m_k = 1.0f / std::max(_q, 0.05f);
    m_a1 = 1.0f / (1.0f + m_g * (m_g + m_k));
    m_a2 = m_g * m_a1;
    m_a3 = m_g * m_a2;
}

void formant_bank::add(float _freq, float _q, float _gain, float _rate) {
    biquad b;
    b.set_bandpass(_freq, _q, _rate);
    m_bands.push_back(b);
    m_gains.push_back(_gain);
}

// The bands run in parallel: each filters the same input and the weighted outputs are summed. An
// empty bank gives silence.
float formant_bank::process(float _x) {
    float y = 0.0f;
    for (size_t i = 0; i < m_bands.size(); ++i) y += m_gains[i] * m_bands[i].process(_x);
    return y;
}

// Points must be added in time order, since at() stops at the first later one. Two points at the
// same time make a jump, and the later value holds from there.
envelope& envelope::point(float _time, float _value) {
    m_times.push_back(_time);
    m_values.push_back(_value);
    return *this;
}

float envelope::at(float _time) const {
    if (m_times.empty()) return 0.0f;
    if (_time <= m_times.front()) return m_values.front();
    for (size_t i = 1; i < m_times.size(); ++i) {
        if (_time < m_times[i]) {
            const float span = m_times[i] - m_times[i - 1];
            const float u = span > 0.0f ? (_time - m_times[i - 1]) / span : 1.0f;
            return m_values[i - 1] + (m_values[i] - m_values[i - 1]) * u;
        }
    }
    return m_values.back();
}

float hit_envelope(float _t, float _attack, float _tau) {
    if (_t < 0.0f) return 0.0f;
    // A zero attack never divides, because negative times have already returned.
    if (_t < _attack) return _t / _attack;
    return std::exp(-(_t - _attack) / _tau);
}

// The attack takes at least one sample, so a zero attack reaches full level in a single step.
hit_env::hit_env(float _attack, float _tau, float _rate)
    : m_attack_step(1.0f / std::max(1.0f, _attack * _rate)),
      m_k(std::exp(-1.0f / (std::max(1e-4f, _tau) * _rate))) {}

float adsr(float _t, float _attack, float _decay, float _sustain, float _release_at,
           float _release) {
    if (_t < 0.0f) return 0.0f;
    float level = 0.0f;
    if (_t < _attack) {
        level = _t / _attack;
    } else if (_t < _attack + _decay) {
        level = 1.0f + (_sustain - 1.0f) * (_t - _attack) / _decay;
    } else {
        level = _sustain;
    }
    // With attack 0.005, decay 0.05, sustain 0.7, release at 0.11 and release time 0.02, t = 0.12
    // is halfway through the release and gives 0.35. The inner call's huge release time stops the
    // recursion after one level.
    if (_t >= _release_at) {
        // Release from the level reached at the release point.
        const float at_release = adsr(_release_at - 1e-6f, _attack, _decay, _sustain, 1e30f, 1.0f);
        const float u = _release > 0.0f ? (_t - _release_at) / _release : 1.0f;
        level = u >= 1.0f ? 0.0f : at_release * (1.0f - u);
    }
    return level;
}

float saturate(float _x, float _drive) {
    if (_drive <= 0.0f) return _x;
    // A Pade approximation of tanh, exact at 0 and reaching 1 at |x| = 3, flat beyond.
    const float x = std::clamp(_x * _drive, -3.0f, 3.0f);
    const float x2 = x * x;
    // Dividing by the drive restores unit slope near 0, so the ceiling is 1 / _drive: a drive of 2
    // levels off at 0.5.
    return x * (27.0f + x2) / (27.0f + 9.0f * x2) / _drive;
}

float loop_frequency(float _freq, float _length) {
    // 100.3 Hz over 2 s is 200.6 cycles, rounded to 201, which gives 100.5 Hz. Anything slower
    // than one cycle is raised to one, so 0.1 Hz becomes 0.5 Hz.
    const float cycles = std::max(1.0f, std::round(_freq * _length));
    return cycles / _length;
}

}  // namespace content::sounds
