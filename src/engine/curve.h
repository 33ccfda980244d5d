#pragma once
// An animation curve: keys of (time, value, in tangent, out tangent) evaluated with cubic
// Hermite segments, clamped outside the first and last key. Scenes write a curve as a list of
// keys, [t, v] (tangents 0) or [t, v, in, out]; an empty curve evaluates to 0.
#include <vector>

namespace engine {

struct curve_key {
    float time = 0.0f;
    float value = 0.0f;
    float in_tangent = 0.0f;
    float out_tangent = 0.0f;
};

struct curve {
    std::vector<curve_key> keys;

    float evaluate(float t) const;
    static curve linear(float t0, float v0, float t1, float v1);
    static curve constant(float v);
    static curve ease_in_out(float t0, float v0, float t1, float v1);
};

}  // namespace engine
