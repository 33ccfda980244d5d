#pragma once
// Our small synthesis toolkit, part 3: whole sound gestures built from the primitives, each a
// fresh mono buffer at the given rate. The clips of the game are mixes of these: a squelch and
// a thud make a grab, crackles and a thud make a fatberg chunk, a voice through formants makes
// a cry or a roar.
#include <vector>

#include "content/sounds/signal_ops.h"
#include "content/sounds/synth.h"

namespace content::sounds {

// Noise through a resonant band-pass whose centre glides from `_f_start` to `_f_end`
// (exponentially), shaped by an attack and an exponential decay: the wet part of flesh.
buffer squelch(rng& _rng, float _rate, float _seconds, float _f_start, float _f_end, float _q,
               float _attack, float _tau);

// A sine whose pitch falls from `_f_start` to `_f_end` with decay `_tau`: the body of a hit.
buffer thud(float _rate, float _seconds, float _f_start, float _f_end, float _tau);

// Random short clicks (about `_density` a second over the whole buffer, their level falling
// with `_tau`) through a band-pass at `_centre`: crackle of fat, sizzle, crunch.
buffer crackle(rng& _rng, float _rate, float _seconds, float _density, float _centre, float _q,
               float _tau);

// A small rising sine blip: a bubble bursting in liquid.
buffer bubble(float _rate, float _freq, float _seconds);

// Inharmonic partials (`_ratios` of `_base`, each decaying with its `_decays` entry) and a
// click: struck metal.
buffer metal_ring(rng& _rng, float _rate, float _seconds, float _base,
                  const std::vector<float>& _ratios, const std::vector<float>& _decays);

// Stick-slip friction: an impulse train whose rate follows `_rate_env` (pulses per second),
// ringing resonators at `_resonances` (frequency, q pairs): creaks of doors, shells and
// stretched flesh.
buffer stick_slip(rng& _rng, float _rate, float _seconds, const envelope& _rate_env,
                  const std::vector<float>& _resonances, float _jitter);

// A voice: a glottal pulse (pulse and saw mix) at a pitch contour with vibrato and jitter,
// breath noise and growl (rough amplitude modulation), through three formants that move
// from their `a` to their `b` values with the `_mouth` envelope. Babies, screams and roars.
struct voice_params {
    float m_seconds = 1.0f;
    envelope m_pitch;          // Hz over time
    envelope m_amplitude;      // 0..1 over time
    envelope m_mouth;          // 0 = formants at a, 1 = at b, over time
    float m_vibrato_rate = 5.0f;
    float m_vibrato_depth = 0.01f;  // fraction of the pitch
    float m_jitter = 0.01f;         // random pitch wander, fraction of the pitch
    float m_breath = 0.1f;          // noise level against the pulse
    float m_growl = 0.0f;           // roughness depth 0..1
    float m_growl_rate = 30.0f;
    float m_f1a = 400.0f, m_f1b = 900.0f;
    float m_f2a = 1000.0f, m_f2b = 1500.0f;
    float m_f3 = 2800.0f;
    float m_pulse_width = 0.3f;
};
buffer voice(rng& _rng, float _rate, const voice_params& _params);

// A shrill insect-like shriek: rapid chirps of a high FM tone (louse and tick screams).
buffer shriek(rng& _rng, float _rate, float _seconds, float _freq, float _chirp_rate);

// Filtered noise with a slowly wandering level and colour, cross-faded into a loop of
// `_seconds`: the bed under liquid and squirming loops.
buffer noise_bed(rng& _rng, float _rate, float _seconds, float _centre, float _q, float _wobble);

}  // namespace content::sounds
