/*
 * Answers time queries from the state of the current runtime, which each call looks up afresh
 * through rt(). Without a runtime the getters return fixed fallbacks, mostly zero, and the setter
 * does nothing. The in_fixed flag decides whether time and frame time come from the physics step
 * or the frame.
 */
#include "engine/clock.h"

#include <chrono>

#include "engine/runtime.h"
#include "engine/runtime_impl.h"

namespace engine::clock {

static runtime::impl* rt() {
    runtime* r = runtime::current();
    return r ? &r->internals() : nullptr;
}

double time_precise() {
    auto* r = rt();
    if (!r) return 0.0;
    return r->in_fixed ? r->fixed_time : r->time;
}
float time() { return float(time_precise()); }
float delta_time() {
    auto* r = rt();
    if (!r) return 0.0f;
    return r->in_fixed ? r->fixed_step : r->delta_time;
}
float fixed_delta_time() {
    auto* r = rt();
    return r ? r->fixed_step : 0.02f;
}
void set_fixed_delta_time(float dt) {
    // Zero, negative and NaN steps fail the comparison and leave the old step.
    if (auto* r = rt(); r && dt > 0.0f) r->fixed_step = dt;
}
float fixed_time() {
    auto* r = rt();
    return r ? float(r->fixed_time) : 0.0f;
}
uint64_t frame_count() {
    auto* r = rt();
    return r ? r->frame_count : 0;
}
bool in_fixed_step() {
    auto* r = rt();
    return r && r->in_fixed;
}
float real_time_since_startup() {
    auto* r = rt();
    if (!r) return 0.0f;
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - r->started).count();
}

}  // namespace engine::clock
