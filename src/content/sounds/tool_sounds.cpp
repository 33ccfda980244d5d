// The probe's tools: the arm servo, the grabber's grips, the drill and its impacts, the laser,
// the flusher, the scanner and the scan-result beep.
#include <cmath>

#include "content/sounds/sound_families.h"

namespace content::sounds {

namespace {
constexpr float r = c_fx_rate;

// A small electric motor: buzzy saw, a gear whine above it, rippling with the gear teeth.
buffer servo_motor(float _seconds) {
    rng noise(11);
    buffer out = silence(_seconds, r);
    phasor motor, whine;
    biquad body, grit, air;
    body.set_peak(1250.0f, 1.2f, 8.0f, r);
    grit.set_bandpass(2600.0f, 2.0f, r);
    air.set_lowpass(6500.0f, 0.7f, r);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        const float f = 190.0f * (1.0f + 0.008f * sine(3.0f * t));
        const float m = saw_blep(motor.next(f, r), motor.m_step);
        const float w = sine(whine.next(f * 6.0f, r));
        const float ripple = 0.7f + 0.3f * sine(38.0f * t);
        const float g = grit.process(noise.bipolar());
        out[i] = air.process(body.process((0.45f * m + 0.25f * w + 0.35f * g) * ripple));
    }
    return out;
}

// A wet, fleshy grip: a squelch falling in pitch over a soft thump, a bubble or two.
buffer polyp_grab() {
    rng n(21);
    buffer out = squelch(n, r, 0.45f, 1900.0f, 320.0f, 3.0f, 0.004f, 0.07f);
    mix_into(out, thud(r, 0.3f, 120.0f, 70.0f, 0.05f), 0, 0.8f);
    mix_into(out, bubble(r, 700.0f, 0.02f), long(0.05f * r), 0.35f);
    mix_into(out, bubble(r, 950.0f, 0.015f), long(0.11f * r), 0.25f);
    mix_into(out, squelch(n, r, 0.3f, 600.0f, 1400.0f, 5.0f, 0.01f, 0.05f), long(0.06f * r), 0.4f);
    return out;
}

// Steel on steel: two quick clinks.
buffer grab_metal_clink() {
    rng n(22);
    const std::vector<float> ratios = {1.0f, 1.47f, 2.09f, 2.56f, 3.91f};
    const std::vector<float> decays = {0.18f, 0.14f, 0.09f, 0.06f, 0.035f};
    buffer out = metal_ring(n, r, 0.6f, 2100.0f, ratios, decays);
    mix_into(out, metal_ring(n, r, 0.55f, 2180.0f, ratios, decays), long(0.045f * r), 0.45f);
    return out;
}

// Hard fat giving way: crackle over a greasy squelch.
buffer fatberg_grab() {
    rng n(23);
    buffer out = crackle(n, r, 0.5f, 260.0f, 2300.0f, 1.4f, 0.12f);
    mix_into(out, crackle(n, r, 0.5f, 120.0f, 900.0f, 2.0f, 0.09f), 0, 0.8f);
    mix_into(out, squelch(n, r, 0.4f, 700.0f, 250.0f, 2.5f, 0.01f, 0.08f), 0, 0.5f);
    mix_into(out, thud(r, 0.2f, 150.0f, 90.0f, 0.03f), 0, 0.4f);
    return out;
}

// The cutter's spinning bit: motor, a whine from the bit, and the grind of what it bites.
buffer cutter_drill(float _seconds) {
    rng n(31);
    buffer out = silence(_seconds, r);
    phasor motor, motor2, whine;
    biquad grind, crunch, top;
    grind.set_bandpass(3400.0f, 1.2f, r);
    crunch.set_bandpass(1700.0f, 2.0f, r);
    top.set_lowpass(9000.0f, 0.7f, r);
    float click = 0.0f;
    const float rotation = 48.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        const float m = 0.5f * saw_blep(motor.next(120.0f, r), motor.m_step) +
                        0.25f * square_blep(motor2.next(241.0f, r), motor2.m_step);
        const float w = 0.3f * sine(whine.next(2400.0f + 40.0f * sine(rotation * t), r));
        const float half_turn = sine(0.5f * rotation * t);
        const float bite = half_turn * half_turn;
        const float g = grind.process(n.bipolar()) * (0.35f + 0.65f * bite);
        if (n.next01() < 70.0f / r) click = 1.0f;
        const float c = crunch.process(click * n.bipolar());
        click *= 0.9f;
        out[i] = top.process(saturate(m + w + 1.2f * g + 0.8f * c, 2.0f));
    }
    return out;
}

// The drill meeting flesh (played pitched up 2-3x): a short wet slap.
buffer cutter_flesh_impact(uint32_t _seed) {
    rng n(_seed);
    const float f0 = n.range(2400.0f, 3400.0f);
    buffer out = squelch(n, r, 0.25f, f0, f0 * 0.15f, 2.2f, 0.002f, 0.035f);
    mix_into(out, thud(r, 0.2f, n.range(130.0f, 170.0f), 75.0f, 0.04f), 0, 0.7f);
    mix_into(out, squelch(n, r, 0.15f, 500.0f, 1200.0f, 4.0f, 0.005f, 0.03f), long(0.025f * r), 0.4f);
    return out;
}

// The drill chipping fat: a dense crunch.
buffer cutter_fatberg_impact(uint32_t _seed) {
    rng n(_seed);
    buffer out = crackle(n, r, 0.3f, 500.0f, n.range(1900.0f, 2600.0f), 1.5f, 0.06f);
    mix_into(out, crackle(n, r, 0.3f, 220.0f, 1000.0f, 2.0f, 0.05f), 0, 0.8f);
    mix_into(out, thud(r, 0.15f, n.range(160.0f, 200.0f), 100.0f, 0.025f), 0, 0.5f);
    return out;
}

// The drill skidding on metal.
buffer cutter_metal_impact() {
    rng n(41);
    const std::vector<float> ratios = {1.0f, 2.76f, 5.40f, 8.93f};
    const std::vector<float> decays = {0.12f, 0.08f, 0.05f, 0.03f};
    buffer out = metal_ring(n, r, 0.4f, 1350.0f, ratios, decays);
    mix_into(out, crackle(n, r, 0.25f, 300.0f, 5000.0f, 1.0f, 0.05f), 0, 0.6f);
    return out;
}

// The laser's hum: a mains-like buzz, a high shimmering tone that beats, and a faint crackle.
buffer laser_beam(float _seconds) {
    rng n(51);
    buffer out = silence(_seconds, r);
    phasor buzz, high1, high2, wobble;
    biquad buzz_tone, fizz;
    buzz_tone.set_lowpass(1800.0f, 1.0f, r);
    fizz.set_bandpass(6000.0f, 1.0f, r);
    float click = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float b = buzz_tone.process(saw_blep(buzz.next(100.0f, r), buzz.m_step));
        const float wob = 1.0f + 0.004f * sine(wobble.next(5.0f, r));
        const float h = 0.5f * sine(high1.next(3000.0f * wob, r)) + 0.5f * sine(high2.next(3007.0f, r));
        if (n.next01() < 40.0f / r) click = n.range(0.3f, 1.0f);
        const float c = fizz.process(click * n.bipolar());
        click *= 0.8f;
        out[i] = 0.6f * b + 0.22f * h + 0.5f * c;
    }
    return out;
}

// The water jet: rushing pink noise, a hiss on top and bubbles gulping through it.
buffer flusher_stream() {
    rng n(61);
    const float seconds = 2.0f, crossfade = 0.25f;
    buffer out = silence(seconds + crossfade, r);
    pink_noise pink;
    biquad rush, hiss;
    rush.set_bandpass(1100.0f, 0.6f, r);
    hiss.set_highpass(5000.0f, 0.7f, r);
    wander surge;
    for (size_t i = 0; i < out.size(); ++i) {
        const float level = 1.0f + 0.25f * surge.next(n, 3.0f, r);
        out[i] = (rush.process(pink.next(n)) * 3.0f + 0.25f * hiss.process(n.bipolar())) * level;
    }
    close_loop(out, r, crossfade);
    // Bubbles are mixed round the seam, so the loop stays closed.
    const int bubbles = int(seconds * 18.0f);
    for (int k = 0; k < bubbles; ++k) {
        const long at = long(n.range(0.0f, float(out.size())));
        mix_into_circular(out, bubble(r, n.range(350.0f, 1100.0f), n.range(0.015f, 0.04f)), at,
                          n.range(0.1f, 0.3f));
    }
    return out;
}

// The scanner: an FM warble pulsing eight times a second over a rising sweep.
buffer scanner_scan(float _seconds) {
    buffer out = silence(_seconds, r);
    phasor carrier, modulator, sweep_osc;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        const float pulse = 0.55f + 0.45f * sine(8.0f * t);
        const float m = sine(modulator.next(220.0f, r));
        const float c = sine(carrier.next(880.0f + 660.0f * m * 0.3f, r));
        // Four sweeps per two seconds, each from 600 to 1800 Hz.
        const float u = std::fmod(t * 2.0f, 1.0f);
        const float s = sine(sweep_osc.next(600.0f * std::pow(3.0f, u), r)) * sine(0.5f * u);
        out[i] = 0.5f * c * pulse + 0.35f * s;
    }
    return out;
}

// The result card's beep: two clean tones, the second higher.
buffer scan_result_beep() {
    buffer out = silence(0.45f, r);
    phasor a, b;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        const float e1 = adsr(t, 0.005f, 0.05f, 0.7f, 0.11f, 0.02f);
        const float e2 = adsr(t - 0.16f, 0.005f, 0.08f, 0.6f, 0.2f, 0.06f);
        const float pa = a.next(1046.5f, r), pb = b.next(1568.0f, r);
        out[i] = e1 * (sine(pa) + 0.2f * sine(2.0f * pa)) + e2 * (sine(pb) + 0.2f * sine(2.0f * pb));
    }
    return out;
}

// The laser opening a wound: a soft wet puff with a little sizzle.
buffer laser_blood_poof() {
    rng n(71);
    buffer out = squelch(n, r, 0.4f, 900.0f, 280.0f, 1.5f, 0.006f, 0.08f);
    mix_into(out, crackle(n, r, 0.4f, 400.0f, 4500.0f, 0.8f, 0.12f), 0, 0.5f);
    mix_into(out, bubble(r, 500.0f, 0.03f), long(0.04f * r), 0.3f);
    return out;
}

// Flesh burning: crackle and hiss that die away.
buffer flesh_burn() {
    rng n(81);
    buffer out = crackle(n, r, 0.8f, 600.0f, 3800.0f, 0.9f, 0.3f);
    biquad hiss;
    hiss.set_highpass(3000.0f, 0.7f, r);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        out[i] += 0.35f * hiss.process(n.bipolar()) * hit_envelope(t, 0.01f, 0.25f);
    }
    mix_into(out, squelch(n, r, 0.5f, 1400.0f, 900.0f, 1.0f, 0.01f, 0.12f), 0, 0.4f);
    return out;
}

}  // namespace

void add_tool_sounds(std::vector<sound_recipe>& _out) {
    _out.push_back(loop("servo_motor", 1.0f, 0.1f, 0.9f, servo_motor));
    _out.push_back(one_shot("polyp_grab", 1.0f, 0.05f, polyp_grab));
    _out.push_back(one_shot("grab_metal_clink", 0.9f, 0.1f, grab_metal_clink));
    _out.push_back(one_shot("fatberg_grab", 1.0f, 0.05f, fatberg_grab));
    _out.push_back(one_shot("scan_result_beep", 0.9f, 0.03f, scan_result_beep));
    _out.push_back(loop("cutter_drill_drilling", 1.5f, 0.15f, 1.0f, cutter_drill));
    for (int k = 0; k < 3; ++k)
        _out.push_back(one_shot("cutter_flesh_impact_" + std::to_string(k), 1.0f, 0.03f,
                                [k] { return cutter_flesh_impact(100u + uint32_t(k)); }));
    for (int k = 0; k < 3; ++k)
        _out.push_back(one_shot("cutter_fatberg_impact_" + std::to_string(k), 1.0f, 0.03f,
                                [k] { return cutter_fatberg_impact(110u + uint32_t(k)); }));
    _out.push_back(one_shot("cutter_metal_impact_0", 0.9f, 0.05f, cutter_metal_impact));
    _out.push_back(loop("laser_beam", 2.0f, 0.2f, 0.9f, laser_beam));
    _out.push_back(seamless_loop("flusher_stream", 1.0f, flusher_stream));
    _out.push_back(loop("scanner_scan", 2.0f, 0.1f, 0.8f, scanner_scan));
    _out.push_back(one_shot("laser_blood_poof", 1.0f, 0.05f, laser_blood_poof));
    _out.push_back(one_shot("flesh_burn", 1.0f, 0.1f, flesh_burn));
}

}  // namespace content::sounds
