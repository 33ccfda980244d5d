#pragma once
// Small pieces shared by the fades and flashes: a colour blend that lands exactly on both ends,
// and the progress of a timed fade.
#include "engine/math.h"

namespace game::fade_support {

// Blend from `_a` to `_b` by `_t` (clamped to 0..1). Written as a(1 - t) + bt so that t = 0
// gives exactly `_a` and t = 1 exactly `_b`: a finished fade leaves the precise colour behind,
// not one a rounding step away from it.
inline engine::color lerp_exact(const engine::color& _a, const engine::color& _b, float _t) {
    const float t = engine::math::clamp01(_t);
    const float s = 1.0f - t;
    return {_a.r * s + _b.r * t, _a.g * s + _b.g * t, _a.b * s + _b.b * t, _a.a * s + _b.a * t};
}

// Progress of a fade of `_duration` seconds that started at game time `_start`, at game time
// `_now`: 0..1, and exactly 1 once it is approximately 1, so the fade ends on the first frame at
// which its duration has passed even when the frame times do not add up exactly. Times are the
// clock's unrounded seconds; in floats a fade late in a long session would end a frame late. A
// duration of zero or less is over at once rather than dividing by zero.
inline float fade_progress(double _start, double _now, float _duration) {
    if (!(_duration > 0.0f)) return 1.0f;
    const float t = engine::math::clamp01(float((_now - _start) / double(_duration)));
    return engine::math::approximately(t, 1.0f) ? 1.0f : t;
}

}  // namespace game::fade_support
