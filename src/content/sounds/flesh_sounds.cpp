// The colon and what comes out of it: the wall's stretch and snap, splats, spouting blood,
// bursting growths and cream.
#include <cmath>

#include "content/sounds/sound_families.h"

namespace content::sounds {

namespace {
constexpr float r = c_fx_rate;

// Stretched wet flesh (played at pitch 0.4): rubbery stick-slip creaking over a low groan.
buffer colon_elastic_stretch(float _seconds) {
    rng n(201);
    envelope rate;
    rate.point(0.0f, 140.0f).point(0.5f, 190.0f).point(1.1f, 120.0f).point(1.6f, 170.0f)
        .point(_seconds, 140.0f);
    buffer out = stick_slip(n, r, _seconds, rate, {520.0f, 5.0f, 1250.0f, 7.0f, 2400.0f, 6.0f}, 0.25f);
    buffer groan = noise_bed(n, r, _seconds, 260.0f, 2.0f, 0.8f);
    mix_into(out, groan, 0, 0.6f);
    return out;
}

// The wall snapping back (played at pitch 0.6): a crack, a rubbery wobble and a wet slap.
buffer colon_elastic_snap() {
    rng n(202);
    buffer out = silence(0.8f, r);
    biquad crack;
    crack.set_highpass(1200.0f, 0.7f, r);
    phasor wobble_tone, wobble;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        const float c = crack.process(n.bipolar()) * hit_envelope(t, 0.0005f, 0.012f);
        const float w = sine(wobble_tone.next(95.0f, r)) * (0.6f + 0.4f * sine(wobble.next(14.0f, r))) *
                        hit_envelope(t, 0.003f, 0.18f);
        out[i] = 0.9f * c + 0.6f * w;
    }
    mix_into(out, thud(r, 0.4f, 190.0f, 60.0f, 0.08f), 0, 0.8f);
    mix_into(out, squelch(n, r, 0.5f, 1500.0f, 300.0f, 2.5f, 0.004f, 0.09f), long(0.01f * r), 0.7f);
    add_reverb(out, r, {0.5f, 0.5f, 0.15f, 0.0f}, false);
    return out;
}

// A splat of blood or flesh hitting something: slap, wet tail, droplets.
buffer splat(uint32_t _seed, float _size) {
    rng n(_seed);
    const float seconds = 0.35f + 0.2f * _size;
    buffer out = squelch(n, r, seconds, n.range(2200.0f, 3200.0f), 250.0f, 1.6f, 0.002f, 0.05f * _size);
    mix_into(out, thud(r, 0.3f, n.range(110.0f, 150.0f), 60.0f, 0.05f * _size), 0, 0.7f);
    mix_into(out, squelch(n, r, seconds * 0.8f, 450.0f, 900.0f, 5.0f, 0.02f, 0.08f * _size),
             long(0.02f * r), 0.45f);
    const int drops = 4 + n.index(4);
    for (int k = 0; k < drops; ++k)
        mix_into(out, bubble(r, n.range(600.0f, 1600.0f), n.range(0.008f, 0.02f)),
                 long(n.range(0.03f, seconds * 0.7f) * r), n.range(0.1f, 0.25f));
    return out;
}

// A fountain of blood: a spurt with every heartbeat (four beats in three seconds, so the loop
// keeps the pulse) over a steady trickle.
buffer blood_fountain_spurt() {
    rng n(211);
    const float seconds = 3.0f;
    buffer out = noise_bed(n, r, seconds, 700.0f, 1.2f, 0.5f);
    scale(out, 0.35f);
    for (int beat = 0; beat < 4; ++beat) {
        const long at = long(beat * 0.75f * r);
        mix_into_circular(out, squelch(n, r, 0.6f, 1300.0f, 450.0f, 1.2f, 0.03f, 0.18f), at, 0.9f);
        for (int k = 0; k < 4; ++k)
            mix_into_circular(out, bubble(r, n.range(400.0f, 900.0f), n.range(0.015f, 0.03f)),
                              at + long(n.range(0.05f, 0.5f) * r), n.range(0.1f, 0.25f));
    }
    return out;
}

// A fleshy thing blowing apart.
buffer blood_burst() {
    rng n(221);
    buffer out = silence(1.0f, r);
    svf sweep;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        if (i % 16 == 0) sweep.set(5000.0f * std::pow(300.0f / 5000.0f, std::min(1.0f, t / 0.4f)), 0.9f, r);
        out[i] = sweep.lowpass(n.bipolar()) * hit_envelope(t, 0.002f, 0.14f);
    }
    mix_into(out, thud(r, 0.5f, 110.0f, 45.0f, 0.1f), 0, 0.9f);
    for (int k = 0; k < 5; ++k)
        mix_into(out, splat(230u + uint32_t(k), 0.6f), long(n.range(0.03f, 0.45f) * r), n.range(0.25f, 0.5f));
    return out;
}

// A fatberg bursting: a dense greasy crunch.
buffer fatberg_burst() {
    rng n(241);
    buffer out = crackle(n, r, 1.2f, 900.0f, 1800.0f, 1.2f, 0.25f);
    mix_into(out, crackle(n, r, 1.2f, 400.0f, 700.0f, 1.5f, 0.3f), 0, 0.9f);
    mix_into(out, thud(r, 0.5f, 95.0f, 45.0f, 0.1f), 0, 0.8f);
    mix_into(out, squelch(n, r, 0.9f, 800.0f, 200.0f, 2.0f, 0.01f, 0.2f), long(0.02f * r), 0.6f);
    return out;
}

// Something full of cream popping: a gooey pop and a squishy tail.
buffer cream_burst() {
    rng n(251);
    buffer out = thud(r, 0.4f, 260.0f, 110.0f, 0.05f);
    mix_into(out, squelch(n, r, 0.9f, 420.0f, 300.0f, 3.0f, 0.01f, 0.16f), 0, 0.9f);
    mix_into(out, squelch(n, r, 0.5f, 1800.0f, 600.0f, 1.5f, 0.002f, 0.04f), 0, 0.6f);
    for (int k = 0; k < 6; ++k)
        mix_into(out, bubble(r, n.range(300.0f, 800.0f), n.range(0.02f, 0.05f)),
                 long(n.range(0.05f, 0.6f) * r), n.range(0.15f, 0.35f));
    return out;
}

// Blood gushing from a wound of the monster's eye.
buffer eye_blood_spurt() {
    rng n(261);
    buffer out = squelch(n, r, 1.2f, 1100.0f, 500.0f, 1.3f, 0.02f, 0.3f);
    for (int k = 0; k < 8; ++k)
        mix_into(out, bubble(r, n.range(350.0f, 900.0f), n.range(0.015f, 0.035f)),
                 long(n.range(0.05f, 0.9f) * r), n.range(0.1f, 0.3f));
    return out;
}

// Cream spraying out in spurts, looping.
buffer cream_spray() {
    rng n(271);
    const float seconds = 2.0f;
    buffer out = noise_bed(n, r, seconds, 1500.0f, 1.0f, 0.9f);
    scale(out, 0.5f);
    for (int k = 0; k < 6; ++k)
        mix_into_circular(out, squelch(n, r, 0.3f, 900.0f, 1600.0f, 2.5f, 0.02f, 0.08f),
                          long(n.range(0.0f, seconds) * r), n.range(0.5f, 0.9f));
    for (int k = 0; k < 14; ++k)
        mix_into_circular(out, bubble(r, n.range(300.0f, 700.0f), n.range(0.02f, 0.04f)),
                          long(n.range(0.0f, seconds) * r), n.range(0.15f, 0.3f));
    return out;
}

}  // namespace

void add_flesh_sounds(std::vector<sound_recipe>& _out) {
    _out.push_back(loop("colon_elastic_stretch", 2.0f, 0.2f, 0.9f, colon_elastic_stretch));
    _out.push_back(one_shot("colon_elastic_snap", 1.0f, 0.1f, colon_elastic_snap));
    _out.push_back(one_shot("bloody_impact_splat", 1.0f, 0.05f, [] { return splat(281, 1.0f); }));
    for (int k = 0; k < 4; ++k)
        _out.push_back(one_shot("wet_splat_" + std::to_string(k), 1.0f, 0.05f,
                                [k] { return splat(290u + uint32_t(k), 0.6f + 0.2f * float(k)); }));
    _out.push_back(seamless_loop("blood_fountain_spurt", 0.9f, blood_fountain_spurt));
    _out.push_back(one_shot("blood_burst", 1.1f, 0.1f, blood_burst));
    _out.push_back(one_shot("fatberg_burst", 1.1f, 0.1f, fatberg_burst));
    _out.push_back(one_shot("cream_burst", 1.0f, 0.1f, cream_burst));
    _out.push_back(one_shot("eye_blood_spurt", 1.0f, 0.1f, eye_blood_spurt));
    _out.push_back(seamless_loop("cream_spray", 0.9f, cream_spray));
}

}  // namespace content::sounds
