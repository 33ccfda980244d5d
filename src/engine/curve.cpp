/*
 * Evaluates keyframe curves by finding the segment around a time and blending its two keys; keys
 * must be in ascending time order.
 */
#include "engine/curve.h"

namespace engine {

float curve::evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const curve_key& a = keys[i - 1];
    const curve_key& b = keys[i];
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite with tangents scaled by the segment length.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // With linear(0, 0, 2, 10) at t = 0.5: s = 0.25, dt = 2 and both slopes are 5, so the terms 0
    // + 1.40625 + 1.5625 - 0.46875 give 2.5.
    return h00 * a.value + h10 * dt * a.out_tangent + h01 * b.value + h11 * dt * b.in_tangent;
}

curve curve::linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return curve{{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

curve curve::constant(float v) { return curve{{{0.0f, v, 0, 0}, {1.0f, v, 0, 0}}}; }

// Zero slopes at both ends give s2 * (3 - 2 * s).
curve curve::ease_in_out(float t0, float v0, float t1, float v1) { return curve{{{t0, v0, 0, 0}, {t1, v1, 0, 0}}}; }

}  // namespace engine
