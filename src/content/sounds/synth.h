#pragma once
// Our small synthesis toolkit, part 1: the per-sample building blocks every clip is made of.
// Everything is deterministic: noise comes from our own seeded generator, never from the clock
// or the standard library's distributions, so a clip is the same on every run and machine build.
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::sounds {

constexpr float c_two_pi = 6.28318530717958647692f;
constexpr float c_pi = 3.14159265358979323846f;

// Seeded noise source (xorshift32 with a mixed seed). Each clip seeds its own.
struct rng {
    uint32_t m_state = 0x9e3779b9u;

    explicit rng(uint32_t _seed = 1);
    uint32_t next_u32();
    float next01();                      // 0 <= v < 1
    float bipolar() { return next01() * 2.0f - 1.0f; }
    float range(float _lo, float _hi) { return _lo + (_hi - _lo) * next01(); }
    int index(int _count);               // 0 <= v < _count
};

// ---- oscillators ----------------------------------------------------------------------
// A phase accumulator in cycles (0..1). next() advances by freq / rate and returns the phase
// before the step, so the first sample is at the start phase.
struct phasor {
    float m_phase = 0.0f;
    float m_step = 0.0f;  // last increment, cycles per sample (polyBLEP needs it)

    explicit phasor(float _start_phase = 0.0f) : m_phase(_start_phase) {}
    float next(float _freq, float _rate) {
        const float p = m_phase;
        m_step = _freq * (1.0f / _rate);
        m_phase += m_step;
        // Steps are below one cycle for any audible frequency; the loop guards the rest.
        while (m_phase >= 1.0f) m_phase -= 1.0f;
        while (m_phase < 0.0f) m_phase += 1.0f;
        return p;
    }
};

namespace detail {
constexpr int c_sine_size = 4096;
extern const float* const s_sine_values;  // c_sine_size + 1 entries, one cycle
}  // namespace detail

// Sine of a phase in cycles, from a table with linear interpolation (about 1e-6 accurate,
// far below what 16-bit output can show, and much cheaper than std::sin).
inline float sine(float _phase) {
    float p = _phase - float(int(_phase));
    if (p < 0.0f) p += 1.0f;
    const float x = p * float(detail::c_sine_size);
    int i = int(x);
    if (i >= detail::c_sine_size) i = detail::c_sine_size - 1;
    const float f = x - float(i);
    const float* v = detail::s_sine_values;
    return v[i] + (v[i + 1] - v[i]) * f;
}
float triangle(float _phase);

// A sine at a fixed frequency by rotating a unit vector each sample (two multiply-adds, no
// table): cheap for long drones. Kept in double so it neither drifts in pitch nor in level
// over minutes, and a whole number of cycles comes back to where it started.
struct rotor {
    double m_c = 1.0, m_s = 0.0, m_step_c = 1.0, m_step_s = 0.0;
    rotor(float _freq, float _rate, float _start_phase = 0.0f);
    float next() {
        const float out = float(m_s);
        const double c = m_c * m_step_c - m_s * m_step_s;
        m_s = m_s * m_step_c + m_c * m_step_s;
        m_c = c;
        return out;
    }
};

namespace detail {
// The polyBLEP residual that rounds off a unit step at phase 0.
inline float poly_blep(float _t, float _dt) {
    if (_t < _dt) {
        const float x = _t / _dt;
        return x + x - x * x - 1.0f;
    }
    if (_t > 1.0f - _dt) {
        const float x = (_t - 1.0f) / _dt;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}
}  // namespace detail

// Band-limited (polyBLEP) sawtooth and square of a phase in 0..1 (as a phasor gives it);
// `_dt` is the phase step in cycles per sample.
inline float saw_blep(float _phase, float _dt) {
    return 2.0f * _phase - 1.0f - detail::poly_blep(_phase, _dt);
}
inline float square_blep(float _phase, float _dt, float _width = 0.5f) {
    float v = _phase < _width ? 1.0f : -1.0f;
    v += detail::poly_blep(_phase, _dt);
    float q = _phase - _width;
    if (q < 0.0f) q += 1.0f;
    v -= detail::poly_blep(q, _dt);
    return v;
}

// While alive, very small floats are flushed to zero on this thread (decaying filters and
// reverb tails would otherwise crawl through denormal arithmetic); the old mode is restored.
struct denormal_guard {
    unsigned m_saved = 0;
    denormal_guard();
    ~denormal_guard();
    denormal_guard(const denormal_guard&) = delete;
    denormal_guard& operator=(const denormal_guard&) = delete;
};

// ---- noise ----------------------------------------------------------------------------
// Pink-ish noise (Paul Kellet's economy filter over white noise).
struct pink_noise {
    float m_b0 = 0.0f, m_b1 = 0.0f, m_b2 = 0.0f;
    float next(rng& _rng);
};

// Brown noise: integrated white noise with a leak, for rumbles.
struct brown_noise {
    float m_value = 0.0f;
    float next(rng& _rng);
};

// Smooth random wander in -1..1 that picks a new target `_rate` times a second and glides to it
// (for jittery pitch, creaks and organic wobble).
struct wander {
    float m_from = 0.0f, m_to = 0.0f, m_t = 1.0f;
    float next(rng& _rng, float _rate, float _sample_rate);
};

// ---- filters --------------------------------------------------------------------------
struct one_pole {
    float m_a = 0.0f;  // coefficient of the previous output
    float m_z = 0.0f;
    void set_lowpass(float _cutoff, float _rate);
    float lowpass(float _x) { m_z = _x + m_a * (m_z - _x); return m_z; }
    float highpass(float _x) { return _x - lowpass(_x); }
};

// RBJ biquad, direct form I. Cheap when the coefficients stay fixed.
struct biquad {
    float m_b0 = 1.0f, m_b1 = 0.0f, m_b2 = 0.0f, m_a1 = 0.0f, m_a2 = 0.0f;
    float m_x1 = 0.0f, m_x2 = 0.0f, m_y1 = 0.0f, m_y2 = 0.0f;
    void set_lowpass(float _freq, float _q, float _rate);
    void set_highpass(float _freq, float _q, float _rate);
    // Constant 0 dB peak gain band-pass.
    void set_bandpass(float _freq, float _q, float _rate);
    void set_peak(float _freq, float _q, float _gain_db, float _rate);
    float process(float _x) {
        const float y = m_b0 * _x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = _x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }
};

// Trapezoidal state-variable filter: stays stable while its cutoff sweeps every sample.
struct svf {
    float m_ic1 = 0.0f, m_ic2 = 0.0f;
    float m_g = 0.0f, m_k = 1.0f, m_a1 = 0.0f, m_a2 = 0.0f, m_a3 = 0.0f;
    float m_low = 0.0f, m_band = 0.0f, m_high = 0.0f;
    void set(float _cutoff, float _q, float _rate);
    void process(float _x) {
        const float v3 = _x - m_ic2;
        const float v1 = m_a1 * m_ic1 + m_a2 * v3;
        const float v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
        m_ic1 = 2.0f * v1 - m_ic1;
        m_ic2 = 2.0f * v2 - m_ic2;
        m_low = v2;
        m_band = v1;
        m_high = _x - m_k * v1 - v2;
    }
    float lowpass(float _x) { process(_x); return m_low; }
    float bandpass(float _x) { process(_x); return m_band; }
    float highpass(float _x) { process(_x); return m_high; }
};

// A cascade of band-pass resonators at fixed formant frequencies (voice colour).
struct formant_bank {
    std::vector<biquad> m_bands;
    std::vector<float> m_gains;
    void add(float _freq, float _q, float _gain, float _rate);
    float process(float _x);
};

// ---- envelopes ------------------------------------------------------------------------
// Piecewise-linear envelope over (time, value) points, held at the ends.
struct envelope {
    std::vector<float> m_times;
    std::vector<float> m_values;
    envelope& point(float _time, float _value);
    float at(float _time) const;
};

// Attack then exponential decay with time constant `_tau` (both in seconds).
float hit_envelope(float _t, float _attack, float _tau);
// hit_envelope as a running generator: one multiply a sample instead of an exp.
struct hit_env {
    float m_value = 0.0f, m_attack_step = 1.0f, m_k = 1.0f;
    bool m_attacking = true;
    hit_env(float _attack, float _tau, float _rate);
    float next() {
        const float v = m_value;
        if (m_attacking) {
            m_value += m_attack_step;
            if (m_value >= 1.0f) {
                m_value = 1.0f;
                m_attacking = false;
            }
        } else {
            m_value *= m_k;
        }
        return v;
    }
};

// Attack, decay, sustain level, release beginning at `_release_at`.
float adsr(float _t, float _attack, float _decay, float _sustain, float _release_at, float _release);

// Soft saturation with unity gain at small amplitudes.
float saturate(float _x, float _drive);

// Frequency rounded so that it completes a whole number of cycles in `_length` seconds;
// oscillators at such frequencies loop without a seam.
float loop_frequency(float _freq, float _length);

}  // namespace content::sounds
