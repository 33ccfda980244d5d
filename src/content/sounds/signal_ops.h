#pragma once
// Our small synthesis toolkit, part 2: operations on whole buffers: mixing, edge fades,
// click-free loop seams, reverb, measurement and the final levelling every clip goes through.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"

namespace content::sounds {

using buffer = std::vector<float>;

// Peak level every finished clip stays under (about -1 dBFS), and the loudness it aims at:
// the loudest 100 ms window's RMS, in linear units.
constexpr float c_peak_ceiling = 0.89f;
constexpr float c_target_loudness = 0.2f;

// A buffer of `_seconds` at `_rate`, all zero.
buffer silence(float _seconds, float _rate);

// ---- mixing ---------------------------------------------------------------------------
// Adds `_src` × `_gain` into `_dst` from sample `_offset`; what falls past the end is dropped.
void mix_into(buffer& _dst, const buffer& _src, long _offset, float _gain = 1.0f);
// The same, but what falls past the end wraps round to the start (for loops and music that
// loops: a note held over the seam continues at the beginning).
void mix_into_circular(buffer& _dst, const buffer& _src, long _offset, float _gain = 1.0f);
void scale(buffer& _buf, float _gain);

// ---- edges and seams ------------------------------------------------------------------
// Linear fade from exact silence over `_in` seconds and to exact silence over `_out` seconds:
// a one-shot then starts and ends without a click.
void fade_edges(buffer& _buf, float _rate, float _in, float _out);
// Makes a seamless loop of the first `length − _crossfade` seconds: the extra tail is
// cross-faded (equal power) over the start, so the last sample runs on into the first.
// Generate the loop `_crossfade` seconds longer than wanted, then call this.
void close_loop(buffer& _buf, float _rate, float _crossfade);
// Removes DC and sub-sonic drift (a gentle high-pass at `_cutoff`).
void remove_dc(buffer& _buf, float _rate, float _cutoff = 20.0f);

// ---- reverb ---------------------------------------------------------------------------
struct reverb_settings {
    float m_room = 0.7f;    // feedback of the combs: longer tail towards 1
    float m_damp = 0.4f;    // high-frequency damping of the tail
    float m_wet = 0.3f;     // level of the tail added to the dry signal
    float m_spread = 0.0f;  // extra delay (ms) for the second channel of a stereo pair
};
// A small Schroeder/Freeverb-style room (four combs, two all-passes), added in place. With
// `_circular` the tail that runs past the end is folded back onto the start, so a loop stays
// a loop; otherwise the tail is cut at the buffer's end (give one-shots room for it).
void add_reverb(buffer& _buf, float _rate, const reverb_settings& _settings, bool _circular);
// The same room for a looping stereo pair (music): one tank fed by both channels, run at half
// the rate (the tail is dark anyway, and this keeps minutes of music cheap), with a different
// all-pass diffusion per side for width. The tail is folded back onto the start.
void add_reverb_stereo_loop(buffer& _left, buffer& _right, float _rate,
                            const reverb_settings& _settings);

// ---- measuring ------------------------------------------------------------------------
float peak(const buffer& _buf);
float rms(const buffer& _buf);
// RMS of the loudest 100 ms window (hop 25 ms): how loud the clip sounds when it sounds.
float loudness(const buffer& _buf, float _rate);

// ---- finishing ------------------------------------------------------------------------
// Scales towards the common loudness, never letting the peak rise over the ceiling.
// `_loudness_scale` lowers or raises a clip against the set on purpose (a soft beep, a loud
// blast); 1 is the common level.
void level(buffer& _buf, float _rate, float _loudness_scale = 1.0f);
// Levels a stereo pair together (the louder channel decides).
void level_stereo(buffer& _left, buffer& _right, float _rate, float _loudness_scale = 1.0f);

std::shared_ptr<engine::audio_clip> make_clip(std::string _name, float _rate, buffer _mono);
std::shared_ptr<engine::audio_clip> make_clip(std::string _name, float _rate, const buffer& _left,
                                              const buffer& _right);

}  // namespace content::sounds
