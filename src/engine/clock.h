#pragma once
// Game time. Inside fixed_update() the time is the fixed time and the frame time is the fixed
// step (0.02 s by default); elsewhere they are the frame's. The frame time is capped at 1/3 s.
#include <cstdint>

namespace engine::clock {

float time();             // game time of this frame (or of this physics step), seconds
double time_precise();    // the same, unrounded
float delta_time();       // frame time (the fixed step inside fixed_update)
float fixed_delta_time(); // the physics step
void set_fixed_delta_time(float dt);
float fixed_time();       // time of the latest physics step
uint64_t frame_count();   // frames completed before this one
bool in_fixed_step();
float real_time_since_startup();  // wall clock, for diagnostics only

constexpr float c_max_frame_time = 1.0f / 3.0f;

}  // namespace engine::clock
