// Sounds of the stages and scenes: the shotgun shell going off, the door's creak, the scallop
// opening, and the whoosh of the title cards.
#include <algorithm>
#include <cmath>

#include "content/sounds/sound_families.h"

namespace content::sounds {

namespace {
constexpr float r = c_fx_rate;

// A shotgun shell exploding inside the colon: a blast falling from bright to dull, a boom
// whose pitch drops, debris crackle and a wet, enclosed ring.
buffer shell_explosion() {
    rng n(501);
    buffer out = silence(2.5f, r);
    svf sweep;
    phasor boom;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        if (i % 16 == 0) sweep.set(9000.0f * std::pow(180.0f / 9000.0f, std::min(1.0f, t / 1.0f)), 0.8f, r);
        const float blast = sweep.lowpass(n.bipolar()) * hit_envelope(t, 0.001f, 0.3f);
        const float f = 35.0f + 45.0f * std::exp(-t / 0.15f);
        const float b = sine(boom.next(f, r)) * hit_envelope(t, 0.003f, 0.45f);
        out[i] = saturate(1.4f * blast + 1.1f * b, 3.0f);
    }
    mix_into(out, crackle(n, r, 1.5f, 250.0f, 2500.0f, 1.2f, 0.4f), long(0.03f * r), 0.35f);
    add_reverb(out, r, {0.8f, 0.6f, 0.35f, 0.0f}, false);
    return out;
}

// The door's creak: it takes exactly two seconds, the time the door needs to swing open.
buffer door_creak() {
    rng n(511);
    envelope rate;
    rate.point(0.0f, 18.0f).point(0.4f, 45.0f).point(0.9f, 85.0f).point(1.3f, 60.0f)
        .point(1.7f, 30.0f).point(2.0f, 12.0f);
    buffer out = stick_slip(n, r, 2.0f, rate, {330.0f, 9.0f, 710.0f, 11.0f, 1480.0f, 7.0f, 2900.0f, 5.0f}, 0.3f);
    envelope level;
    level.point(0.0f, 0.0f).point(0.15f, 0.8f).point(1.0f, 1.0f).point(1.8f, 0.6f).point(2.0f, 0.0f);
    // The slips ring sharply; squashing them makes a denser, rasping creak.
    const float top = std::max(1e-6f, peak(out));
    for (size_t i = 0; i < out.size(); ++i) out[i] = saturate(out[i] / top * 4.0f, 1.0f) * level.at(float(i) / r);
    return out;
}

// The scallop grinding open and the wet pop of its flesh letting go.
buffer scallop_open() {
    rng n(521);
    envelope rate;
    rate.point(0.0f, 10.0f).point(0.5f, 28.0f).point(1.1f, 16.0f).point(1.6f, 8.0f);
    buffer out = stick_slip(n, r, 1.6f, rate, {240.0f, 6.0f, 520.0f, 8.0f, 1150.0f, 6.0f}, 0.4f);
    mix_into(out, crackle(n, r, 1.2f, 120.0f, 3200.0f, 1.5f, 0.8f), 0, 0.3f);
    mix_into(out, squelch(n, r, 0.4f, 500.0f, 1600.0f, 3.0f, 0.04f, 0.06f), long(1.15f * r), 0.9f);
    mix_into(out, thud(r, 0.2f, 420.0f, 180.0f, 0.03f), long(1.2f * r), 0.7f);
    return out;
}

// Air rushing past: noise through a band-pass that rises and falls.
buffer whoosh() {
    rng n(531);
    const float seconds = 1.2f;
    buffer out = silence(seconds, r);
    svf band;
    pink_noise pink;
    for (size_t i = 0; i < out.size(); ++i) {
        const float u = float(i) / float(out.size());
        const float arch = sine(0.5f * std::pow(u, 0.7f));
        const float shape = arch * arch;
        if (i % 16 == 0) band.set(300.0f + 2300.0f * shape, 1.4f, r);
        out[i] = band.bandpass(pink.next(n) + 0.3f * n.bipolar()) * band.m_k * shape;
    }
    return out;
}

}  // namespace

void add_scene_sounds(std::vector<sound_recipe>& _out) {
    _out.push_back(one_shot("shell_explosion", 1.3f, 0.3f, shell_explosion));
    _out.push_back(one_shot("door_creak", 1.0f, 0.05f, door_creak));
    _out.push_back(one_shot("scallop_open", 1.0f, 0.1f, scallop_open));
    _out.push_back(one_shot("whoosh", 0.9f, 0.05f, whoosh));
}

}  // namespace content::sounds
