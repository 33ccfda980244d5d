// The clown-faced monster: roars, the sniffing run-up, bites, chewing, pain, sobbing, death.
#include <cmath>

#include "content/sounds/sound_families.h"

namespace content::sounds {

namespace {
constexpr float r = c_fx_rate;

// The monster's throat: low formants, rough and breathy. Pitch and amplitude come from the
// caller; the mouth opens over the first third.
voice_params monster_voice(float _seconds) {
    voice_params v;
    v.m_seconds = _seconds;
    v.m_mouth.point(0.0f, 0.0f).point(_seconds * 0.3f, 1.0f).point(_seconds, 0.6f);
    v.m_vibrato_rate = 4.0f;
    v.m_vibrato_depth = 0.02f;
    v.m_jitter = 0.06f;
    v.m_breath = 0.5f;
    v.m_growl = 0.8f;
    v.m_growl_rate = 33.0f;
    v.m_f1a = 450.0f;
    v.m_f1b = 780.0f;
    v.m_f2a = 900.0f;
    v.m_f2b = 1200.0f;
    v.m_f3 = 2500.0f;
    v.m_pulse_width = 0.2f;
    return v;
}

// A roar: the voice doubled an octave down, driven hard, in a little room.
buffer roar(uint32_t _seed, float _seconds, float _pitch) {
    rng n(_seed);
    voice_params v = monster_voice(_seconds);
    v.m_pitch.point(0.0f, _pitch * 0.8f).point(_seconds * 0.25f, _pitch * 1.3f)
        .point(_seconds * 0.7f, _pitch * 1.1f).point(_seconds, _pitch * 0.7f);
    v.m_amplitude.point(0.0f, 0.0f).point(0.12f, 1.0f).point(_seconds * 0.75f, 0.85f).point(_seconds, 0.0f);
    buffer out = voice(n, r, v);
    voice_params low = v;
    low.m_pitch = envelope{};
    low.m_pitch.point(0.0f, _pitch * 0.4f).point(_seconds * 0.25f, _pitch * 0.65f).point(_seconds, _pitch * 0.35f);
    mix_into(out, voice(n, r, low), 0, 0.7f);
    for (float& s : out) s = saturate(s * 3.0f, 1.2f);
    add_reverb(out, r, {0.6f, 0.5f, 0.2f, 0.0f}, false);
    return out;
}

// Quick sniffs drawn in before the rush.
buffer runup_sniff() {
    rng n(401);
    buffer out = silence(1.6f, r);
    const float starts[] = {0.05f, 0.3f, 0.52f, 0.74f, 1.05f};
    for (float s : starts)
        mix_into(out, squelch(n, r, 0.25f, 2200.0f, 3200.0f, 2.5f, 0.05f, 0.05f), long(s * r), n.range(0.7f, 1.0f));
    // A snort to finish.
    mix_into(out, squelch(n, r, 0.4f, 600.0f, 300.0f, 1.5f, 0.02f, 0.1f), long(1.2f * r), 0.9f);
    mix_into(out, thud(r, 0.3f, 90.0f, 60.0f, 0.08f), long(1.2f * r), 0.5f);
    return out;
}

// Jaws closing on the probe: a crunch, a crack and a wet squelch.
buffer clown_first_bite() {
    rng n(411);
    buffer out = crackle(n, r, 0.9f, 700.0f, 2500.0f, 1.5f, 0.15f);
    mix_into(out, thud(r, 0.4f, 140.0f, 50.0f, 0.07f), 0, 1.0f);
    mix_into(out, metal_ring(n, r, 0.5f, 900.0f, {1.0f, 2.3f, 3.7f}, {0.08f, 0.05f, 0.03f}), 0, 0.3f);
    mix_into(out, squelch(n, r, 0.7f, 1400.0f, 300.0f, 2.0f, 0.01f, 0.15f), long(0.04f * r), 0.8f);
    return out;
}

// Withdrawing: a hissing growl that fades away.
buffer clown_first_retreat() {
    rng n(421);
    voice_params v = monster_voice(2.2f);
    v.m_pitch.point(0.0f, 95.0f).point(2.2f, 60.0f);
    v.m_amplitude.point(0.0f, 0.0f).point(0.2f, 1.0f).point(2.2f, 0.0f);
    v.m_breath = 1.2f;
    buffer out = voice(n, r, v);
    for (float& s : out) s = saturate(s * 2.0f, 1.0f);
    return out;
}

// Chewing with the mouth open, looped: five chews in three seconds, each a squelch, a jaw
// thud and a little crunch, wrapping round the seam.
buffer clown_chewing() {
    rng n(431);
    const float seconds = 3.0f;
    buffer out = noise_bed(n, r, seconds, 500.0f, 1.5f, 0.6f);
    scale(out, 0.15f);
    for (int k = 0; k < 5; ++k) {
        const long at = long((float(k) * 0.6f + n.range(-0.04f, 0.04f)) * r);
        mix_into_circular(out, squelch(n, r, 0.4f, n.range(900.0f, 1300.0f), 350.0f, 2.5f, 0.02f, 0.09f), at, 0.9f);
        mix_into_circular(out, thud(r, 0.2f, 120.0f, 70.0f, 0.04f), at, 0.5f);
        mix_into_circular(out, crackle(n, r, 0.2f, 300.0f, 2200.0f, 1.5f, 0.05f), at + long(0.03f * r), 0.5f);
    }
    return out;
}

// Pain: a high, strained shriek.
buffer clown_pain() {
    rng n(441);
    voice_params v = monster_voice(1.6f);
    v.m_pitch.point(0.0f, 300.0f).point(0.25f, 470.0f).point(1.0f, 420.0f).point(1.6f, 240.0f);
    v.m_amplitude.point(0.0f, 0.0f).point(0.08f, 1.0f).point(1.2f, 0.8f).point(1.6f, 0.0f);
    v.m_growl = 0.45f;
    v.m_growl_rate = 50.0f;
    v.m_breath = 0.3f;
    v.m_f1a = 450.0f;
    v.m_f1b = 520.0f;
    v.m_f2a = 1900.0f;
    v.m_f2b = 2100.0f;
    v.m_f3 = 2900.0f;
    buffer out = voice(n, r, v);
    for (float& s : out) s = saturate(s * 2.5f, 1.2f);
    return out;
}

// Sobbing, looped: three falling sobs and a shaky breath, silent at both ends.
buffer clown_cry() {
    rng n(451);
    const float seconds = 4.0f;
    buffer out = silence(seconds, r);
    float at = 0.1f;
    for (int k = 0; k < 3; ++k) {
        const float len = k == 2 ? 1.4f : 0.7f;
        voice_params v = monster_voice(len);
        const float p = n.range(230.0f, 280.0f);
        v.m_pitch.point(0.0f, p * 1.1f).point(len * 0.3f, p * 1.2f).point(len, p * 0.7f);
        v.m_amplitude.point(0.0f, 0.0f).point(0.06f, 1.0f).point(len * 0.6f, 0.7f).point(len, 0.0f);
        v.m_vibrato_rate = 9.0f;
        v.m_vibrato_depth = 0.05f;
        v.m_growl = 0.35f;
        v.m_breath = 0.4f;
        v.m_f1a = 400.0f;
        v.m_f1b = 700.0f;
        v.m_f2a = 1000.0f;
        v.m_f2b = 1300.0f;
        mix_into(out, voice(n, r, v), long(at * r));
        at += len + n.range(0.15f, 0.25f);
    }
    mix_into(out, squelch(n, r, 0.4f, 1500.0f, 2300.0f, 1.5f, 0.2f, 0.08f), long((at + 0.05f) * r), 0.3f);
    fade_edges(out, r, 0.002f, 0.05f);
    return out;
}

// Death: a long wail sinking into a gurgle, with the room ringing after it.
buffer clown_death() {
    rng n(461);
    const float seconds = 4.5f;
    voice_params v = monster_voice(3.6f);
    v.m_pitch.point(0.0f, 260.0f).point(0.4f, 300.0f).point(2.5f, 140.0f).point(3.6f, 70.0f);
    v.m_amplitude.point(0.0f, 0.0f).point(0.15f, 1.0f).point(2.4f, 0.8f).point(3.6f, 0.0f);
    v.m_vibrato_rate = 6.0f;
    v.m_vibrato_depth = 0.04f;
    v.m_growl = 0.6f;
    buffer out = silence(seconds, r);
    mix_into(out, voice(n, r, v), 0);
    for (float& s : out) s = saturate(s * 2.0f, 1.0f);
    for (int k = 0; k < 30; ++k) {
        const float t = n.range(1.2f, 3.9f);
        mix_into(out, bubble(r, n.range(150.0f, 500.0f), n.range(0.03f, 0.07f)), long(t * r), n.range(0.2f, 0.5f));
    }
    add_reverb(out, r, {0.85f, 0.4f, 0.3f, 0.0f}, false);
    return out;
}

}  // namespace

void add_monster_sounds(std::vector<sound_recipe>& _out) {
    _out.push_back(one_shot("clown_roar", 1.1f, 0.15f, [] { return roar(471, 2.0f, 95.0f); }));
    _out.push_back(one_shot("clown_roar2", 1.1f, 0.2f, [] { return roar(472, 2.5f, 80.0f); }));
    _out.push_back(one_shot("runup_sniff", 0.9f, 0.1f, runup_sniff));
    _out.push_back(one_shot("clown_first_bite", 1.1f, 0.1f, clown_first_bite));
    _out.push_back(one_shot("clown_first_retreat", 1.0f, 0.2f, clown_first_retreat));
    _out.push_back(seamless_loop("clown_chewing", 0.9f, clown_chewing));
    _out.push_back(one_shot("clown_pain", 1.0f, 0.15f, clown_pain));
    _out.push_back(seamless_loop("clown_cry", 1.0f, clown_cry));
    _out.push_back(one_shot("clown_death", 1.0f, 0.3f, clown_death));
}

}  // namespace content::sounds
