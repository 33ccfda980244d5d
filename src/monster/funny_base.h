#pragma once
// funny_base: the clown-faced monster of the last patient, whatever stage it is in. It is a thing
// of kind `funny` that no tool can grip and that does not ride the wall: its kinematic body is
// walked along lists of marker positions and turned to face back down the probe's route (or at
// the probe), and its animation player is driven by the stage's own script (funny_5_2, funny_5_3).
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "things/thing.h"

namespace engine {
class animation;
}

namespace game {

class audio_controller;
class instancer_base;

class funny_base : public thing {
public:
    // ---- state
    int32_t m_state = 0;                     // the script step; its meaning is the subclass's
    engine::animation* m_anim = nullptr;     // the monster's player, found on creation

    void awake() override;

protected:
    funny_base() = default;

    // ---- walking (each physics step; speeds in units per second)
    // Moves the body straight towards `_target` by at most speed × step, landing on it when
    // closer. True when the position before this step was already within 0.05 of it, so the
    // arrival is reported one step after the body got there.
    bool move_towards_position(engine::vec3 _target, float _speed);
    // Walks to the list's first entry; when it arrives there the entry is removed. True when
    // that removal (or an empty list) leaves nothing to walk.
    bool move_through_position_list(std::vector<engine::vec3>& _list, float _speed);

    // ---- turning (each physics step)
    // Towards looking from the body at the probe camera, by step × speed.
    void rotate_to_look_at_player(float _speed);
    // Towards facing back down the route: the reverse directions of the two nearest rotation
    // waypoints, blended by where the body stands between them.
    void rotate_to_match_reverse_wp_direction(float _speed);

    // ---- scene markers, looked up when the scene starts
    // World position of the object at `_path`; the monster's own position (logged) when missing.
    engine::vec3 find_pos(std::string_view _path);
    // The instancer on the object at `_path`, or null (logged).
    instancer_base* find_inst(std::string_view _path);
    // The audio controller on the object at `_path`, or null (logged).
    audio_controller* find_sound(std::string_view _path);
    // Positions of "/position_<first>" .. "/position_<last>" in order; missing markers are skipped.
    std::vector<engine::vec3> find_positions(int _first, int _last);

    // The body's pose (the transform's when there is no body).
    engine::vec3 body_position() const;
    engine::quat body_rotation() const;
    void set_body_rotation(const engine::quat& _rotation);
};

// Null-safe audio controller calls: the stage may lack any of the monster's sound objects.
void play_sound(audio_controller* _ac, float _fade_in);
void stop_sound(audio_controller* _ac, float _fade_out);

}  // namespace game
