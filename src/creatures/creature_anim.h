#pragma once
// What the creatures do with their animation players and sounds, in one place: every state of a
// player at one speed or at a fresh random speed each, and a looping squirm source started on a
// random clip at a random point.
#include <memory>
#include <vector>

#include "engine/math.h"

namespace engine {
class animation;
struct audio_clip;
class audio_source;
}  // namespace engine

namespace game::creature_anim {

// Every state of `_anim` at `_speed` (nothing when `_anim` is null).
void set_every_state_speed(engine::animation* _anim, float _speed);
// Every state of `_anim` at its own random speed in `_min`..`_max`.
void set_every_state_speed(engine::animation* _anim, float _min, float _max);

// `_source` gets a random entry of `_clips`, volume sound volume × `_factor`, a random start
// position within the clip, and plays. Nothing happens without a source or clips.
void start_squirm(engine::audio_source* _source, const std::vector<std::shared_ptr<engine::audio_clip>>& _clips,
                  float _factor);

}  // namespace game::creature_anim

namespace game::creature_anim {

// Linear interpolation of quaternions by `_t` (not clamped) the short way round, normalised;
// the identity when the blend cancels out.
engine::quat lerp_unclamped(const engine::quat& _a, const engine::quat& _b, float _t);

}  // namespace game::creature_anim
