#pragma once
// Internal to the sound content: each family file adds its recipes to the catalogue, using the
// two finishing paths every clip takes (one-shot: clean edges; loop: closed seam), then the
// common levelling.
#include <functional>
#include <string>
#include <vector>

#include "content/sounds/gestures.h"
#include "content/sounds/signal_ops.h"
#include "content/sounds/sound_catalogue.h"
#include "content/sounds/synth.h"

namespace content::sounds {

// Sound effects are mono (so the engine can place them in 3D) at the full rate.
constexpr float c_fx_rate = 44100.0f;
// Music is stereo at a lower rate, like the streamed music of the consoles this game
// remembers: it is background, it is dark anyway, and minutes of it stay cheap to make.
constexpr float c_music_rate = 16000.0f;

// A one-shot: `_make` returns the raw mono buffer; it is cleared of DC, given a 1 ms fade-in
// and a `_fade_out` fade to silence, and levelled (`_loudness` against the common level).
sound_recipe one_shot(std::string _name, float _loudness, float _fade_out,
                      std::function<buffer()> _make);
// A loop: `_make(seconds)` returns a raw buffer of that many seconds (the wanted length plus
// the cross-fade); its tail is cross-faded over its start and it is levelled.
sound_recipe loop(std::string _name, float _seconds, float _crossfade, float _loudness,
                  std::function<buffer(float)> _make);
// A loop whose buffer is already seamless (made with circular mixing); only levelled.
sound_recipe seamless_loop(std::string _name, float _loudness, std::function<buffer()> _make);

void add_tool_sounds(std::vector<sound_recipe>& _out);
void add_flesh_sounds(std::vector<sound_recipe>& _out);
void add_creature_sounds(std::vector<sound_recipe>& _out);
void add_monster_sounds(std::vector<sound_recipe>& _out);
void add_scene_sounds(std::vector<sound_recipe>& _out);
void add_music(std::vector<sound_recipe>& _out);

}  // namespace content::sounds
