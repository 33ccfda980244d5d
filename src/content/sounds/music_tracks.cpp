// The music: six looping stereo tracks, each longer than a minute (so the audio controller
// treats them as music). Notes are rendered once each and mixed round the track's end, the
// drones complete whole cycles in the track's length and the reverb's tail is folded back onto
// the start, so every track loops without a seam.
#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <system_error>
#include <utility>

#include "content/sounds/sound_families.h"

namespace content::sounds {

namespace {
constexpr float r = c_music_rate;

float midi(float _note) { return 440.0f * std::pow(2.0f, (_note - 69.0f) / 12.0f); }

// A stereo track being written.
struct track {
    float m_seconds = 0.0f;
    buffer m_left, m_right;

    explicit track(float _seconds)
        : m_seconds(_seconds), m_left(silence(_seconds, r)), m_right(silence(_seconds, r)) {}

    // Places a mono note at `_at` seconds, panned -1 (left) .. 1 (right).
    void place(const buffer& _note, float _at, float _gain, float _pan = 0.0f) {
        const float angle = (std::clamp(_pan, -1.0f, 1.0f) + 1.0f) * 0.25f * c_pi;
        const long at = long(std::round(_at * r));
        mix_into_circular(m_left, _note, at, _gain * std::cos(angle) * 1.4142f);
        mix_into_circular(m_right, _note, at, _gain * std::sin(angle) * 1.4142f);
    }
    void reverb(const reverb_settings& _settings) {
        add_reverb_stereo_loop(m_left, m_right, r, _settings);
    }
    // Adds `_bed` (a shorter track whose length divides this one's) over and over: the parts
    // that repeat exactly are rendered once.
    void add_tiled(const track& _bed) {
        for (size_t start = 0; start < m_left.size(); start += _bed.m_left.size()) {
            mix_into(m_left, _bed.m_left, long(start));
            mix_into(m_right, _bed.m_right, long(start));
        }
    }
    std::shared_ptr<engine::audio_clip> finish(const std::string& _name, float _loudness) {
        level_stereo(m_left, m_right, r, _loudness);
        return make_clip(_name, r, m_left, m_right);
    }
};

// ---- instruments (each returns a mono note with its release included) -----------------

// Doubles the rate of a buffer by linear interpolation.
buffer upsample_2x(const buffer& _in) {
    buffer out(_in.size() * 2, 0.0f);
    for (size_t i = 0; i < _in.size(); ++i) {
        const float next = i + 1 < _in.size() ? _in[i + 1] : 0.0f;
        out[2 * i] = _in[i];
        out[2 * i + 1] = 0.5f * (_in[i] + next);
    }
    return out;
}

// Warm pad: two detuned saws and a sine an octave down, softened, with slow swells. It is
// dark enough to be made at half the music rate and interpolated up.
buffer pad_note(float _freq, float _seconds, float _brightness) {
    constexpr float r = c_music_rate * 0.5f;
    const float release = 2.0f;
    buffer out = silence(_seconds + release, r);
    phasor a, b, sub;
    one_pole soft;
    soft.set_lowpass(std::min(_freq * (2.0f + 4.0f * _brightness), 3000.0f), r);
    // Envelope: 1.5 s up to full, 1 s down to 0.8, held, then released to silence.
    envelope shape;
    shape.point(0.0f, 0.0f).point(1.5f, 1.0f).point(2.5f, 0.8f).point(std::max(2.5f, _seconds), 0.8f)
        .point(std::max(2.5f, _seconds) + release, 0.0f);
    const float fa = _freq * 1.004f, fb = _freq * 0.996f, fs = _freq * 0.5f;
    float level = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        // The envelope is read every 64 samples and held in between (it moves slowly).
        if ((i & 63) == 0) level = shape.at(float(i) / r);
        const float s = saw_blep(a.next(fa, r), a.m_step) + saw_blep(b.next(fb, r), b.m_step);
        const float v = soft.lowpass(0.5f * s) + 0.4f * sine(sub.next(fs, r));
        out[i] = v * level;
    }
    return upsample_2x(out);
}

// Bell or electric piano: two-operator FM whose brightness decays faster than its level.
buffer fm_note(float _freq, float _seconds, float _ratio, float _index, float _tau) {
    buffer out = silence(_seconds, r);
    phasor carrier, modulator;
    hit_env level(0.003f, _tau, r), brightness(0.0f, _tau * 0.4f, r);
    for (size_t i = 0; i < out.size(); ++i) {
        const float m = sine(modulator.next(_freq * _ratio, r)) * _index * brightness.next();
        out[i] = sine(carrier.next(_freq, r) + m * 0.159f) * level.next();
    }
    fade_edges(out, r, 0.001f, 0.05f);
    return out;
}

// A music box tine, a little out of tune.
buffer music_box_note(float _freq) {
    buffer out = silence(1.6f, r);
    phasor a, b;
    hit_env level(0.002f, 0.45f, r), tine(0.0f, 0.05f, r);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = (sine(a.next(_freq, r)) + 0.3f * sine(b.next(_freq * 4.07f, r)) * tine.next()) * level.next();
    }
    fade_edges(out, r, 0.001f, 0.1f);
    return out;
}

// A short plucked bass (a saw through a closing filter).
buffer bass_pluck(float _freq, float _seconds) {
    buffer out = silence(_seconds, r);
    phasor p;
    svf filter;
    hit_env level(0.002f, 0.09f, r);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        if (i % 16 == 0) filter.set(_freq * (1.5f + 10.0f * std::exp(-t / 0.04f)), 1.2f, r);
        out[i] = filter.lowpass(saw_blep(p.next(_freq, r), p.m_step)) * level.next();
    }
    fade_edges(out, r, 0.001f, 0.02f);
    return out;
}

// A reedy calliope note (pulse wave with a wobble).
buffer calliope_note(float _freq, float _seconds) {
    buffer out = silence(_seconds, r);
    phasor p, wob;
    one_pole soft;
    soft.set_lowpass(3000.0f, r);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / r;
        const float f = _freq * (1.0f + 0.006f * sine(wob.next(6.5f, r)));
        out[i] = soft.lowpass(square_blep(p.next(f, r), p.m_step, 0.35f)) *
                 adsr(t, 0.02f, 0.1f, 0.7f, _seconds - 0.08f, 0.08f);
    }
    return out;
}

// A slow bowed swell (saw with vibrato, opening and closing).
buffer string_swell(float _freq, float _seconds) {
    buffer out = silence(_seconds, r);
    phasor p, vib;
    one_pole soft;
    soft.set_lowpass(std::min(_freq * 4.0f, 4000.0f), r);
    for (size_t i = 0; i < out.size(); ++i) {
        const float u = float(i) / float(out.size());
        const float f = _freq * (1.0f + 0.005f * sine(vib.next(5.2f, r)));
        const float swell = sine(0.5f * u);
        out[i] = soft.lowpass(saw_blep(p.next(f, r), p.m_step)) * swell * swell;
    }
    return out;
}

// A heartbeat: lub-dub.
buffer heartbeat() {
    buffer out = thud(r, 0.6f, 70.0f, 40.0f, 0.06f);
    mix_into(out, thud(r, 0.4f, 60.0f, 35.0f, 0.05f), long(0.22f * r), 0.7f);
    fade_edges(out, r, 0.001f, 0.05f);
    return out;
}

// A dry tick of a clock.
buffer clock_tick(rng& _n) {
    buffer out = silence(0.05f, r);
    biquad wood;
    wood.set_bandpass(2200.0f, 6.0f, r);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = wood.process(_n.bipolar() * std::exp(-float(i) / r / 0.003f));
    fade_edges(out, r, 0.0005f, 0.01f);
    return out;
}

// A low tom.
buffer tom(rng& _n, float _freq) {
    buffer out = thud(r, 0.5f, _freq * 1.6f, _freq, 0.12f);
    biquad body;
    body.set_lowpass(900.0f, 0.7f, r);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] += 0.3f * body.process(_n.bipolar()) * std::exp(-float(i) / r / 0.03f);
    fade_edges(out, r, 0.0005f, 0.05f);
    return out;
}

// A drone of sines on whole cycles of the track, beating slowly against detuned twins.
void add_drone(track& _t, const std::vector<float>& _freqs, float _gain, float _beat) {
    for (size_t k = 0; k < _freqs.size(); ++k) {
        const float f1 = loop_frequency(_freqs[k], _t.m_seconds);
        const float f2 = loop_frequency(_freqs[k] + _beat * float(k + 1), _t.m_seconds);
        rotor a(f1, r), b(f2, r), c(loop_frequency(0.05f, _t.m_seconds), r, 0.3f * float(k));
        for (size_t i = 0; i < _t.m_left.size(); ++i) {
            const float l = 0.7f + 0.3f * c.next();
            const float v = _gain * l / float(k + 1);
            const float sa = a.next(), sb = b.next();
            _t.m_left[i] += v * (0.7f * sa + 0.3f * sb);
            _t.m_right[i] += v * (0.3f * sa + 0.7f * sb);
        }
    }
}

// Filtered noise that breathes in and out on whole cycles of the track (wind, the bowel), as a
// stereo pair the track's length.
std::pair<buffer, buffer> breath(float _seconds, rng& _n, float _centre, float _cycles) {
    const float crossfade = 1.0f;
    buffer left = silence(_seconds + crossfade, r), right = silence(_seconds + crossfade, r);
    brown_noise bl, br;
    biquad fl, fr;
    fl.set_lowpass(_centre, 0.8f, r);
    fr.set_lowpass(_centre, 0.8f, r);
    const float breath_rate = _cycles / _seconds;
    for (size_t i = 0; i < left.size(); ++i) {
        const float t = float(i) / r;
        const float swell = 0.5f + 0.5f * sine(breath_rate * t);
        const float level = swell * swell;
        left[i] = fl.process(bl.next(_n)) * level;
        right[i] = fr.process(br.next(_n)) * level;
    }
    close_loop(left, r, crossfade);
    close_loop(right, r, crossfade);
    return {std::move(left), std::move(right)};
}

// Runs `_work` on a thread of its own (or here, later, when no thread can be had); get() on the
// result waits for it.
template <class work_t>
std::future<void> beside(work_t _work) {
    try {
        return std::async(std::launch::async, std::move(_work));
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(_work));
    }
}

// Renders each distinct note once.
template <class key_t>
struct note_cache {
    std::map<key_t, buffer> m_notes;
    template <class make_t>
    const buffer& get(const key_t& _key, make_t _make) {
        auto it = m_notes.find(_key);
        if (it == m_notes.end()) it = m_notes.emplace(_key, _make()).first;
        return it->second;
    }
};

// ---- the tracks ---------------------------------------------------------------------

// The main menu: a minor pad that never settles, an out-of-tune music box and a slow heart.
std::shared_ptr<engine::audio_clip> music_menu_theme() {
    rng n(601);
    track t(64.0f);
    // Am(add9), F(#11), Dm(add2), E7(b9): each 8 s, twice round.
    const std::vector<std::vector<float>> chords = {
        {45, 57, 60, 64, 71}, {41, 57, 60, 65, 71}, {38, 57, 62, 65, 64}, {40, 56, 59, 62, 65}};
    // The chords repeat exactly: one round of them is made and laid down twice.
    track bed(32.0f);
    for (int c = 0; c < 4; ++c) {
        for (size_t k = 0; k < chords[size_t(c)].size(); ++k) {
            const buffer note = pad_note(midi(chords[size_t(c)][k]), 8.0f, k == 0 ? 0.1f : 0.3f);
            bed.place(note, float(c) * 8.0f, k == 0 ? 0.35f : 0.16f, k == 0 ? 0.0f : (float(k) - 2.5f) * 0.3f);
        }
    }
    t.add_tiled(bed);
    // The tune: a falling figure in A minor, played slightly off pitch.
    const float tune[] = {76, 72, 71, 69, 72, 71, 68, 69, 64, 65, 64, 63, 64, 71, 69, 68};
    note_cache<int> tines;
    for (int step = 0; step < 80; ++step) {
        if (step % 16 >= 12 && step % 32 < 16) continue;  // breathing space every other phrase
        // Off pitch by up to a fifth of a semitone, in steps of a twentieth.
        const int cents = int(std::lround(20.0f * n.bipolar())) / 5 * 5;
        const float note = tune[step % 16] + float(cents) * 0.01f;
        const buffer& b = tines.get(int(tune[step % 16]) * 1000 + cents, [&] { return music_box_note(midi(note)); });
        t.place(b, float(step) * 0.8f,
                0.18f + 0.05f * n.next01(), n.range(-0.6f, 0.6f));
    }
    const buffer beat = heartbeat();
    for (int k = 0; k < 64; ++k) t.place(beat, float(k), 0.4f);
    t.reverb({0.85f, 0.5f, 0.4f, 0.0f});
    return t.finish("music_menu_theme", 0.9f);
}

// The consulting room: a tidy electric piano, a wall clock, the lamp's hum, and one note
// that is wrong.
std::shared_ptr<engine::audio_clip> music_consultation() {
    rng n(611);
    track t(64.0f);
    // Cmaj7, Am7, Fmaj7, G7sus4, two bars of 4 s each, twice round.
    const std::vector<std::vector<float>> chords = {
        {48, 60, 64, 67, 71}, {45, 60, 64, 67, 69}, {41, 60, 64, 65, 69}, {43, 60, 62, 65, 67}};
    note_cache<int> keys;
    for (int chord = 0; chord < 8; ++chord) {
        const auto& c = chords[size_t(chord % 4)];
        const float start = float(chord) * 8.0f;
        t.place(keys.get(int(c[0]), [&] { return fm_note(midi(c[0]), 4.0f, 1.0f, 1.5f, 1.5f); }), start, 0.35f);
        t.place(keys.get(int(c[0]), [&] { return fm_note(midi(c[0]), 4.0f, 1.0f, 1.5f, 1.5f); }), start + 4.0f, 0.3f);
        // Eighth-note arpeggio up and down the chord.
        const int order[] = {1, 2, 3, 4, 3, 2, 1, 2};
        for (int step = 0; step < 16; ++step) {
            float note = c[size_t(order[step % 8])];
            // On the second time round the last chord's top note slips a semitone.
            if (chord == 7 && step == 12) note -= 1.0f;
            const buffer& b = keys.get(int(note), [&] { return fm_note(midi(note), 2.0f, 1.0f, 1.2f, 0.8f); });
            t.place(b, start + float(step) * 0.5f, 0.2f, order[step % 8] % 2 ? -0.3f : 0.3f);
        }
    }
    buffer tick = clock_tick(n);
    for (int k = 0; k < 64; ++k) t.place(tick, float(k), k % 2 ? 0.12f : 0.16f, -0.7f);
    // The fluorescent lamp: mains hum at whole cycles of the track.
    phasor hum;
    for (size_t i = 0; i < t.m_left.size(); ++i) {
        const float h = 0.015f * sine(hum.next(120.0f, r)) + 0.006f * sine(3.0f * float(i) * 120.0f / r);
        t.m_left[i] += h;
        t.m_right[i] += h;
    }
    t.reverb({0.5f, 0.6f, 0.2f, 0.0f});
    return t.finish("music_consultation", 0.85f);
}

// The stages: a low drone, the bowel breathing, far-off groans and a heart underneath. It is
// the longest part of loading a stage, so its drone is made beside the breath and the groans
// (which draw on the same random numbers, in turn); each goes onto the track in the same order.
std::shared_ptr<engine::audio_clip> music_stage_ambience() {
    rng n(621);
    track t(64.0f);
    std::future<void> drone = beside([&t] { add_drone(t, {73.42f, 110.0f, 146.83f, 155.56f}, 0.22f, 0.13f); });
    const auto [breath_left, breath_right] = breath(t.m_seconds, n, 300.0f, 7.0f);
    struct groan {
        buffer note;
        float at, pan;
    };
    std::vector<groan> groans;
    for (int k = 0; k < 8; ++k) {
        const float f = n.range(45.0f, 70.0f);
        buffer note = fm_note(f, 5.0f, 1.41f, 4.0f, 1.8f);
        const float pan = n.range(-0.8f, 0.8f);
        const float at = float(k) * 8.0f + n.range(0.0f, 3.0f);
        groans.push_back({std::move(note), at, pan});
    }
    drone.get();
    mix_into(t.m_left, breath_left, 0, 0.6f);
    mix_into(t.m_right, breath_right, 0, 0.6f);
    for (const groan& g : groans) t.place(g.note, g.at, 0.3f, g.pan);
    const buffer beat = heartbeat();
    for (int k = 0; k < 50; ++k) t.place(beat, float(k) * 1.28f, 0.25f);
    t.reverb({0.9f, 0.6f, 0.45f, 0.0f});
    return t.finish("music_stage_ambience", 0.8f);
}

// The monster: a driving bass ostinato in semitones, toms, a swelling dissonant cluster and
// a crooked circus tune.
std::shared_ptr<engine::audio_clip> music_monster() {
    rng n(631);
    track t(64.0f);
    const float sixteenth = 0.125f;
    const buffer e2 = bass_pluck(midi(40), 0.12f), f2 = bass_pluck(midi(41), 0.12f);
    const int pattern[16] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1};
    // Bass, drums and the swelling cluster repeat every 16 s; made once, laid down four times.
    track bed(16.0f);
    for (int step = 0; step < 128; ++step)
        bed.place(pattern[step % 16] ? f2 : e2, float(step) * sixteenth, step % 4 == 0 ? 0.5f : 0.35f);
    const buffer low_tom = tom(n, 70.0f), high_tom = tom(n, 95.0f);
    for (int beat = 0; beat < 32; ++beat) {
        if (beat % 4 == 0) bed.place(low_tom, float(beat) * 0.5f, 0.6f, -0.2f);
        if (beat % 4 == 2) bed.place(high_tom, float(beat) * 0.5f + 0.25f, 0.45f, 0.3f);
    }
    const float cluster[] = {64, 65, 70, 71};
    for (int swell = 0; swell < 2; ++swell)
        for (size_t k = 0; k < 4; ++k) {
            const float note = cluster[k] + (swell % 2 ? 1.0f : 0.0f);
            bed.place(string_swell(midi(note), 8.0f), float(swell) * 8.0f, 0.09f, (float(k) - 1.5f) * 0.5f);
        }
    t.add_tiled(bed);
    // The clown's tune, off-kilter and chromatic, in the second and fourth quarter.
    const float tune[] = {76, 75, 76, 72, 73, 72, 69, 68, 69, 72, 71, 70, 69, 68, 67, 64};
    note_cache<int> reeds;
    for (int quarter : {1, 3}) {
        for (int step = 0; step < 32; ++step) {
            const float note = tune[step % 16];
            const buffer& b = reeds.get(int(note), [&] { return calliope_note(midi(note) * 1.006f, 0.45f); });
            t.place(b, float(quarter) * 16.0f + float(step) * 0.5f, 0.13f, 0.4f);
        }
    }
    t.reverb({0.6f, 0.5f, 0.22f, 0.0f});
    return t.finish("music_monster", 0.95f);
}

// The good ending: a warm major progression and a simple bell tune.
std::shared_ptr<engine::audio_clip> music_ending_good() {
    rng n(641);
    track t(64.0f);
    // C, G/B, Am, F; 4 s each, four times round.
    const std::vector<std::vector<float>> chords = {
        {48, 60, 64, 67}, {47, 59, 62, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}};
    track bed(16.0f);
    for (int c = 0; c < 4; ++c)
        for (size_t k = 0; k < chords[size_t(c)].size(); ++k)
            bed.place(pad_note(midi(chords[size_t(c)][k]), 4.0f, 0.4f), float(c) * 4.0f,
                      k == 0 ? 0.3f : 0.15f, (float(k) - 1.5f) * 0.35f);
    t.add_tiled(bed);
    const float tune[] = {72, 74, 76, 79, 76, 74, 72, 67, 69, 72, 74, 72, 69, 67, 65, 64};
    note_cache<int> bells;
    for (int step = 0; step < 64; ++step) {
        if (step < 16) continue;  // the tune enters after the first round
        const float note = tune[step % 16];
        const buffer& b = bells.get(int(note), [&] { return fm_note(midi(note), 3.0f, 3.5f, 2.0f, 1.2f); });
        t.place(b, float(step), 0.18f, n.range(-0.4f, 0.4f));
    }
    t.reverb({0.85f, 0.4f, 0.35f, 0.0f});
    return t.finish("music_ending_good", 0.85f);
}

// The bad ending: a slow descent in C minor over a drone, and a music box running down.
std::shared_ptr<engine::audio_clip> music_ending_bad() {
    rng n(651);
    track t(64.0f);
    add_drone(t, {65.41f, 98.0f}, 0.18f, 0.09f);
    // Cm, Ab, Fm, G7(b9); 8 s each, twice round.
    const std::vector<std::vector<float>> chords = {
        {36, 55, 60, 63}, {32, 56, 60, 63}, {29, 56, 60, 65}, {31, 55, 59, 62, 68}};
    track bed(32.0f);
    for (int c = 0; c < 4; ++c)
        for (size_t k = 0; k < chords[size_t(c)].size(); ++k)
            bed.place(pad_note(midi(chords[size_t(c)][k]), 8.0f, 0.15f), float(c) * 8.0f,
                      k == 0 ? 0.3f : 0.13f, (float(k) - 1.5f) * 0.3f);
    t.add_tiled(bed);
    // The music box slows as if running down: each round of the figure a little later.
    const float figure[] = {75, 74, 72, 71, 72, 68, 67};
    float at = 2.0f;
    for (int round = 0; round < 6; ++round) {
        for (float note : figure) {
            t.place(music_box_note(midi(note - 0.3f * float(round) + 0.1f * n.bipolar())), at, 0.16f,
                    n.range(-0.5f, 0.5f));
            at += 0.9f + 0.15f * float(round);
        }
        at += 1.0f;
    }
    t.reverb({0.92f, 0.7f, 0.45f, 0.0f});
    return t.finish("music_ending_bad", 0.85f);
}

sound_recipe music(std::string _name, std::shared_ptr<engine::audio_clip> (*_make)()) {
    sound_recipe recipe;
    recipe.m_name = std::move(_name);
    recipe.m_kind = clip_kind::music;
    recipe.m_make = [_make] {
        denormal_guard guard;
        return _make();
    };
    return recipe;
}

}  // namespace

void add_music(std::vector<sound_recipe>& _out) {
    _out.push_back(music("music_menu_theme", music_menu_theme));
    _out.push_back(music("music_consultation", music_consultation));
    _out.push_back(music("music_stage_ambience", music_stage_ambience));
    _out.push_back(music("music_monster", music_monster));
    _out.push_back(music("music_ending_good", music_ending_good));
    _out.push_back(music("music_ending_bad", music_ending_bad));
}

}  // namespace content::sounds
