#pragma once
// door: a hinged flap across the colon, a thing of kind door (no tool rule applies to it). It
// sways with the breathing wall, and when its trigger is crossed it swings its leaf ("door_loc")
// open through -135 degrees about the vertical, over exactly the length of its creak; then it
// no longer blocks the tools' rays (layer 0) and its collider shrinks to the open leaf.
//
// Scene data: an audio source on the door holding the creak clip, and the child "door_loc".
#include "things/thing.h"

namespace engine {
class audio_source;
class transform;
}  // namespace engine

namespace game {

class door : public thing {
public:
    // ---- found on creation
    engine::transform* m_door_tr = nullptr;   // the leaf, child "door_loc"
    engine::audio_source* m_audio = nullptr;  // the door's own source, holding the creak
    // ---- state (reset when the scene starts)
    float m_clip_length = 0.0f;   // seconds the creak, and the swing, take
    float m_start_time = 0.0f;    // game time the door started to open
    bool m_animate_door = false;  // the leaf is swinging open

    static constexpr float c_open_angle = -135.0f;

    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override;

    // The trigger was crossed: the creak plays and the leaf starts to swing.
    void on_triggered();
};

}  // namespace game
