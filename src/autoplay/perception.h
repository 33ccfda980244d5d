#pragma once
// What the QA player sees: a reading of the live scenes once per frame, as an aimbot would
// read them. Nothing here changes the game; the drivers decide from these readings and act
// only through the controls.
#include <cstdint>
#include <string>
#include <vector>

#include "core/thing_type.h"
#include "engine/math.h"

namespace engine {
class game_object;
class runtime;
}  // namespace engine

namespace game {
class thing;
}

namespace game::autoplay {

// One entry of the stage's ailment list that is still in play.
struct thing_view {
    engine::game_object* m_object = nullptr;
    thing* m_thing = nullptr;          // null for an entry without a thing component
    thing_type m_kind = thing_type::none;
    engine::vec3 m_position{0.0f};     // the middle of what is drawn: where to aim
    float m_size = 0.3f;               // half the drawn box's diagonal
    bool m_loose = false;              // plucked or born loose: the flusher washes it away
    bool m_flushing = false;
    bool m_grabbed = false;
    // Set by the player's own memory (sightings), not read from the scene: out of every tool's
    // reach beyond the wall, or gone and waited for where it comes back (m_position is there).
    bool m_outside = false;
    bool m_waiting = false;
};

// The probe and what it looks at.
struct probe_view {
    bool m_present = false;
    engine::vec3 m_position{0.0f};
    engine::vec3 m_forward{0.0f, 0.0f, 1.0f};
    engine::quat m_orientation{1, 0, 0, 0};  // the camera's world rotation: its axes move the probe
    engine::vec3 m_movement{0.0f};    // the movement command in the camera's axes
    engine::vec2 m_rotation{0.0f};    // yaw and pitch, degrees
    engine::quat m_start_rotation{1, 0, 0, 0};
    float m_look_speed = 3.0f;        // the camera's look multiplier
    // The centre ray's first hit within 6 units on the tools' layers.
    bool m_ray_hit = false;
    float m_ray_distance = 0.0f;
    thing* m_ray_thing = nullptr;
};

// A gameplay stage as the player can tell it from the screen and the map of the tube.
struct stage_view {
    bool m_present = false;            // a level controller runs
    int32_t m_game_state = 0;
    int32_t m_weapon = 0;              // tool in hand
    bool m_switching = false;
    int32_t m_removed = 0;
    int32_t m_total = 0;
    probe_view m_probe;
    std::vector<thing_view> m_things;          // active ailments, in list order
    std::vector<engine::vec3> m_route;         // the rotation waypoints in route order
    std::vector<engine::vec3> m_exits;         // the end-of-stage triggers' centres
    bool m_next_level_panel = false;           // "下一关" is on screen
    bool m_pause_open = false;
};

// Reads the stage; m_present is false outside one.
stage_view read_stage();

// The names of the loaded scenes, in load order, joined by "+".
std::string scene_names(const engine::runtime& _rt);
// The saved progress's step (-1 without progress) and whether a kind is recorded as scanned.
int32_t progress_step();
bool kind_scanned(thing_type _kind);
// The stage scene named by the current step ("" outside a gameplay step).
std::string step_stage_scene();

// The main menu as the cursor shows it.
struct menu_view {
    bool m_present = false;
    int32_t m_state = 0;      // main_menu_controller's states
    int32_t m_item = 0;       // item under the cursor
    int32_t m_answer = 0;     // the new-game question's answer under the cursor
};
menu_view read_main_menu();

}  // namespace game::autoplay
