/*
 * Stateless helpers for animation players and squirm sounds, plus a quaternion blend. The player
 * and sound helpers do nothing on a null player or source, so a component can pass on whatever it
 * found.
 */
#include "creatures/creature_anim.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/audio_clip.h"
#include "engine/random.h"
#include "persistence/help_lib_options.h"

namespace game::creature_anim {

void set_every_state_speed(engine::animation* _anim, float _speed) {
    if (!_anim) return;
    for (size_t i = 0; i < _anim->state_count(); ++i) _anim->state_at(i).set_speed(_speed);
}

void set_every_state_speed(engine::animation* _anim, float _min, float _max) {
    if (!_anim) return;
    for (size_t i = 0; i < _anim->state_count(); ++i) _anim->state_at(i).set_speed(engine::random::range(_min, _max));
}

void start_squirm(engine::audio_source* _source, const std::vector<std::shared_ptr<engine::audio_clip>>& _clips,
                  float _factor) {
    if (!_source || _clips.empty()) return;
    // Relies on the integer range leaving out its upper end: with three clips the index has to be
    // 0, 1 or 2.
    const auto& clip = _clips[size_t(engine::random::range(0, int(_clips.size())))];
    _source->set_clip(clip);
    _source->set_volume(help_lib::get_sound_volume() * _factor);
    _source->play();
    if (clip) _source->set_time(engine::random::range(0.0f, clip->length()));
}

}  // namespace game::creature_anim

namespace game::creature_anim {

engine::quat lerp_unclamped(const engine::quat& _a, const engine::quat& _b, float _t) {
    const float d = _a.w * _b.w + _a.x * _b.x + _a.y * _b.y + _a.z * _b.z;
    // A quaternion and its negative are the same rotation. Blending (1,0,0,0) with (-1,0,0,0)
    // unflipped would pass through zero at 0.5; flipped, it stays put.
    const engine::quat b = d < 0.0f ? engine::quat(-_b.w, -_b.x, -_b.y, -_b.z) : _b;
    engine::quat q(_a.w + (b.w - _a.w) * _t, _a.x + (b.x - _a.x) * _t, _a.y + (b.y - _a.y) * _t,
                   _a.z + (b.z - _a.z) * _t);
    const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Avoids dividing by almost nothing, as when both inputs are all zeros.
    if (len < 1e-6f) return engine::quat(1, 0, 0, 0);
    return engine::quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

}  // namespace game::creature_anim
