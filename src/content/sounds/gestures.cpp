/*
 * Synthesises single sound gestures, each as a new mono buffer that the flesh, monster and music
 * clips then mix. A gesture starts from silence and is filled sample by sample from oscillators or
 * noise, with filters and envelopes created afresh for the call, so nothing carries over between
 * calls except the caller's random generator. Gestures that take the generator advance it, so
 * reordering, adding or lengthening such calls changes every later random draw from it. Filters
 * that move are retuned on sample 0 and every sixteenth sample after, so they have coefficients
 * before their first use.
 */
#include "content/sounds/gestures.h"

#include <algorithm>
#include <cmath>

namespace content::sounds {

namespace {
// How often sweeping filters recompute their coefficients (tan is the costly part).
constexpr int c_control_period = 16;

// Both frequencies must be above zero, since the ratio is raised to a power. Equal times give
// equal musical intervals: 400 to 100 Hz passes 200 Hz at the halfway point.
float glide(float _from, float _to, float _u) {
    // Exponential glide between two frequencies, u in 0..1.
    return _from * std::pow(_to / _from, std::clamp(_u, 0.0f, 1.0f));
}
}  // namespace

buffer squelch(rng& _rng, float _rate, float _seconds, float _f_start, float _f_end, float _q,
               float _attack, float _tau) {
    buffer out = silence(_seconds, _rate);
    svf filter;
    // The sweep ends when the decay has nearly died, or with the buffer if that is sooner. An
    // attack of 0.01 and a decay of 0.09 sweep for 0.28 s; after that glide() holds the end
    // frequency. The floor keeps the division below from dividing by zero.
    const float sweep_time = std::max(0.001f, std::min(_seconds, _attack + 3.0f * _tau));
    hit_env env(_attack, _tau, _rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / _rate;
        if (i % c_control_period == 0) filter.set(glide(_f_start, _f_end, t / sweep_time), _q, _rate);
        const float band = filter.bandpass(_rng.bipolar()) * filter.m_k;
        out[i] = band * env.next();
    }
    return out;
}

buffer thud(float _rate, float _seconds, float _f_start, float _f_end, float _tau) {
    buffer out = silence(_seconds, _rate);
    phasor p;
    hit_env env(0.002f, _tau, _rate);
    // The pitch glides exponentially over twice the decay time, then holds.
    const float glide_samples = std::max(1.0f, 2.0f * _tau * _rate);
    // The constant factor per sample that turns the start pitch into the end pitch over the glide:
    // with 100 glide samples it is the 100th root of their ratio. This needs one pow per thud
    // instead of one per sample.
    const float ratio = std::pow(_f_end / _f_start, 1.0f / glide_samples);
    float f = _f_start;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = sine(p.next(f, _rate)) * env.next();
        if (float(i) < glide_samples) f *= ratio;
    }
    return out;
}

buffer crackle(rng& _rng, float _rate, float _seconds, float _density, float _centre, float _q,
               float _tau) {
    buffer out = silence(_seconds, _rate);
    biquad band;
    band.set_bandpass(_centre, _q, _rate);
    // Density becomes a probability per sample: 900 clicks a second at 45000 Hz would give 0.02.
    const float chance = _density / _rate;
    float click = 0.0f;  // the current click's remaining level, decaying fast
    hit_env env(0.0f, _tau, _rate);
    for (size_t i = 0; i < out.size(); ++i) {
        // A new click replaces what is left of the last one instead of adding to it, so dense
        // crackle does not build up in level.
        if (_rng.next01() < chance) click = _rng.range(0.3f, 1.0f);
        const float x = click * _rng.bipolar();
        // The decay is per sample, not per second: about half the level is left after ten samples,
        // so a higher rate makes shorter clicks.
        click *= 0.93f;
        out[i] = band.process(x) * env.next();
    }
    return out;
}

buffer bubble(float _rate, float _freq, float _seconds) {
    buffer out = silence(_seconds, _rate);
    phasor p;
    for (size_t i = 0; i < out.size(); ++i) {
        const float u = float(i) / float(out.size());
        const float f = _freq * (1.0f + 1.5f * u * u);
        // The half-sine times the falling ramp is zero at the start and fades to nothing at the
        // end, so a blip needs no edge fade. Its peak comes about a third of the way in.
        out[i] = sine(p.next(f, _rate)) * sine(0.5f * u) * (1.0f - u);
    }
    return out;
}

buffer metal_ring(rng& _rng, float _rate, float _seconds, float _base,
                  const std::vector<float>& _ratios, const std::vector<float>& _decays) {
    buffer out = silence(_seconds, _rate);
    for (size_t k = 0; k < _ratios.size(); ++k) {
        phasor p(_rng.next01());
        const float f = _base * _ratios[k];
        // A partial without a decay entry gets a short 0.05 s one, so the two lists may differ in
        // length.
        const float tau = k < _decays.size() ? _decays[k] : 0.05f;
        // Higher partials are quieter: 1, 0.67, 0.5 and so on. They are summed without
        // normalising, so the result can exceed 1.
        const float amp = 1.0f / (1.0f + 0.5f * float(k));
        hit_env env(0.0005f, tau, _rate);
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += amp * sine(p.next(f, _rate)) * env.next();
        }
    }
    // The strike itself: a few milliseconds of bright noise.
    biquad hp;
    hp.set_highpass(4000.0f, 0.7f, _rate);
    const size_t click = std::min(out.size(), size_t(0.004f * _rate));
    for (size_t i = 0; i < click; ++i)
        out[i] += 0.8f * hp.process(_rng.bipolar()) * (1.0f - float(i) / float(click));
    return out;
}

buffer stick_slip(rng& _rng, float _rate, float _seconds, const envelope& _rate_env,
                  const std::vector<float>& _resonances, float _jitter) {
    buffer out = silence(_seconds, _rate);
    std::vector<biquad> bodies;
    // Steps through frequency and q pairs; an odd value left at the end is ignored.
    for (size_t k = 0; k + 1 < _resonances.size(); k += 2) {
        biquad b;
        b.set_bandpass(_resonances[k], _resonances[k + 1], _rate);
        bodies.push_back(b);
    }
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / _rate;
        const float pulses = std::max(0.0f, _rate_env.at(t)) * (1.0f + _jitter * _rng.bipolar());
        phase += pulses / _rate;
        float x = 0.0f;
        if (phase >= 1.0f) {
            // Keeps the fraction past the whole cycle, so rounding to samples does not slow the
            // average pulse rate.
            phase -= std::floor(phase);
            // Each slip is a little uneven in strength.
            x = _rng.range(0.5f, 1.0f);
        }
        x += 0.02f * _rng.bipolar();
        float y = 0.0f;
        for (biquad& b : bodies) y += b.process(x);
        out[i] = y;
    }
    return out;
}

buffer voice(rng& _rng, float _full_rate, const voice_params& _p) {
    // A voice has little above 6 kHz: it is made at half the rate and interpolated up.
    const float _rate = _full_rate * 0.5f;
    buffer out = silence(_p.m_seconds, _rate);
    phasor glottis;
    phasor vibrato;
    phasor growl;
    wander jitter;
    svf f1, f2, f3;
    biquad breath_tone;
    breath_tone.set_bandpass(2500.0f, 0.7f, _rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / _rate;
        const float amp = _p.m_amplitude.at(t);
        if (i % c_control_period == 0) {
            const float m = std::clamp(_p.m_mouth.at(t), 0.0f, 1.0f);
            f1.set(_p.m_f1a + (_p.m_f1b - _p.m_f1a) * m, 6.0f, _rate);
            f2.set(_p.m_f2a + (_p.m_f2b - _p.m_f2a) * m, 8.0f, _rate);
            f3.set(_p.m_f3, 9.0f, _rate);
        }
        const float vib = 1.0f + _p.m_vibrato_depth * sine(vibrato.next(_p.m_vibrato_rate, _rate));
        const float jit = 1.0f + _p.m_jitter * jitter.next(_rng, 18.0f, _rate);
        const float f = std::max(20.0f, _p.m_pitch.at(t) * vib * jit);
        const float ph = glottis.next(f, _rate);
        const float dt = glottis.m_step;
        float source = 0.6f * square_blep(ph, dt, _p.m_pulse_width) + 0.4f * saw_blep(ph, dt);
        if (_p.m_growl > 0.0f) {
            const float g = 0.5f + 0.5f * sine(growl.next(_p.m_growl_rate * jit, _rate));
            // At a depth of 0.8 the source swings between full level and 0.2. Breath is added
            // afterwards, so the growl does not roughen it.
            source *= 1.0f - _p.m_growl * g;
        }
        source += _p.m_breath * 3.0f * breath_tone.process(_rng.bipolar());
        const float y = 1.0f * f1.bandpass(source) * f1.m_k + 0.7f * f2.bandpass(source) * f2.m_k +
                        0.35f * f3.bandpass(source) * f3.m_k;
        out[i] = y * amp;
    }
    buffer full(out.size() * 2, 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        // The last sample is interpolated towards zero, as nothing follows it. Samples 0.2 and 0.6
        // come out as 0.2, 0.4, 0.6.
        const float next = i + 1 < out.size() ? out[i + 1] : 0.0f;
        full[2 * i] = out[i];
        full[2 * i + 1] = 0.5f * (out[i] + next);
    }
    return full;
}

buffer shriek(rng& _rng, float _rate, float _seconds, float _freq, float _chirp_rate) {
    buffer out = silence(_seconds, _rate);
    phasor carrier, modulator, chirp;
    wander drift;
    for (size_t i = 0; i < out.size(); ++i) {
        const float d = drift.next(_rng, 6.0f, _rate);
        const float c = chirp.next(_chirp_rate * (1.0f + 0.2f * d), _rate);
        // Each chirp rises in pitch and is gated by its own half-sine.
        const float gate = c < 0.6f ? std::sin(c_pi * c / 0.6f) : 0.0f;
        const float f = _freq * (1.0f + 0.25f * c + 0.1f * d);
        const float m = sine(modulator.next(f * 0.5f, _rate));
        out[i] = sine(carrier.next(f * (1.0f + 0.3f * m), _rate)) * gate * gate;
    }
    return out;
}

buffer noise_bed(rng& _rng, float _rate, float _seconds, float _centre, float _q, float _wobble) {
    // The extra tail is a fifth of the loop, at most 0.25 s: a 1 s bed renders 1.2 s and a 3 s bed
    // 3.25 s.
    const float crossfade = std::min(0.25f, _seconds * 0.2f);
    buffer out = silence(_seconds + crossfade, _rate);
    pink_noise pink;
    svf filter;
    wander level, colour;
    for (size_t i = 0; i < out.size(); ++i) {
        // The colour wander advances only once per sixteen samples, so it is given a sixteenth of
        // the rate to keep its speed in real time.
        if (i % c_control_period == 0)
            filter.set(_centre * (1.0f + 0.5f * _wobble * colour.next(_rng, 1.5f, _rate / c_control_period)),
                       _q, _rate);
        const float l = 1.0f + _wobble * 0.5f * level.next(_rng, 2.0f, _rate);
        out[i] = filter.bandpass(pink.next(_rng)) * filter.m_k * l;
    }
    close_loop(out, _rate, crossfade);
    return out;
}

}  // namespace content::sounds
