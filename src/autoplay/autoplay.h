#pragma once
// The QA player (`--autoplay`): plays the game from whatever scene it starts in through the
// keyboard and mouse or a gamepad, like a careful player, and proves that what it finishes a player can
// finish. Each frame, after the devices are polled, it reads the scenes, lets the driver for
// the kind of scene decide (a stage, the main menu, a dialogue), and feeds the controls.
//
// Options: --autoplay, --autoplay-leave F (share of ailments left alone), --autoplay-shell
// (drill the shotgun shell), --autoplay-until SCENE|next (stop when SCENE loads, or when the
// step it started in is done; by default when the final scene returns to the main menu),
// --autoplay-device keyboard|gamepad (the hands it plays with), --seed N. It exits 0 when it reached its goal and 3 when it made no progress for too long,
// saying where and what it was trying.
#include <cstdint>
#include <memory>
#include <string>

#include "autoplay/controls.h"
#include "autoplay/scene_drivers.h"
#include "autoplay/stage_driver.h"
#include "engine/system.h"

namespace engine {
class scene;
}

namespace game::autoplay {

struct settings {
    stage_settings m_stage;
    std::string m_until;  // "" (the final scene's return to the menu), "next", or a scene name
    hands m_hands = hands::keyboard_mouse;
};

class autoplay_system final : public engine::system {
public:
    explicit autoplay_system(settings _s) : m_settings(std::move(_s)), m_controls(m_settings.m_hands) {}
    const char* name() const override { return "autoplay"; }
    engine::system_slot slot() const override { return engine::system_slot::input_agent; }
    void begin_frame(engine::runtime& _rt) override;

    // No progress for this long in a stage, or elsewhere, and the run is stuck (game seconds).
    static constexpr double c_stage_stuck_time = 60.0;
    static constexpr double c_scene_stuck_time = 240.0;
    static constexpr int c_exit_stuck = 3;

private:
    void on_scene_change(engine::runtime& _rt, const std::string& _scenes, double _now);
    void finish(engine::runtime& _rt, int _code, const std::string& _line);
    void end_stage_line(double _now);

    settings m_settings;
    controls m_controls;
    scene_driver m_scenes_driver;
    std::unique_ptr<stage_driver> m_stage;
    std::string m_stage_name;
    uint64_t m_loads = 0;
    const engine::scene* m_first_scene = nullptr;
    std::string m_first_name;
    int32_t m_start_step = -2;
    bool m_seen_final = false;
    bool m_done = false;
    double m_scene_since = 0.0;
};

}  // namespace game::autoplay
