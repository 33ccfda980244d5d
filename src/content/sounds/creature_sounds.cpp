// The small creatures: the fish's baby cries, worms being plucked and squirming, the screams
// of lice and ticks, and the tubby's squirm and scream.
#include <cmath>

#include "content/sounds/sound_families.h"

namespace content::sounds {

namespace {
constexpr float r = c_fx_rate;

// One "waah" of a crying baby starting at pitch `_pitch`, `_seconds` long.
buffer cry_syllable(rng& _n, float _seconds, float _pitch, float _strain) {
    voice_params v;
    v.m_seconds = _seconds;
    v.m_pitch.point(0.0f, _pitch * 0.85f).point(_seconds * 0.25f, _pitch * 1.12f)
        .point(_seconds * 0.7f, _pitch * 1.05f).point(_seconds, _pitch * 0.8f);
    v.m_amplitude.point(0.0f, 0.0f).point(0.05f, 0.8f).point(_seconds * 0.3f, 1.0f)
        .point(_seconds - 0.1f, 0.8f).point(_seconds, 0.0f);
    v.m_mouth.point(0.0f, 0.0f).point(0.12f, 1.0f).point(_seconds - 0.15f, 0.9f).point(_seconds, 0.3f);
    v.m_vibrato_rate = _n.range(6.0f, 8.0f);
    v.m_vibrato_depth = 0.02f;
    v.m_jitter = 0.025f;
    v.m_breath = 0.12f;
    v.m_growl = _strain;
    v.m_growl_rate = 55.0f;
    v.m_f1a = 500.0f;
    v.m_f1b = 1150.0f;
    v.m_f2a = 1000.0f;
    v.m_f2b = 1850.0f;
    v.m_f3 = 3300.0f;
    v.m_pulse_width = 0.25f;
    return voice(_n, r, v);
}

// A breath drawn in between cries.
buffer inhale(rng& _n, float _seconds) {
    buffer out = squelch(_n, r, _seconds, 1800.0f, 2600.0f, 1.5f, _seconds * 0.6f, _seconds * 0.3f);
    fade_edges(out, r, 0.01f, 0.05f);
    return out;
}

// A fish crying like a baby: two or three waahs and a gasp, silent at both ends so the cry
// loops cleanly for as long as the fish panics.
buffer baby_cry(uint32_t _seed) {
    rng n(_seed);
    buffer out = silence(4.0f, r);
    const float pitch = n.range(420.0f, 520.0f);
    float at = 0.1f;
    const int syllables = 2 + n.index(2);
    for (int k = 0; k < syllables; ++k) {
        const bool last = k == syllables - 1;
        const float len = last ? n.range(1.0f, 1.3f) : n.range(0.4f, 0.6f);
        mix_into(out, cry_syllable(n, len, pitch * n.range(0.95f, 1.1f), last ? 0.3f : 0.12f),
                 long(at * r));
        at += len + n.range(0.05f, 0.12f);
    }
    mix_into(out, inhale(n, 0.25f), long(at * r), 0.06f);
    // A short pause after the gasp before the cry starts again.
    out.resize(size_t((at + 0.25f + n.range(0.15f, 0.3f)) * r));
    fade_edges(out, r, 0.002f, 0.02f);
    return out;
}

// A worm torn off the wall: a sucking pull and a pop.
buffer worm_pluck(uint32_t _seed) {
    rng n(_seed);
    buffer out = squelch(n, r, 0.35f, 300.0f, n.range(1800.0f, 2400.0f), 4.0f, 0.06f, 0.04f);
    mix_into(out, thud(r, 0.1f, n.range(500.0f, 650.0f), 200.0f, 0.015f), long(0.065f * r), 0.8f);
    mix_into(out, squelch(n, r, 0.2f, 900.0f, 400.0f, 2.0f, 0.003f, 0.04f), long(0.07f * r), 0.5f);
    return out;
}

// Worms squirming on the wall, looped: slimy little squelches wrapping round the seam.
buffer squirm(uint32_t _seed, float _seconds, float _pitch, int _events) {
    rng n(_seed);
    buffer out = noise_bed(n, r, _seconds, 400.0f * _pitch, 1.5f, 0.9f);
    scale(out, 0.25f);
    for (int k = 0; k < _events; ++k) {
        const float f0 = n.range(300.0f, 900.0f) * _pitch;
        mix_into_circular(out, squelch(n, r, 0.3f, f0, f0 * n.range(1.5f, 2.5f), 4.0f, 0.03f, 0.05f),
                          long(n.range(0.0f, _seconds) * r), n.range(0.3f, 0.8f));
        if (n.next01() < 0.5f)
            mix_into_circular(out, bubble(r, n.range(250.0f, 600.0f) * _pitch, 0.03f),
                              long(n.range(0.0f, _seconds) * r), 0.2f);
    }
    return out;
}

// A louse shrieking: shrill chirps.
buffer louse_scream() {
    rng n(321);
    buffer out = shriek(n, r, 2.0f, 3600.0f, 14.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        out[i] *= std::min(1.0f, t / 0.05f) * (1.0f - 0.4f * t / 2.0f);
    }
    return out;
}

// A tick squealing: lower, faster, raspier chirps.
buffer tick_scream() {
    rng n(331);
    buffer out = shriek(n, r, 1.4f, 2400.0f, 22.0f);
    mix_into(out, crackle(n, r, 1.4f, 300.0f, 3000.0f, 2.0f, 0.8f), 0, 0.4f);
    return out;
}

// The tubby's rumbling squirm: big deep squelches and a growling gut.
buffer tubby_squirm() {
    buffer out = squirm(341, 4.0f, 0.5f, 16);
    rng n(342);
    voice_params gut;
    gut.m_seconds = 1.6f;
    gut.m_pitch.point(0.0f, 55.0f).point(0.8f, 70.0f).point(1.6f, 50.0f);
    gut.m_amplitude.point(0.0f, 0.0f).point(0.3f, 0.7f).point(1.2f, 0.6f).point(1.6f, 0.0f);
    gut.m_mouth.point(0.0f, 0.0f).point(1.6f, 1.0f);
    gut.m_growl = 0.7f;
    gut.m_growl_rate = 12.0f;
    gut.m_breath = 0.3f;
    gut.m_f1a = 250.0f;
    gut.m_f1b = 420.0f;
    gut.m_f2a = 700.0f;
    gut.m_f2b = 900.0f;
    gut.m_f3 = 1800.0f;
    mix_into_circular(out, voice(n, r, gut), long(0.7f * r), 0.8f);
    mix_into_circular(out, voice(n, r, gut), long(3.1f * r), 0.5f);
    return out;
}

// The tubby screaming while it is cut: a big, hoarse voice, three seconds.
buffer tubby_scream() {
    rng n(351);
    voice_params v;
    v.m_seconds = 3.0f;
    v.m_pitch.point(0.0f, 170.0f).point(0.4f, 320.0f).point(1.8f, 290.0f).point(3.0f, 160.0f);
    v.m_amplitude.point(0.0f, 0.0f).point(0.15f, 1.0f).point(2.4f, 0.85f).point(3.0f, 0.0f);
    v.m_mouth.point(0.0f, 0.2f).point(0.3f, 1.0f).point(3.0f, 0.7f);
    v.m_vibrato_rate = 5.0f;
    v.m_vibrato_depth = 0.03f;
    v.m_jitter = 0.04f;
    v.m_breath = 0.3f;
    v.m_growl = 0.5f;
    v.m_growl_rate = 40.0f;
    v.m_f1a = 550.0f;
    v.m_f1b = 800.0f;
    v.m_f2a = 1100.0f;
    v.m_f2b = 1300.0f;
    v.m_f3 = 2600.0f;
    buffer out = voice(n, r, v);
    for (float& s : out) s = saturate(s * 2.0f, 1.5f);
    return out;
}

}  // namespace

void add_creature_sounds(std::vector<sound_recipe>& _out) {
    // The fish's cries are numbered 7 to 9.
    for (int k = 7; k <= 9; ++k)
        _out.push_back(seamless_loop("baby_cry_" + std::to_string(k), 1.0f,
                                     [k] { return baby_cry(300u + uint32_t(k)); }));
    for (int k = 0; k < 3; ++k)
        _out.push_back(one_shot("worm_pluck_" + std::to_string(k), 1.0f, 0.05f,
                                [k] { return worm_pluck(310u + uint32_t(k)); }));
    for (int k = 0; k < 2; ++k)
        _out.push_back(seamless_loop("worm_squirm_" + std::to_string(k), 0.8f,
                                     [k] { return squirm(315u + uint32_t(k), 3.0f, 1.0f, 12); }));
    _out.push_back(one_shot("louse_scream", 0.9f, 0.08f, louse_scream));
    _out.push_back(one_shot("tick_scream", 0.9f, 0.08f, tick_scream));
    _out.push_back(seamless_loop("tubby_squirm", 0.9f, tubby_squirm));
    _out.push_back(one_shot("tubby_scream", 1.0f, 0.15f, tubby_scream));
}

}  // namespace content::sounds
