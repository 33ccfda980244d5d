/*
 * Runs the automatic player: begin_frame notices scene changes, lets the stage driver or the
 * scenes driver act, checks for lack of progress and applies the controls last. A scene change
 * closes the old stage's report, releases the controls and tests whether the requested stopping
 * point is reached. Both ways of ending, reached and stuck, go through finish(), which sets m_done
 * so that later frames return at once. The command-line options and the factory that creates the
 * system are registered during static initialisation.
 */
#include "autoplay/autoplay.h"

#include <cstdlib>

#include "autoplay/autoplay_log.h"
#include "autoplay/perception.h"
#include "autoplay/steering.h"
#include "engine/app.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace game::autoplay {

void autoplay_system::begin_frame(engine::runtime& _rt) {
    if (m_done) return;
    const double now = engine::clock::time_precise();
    const std::string scenes = scene_names(_rt);
    const engine::scene* first = _rt.scene_count() ? &_rt.get_scene_at(0) : nullptr;
    // A replacing load: the first scene is another one (a stage reloading its base scene too).
    const bool replaced = _rt.scene_loads() != m_loads && (_rt.scene_count() == 1 || first != m_first_scene);
    // Updated for loads that replace nothing too, so a later frame does not count the same load
    // again.
    m_loads = _rt.scene_loads();
    // The null test runs the change handling for the first scene even if no new load was counted.
    if (replaced || m_first_scene == nullptr) {
        m_first_scene = first;
        on_scene_change(_rt, scenes, now);
        // The call above may have finished the run; going on would let a driver work the controls
        // after their release.
        if (m_done) return;
    }

    const stage_view v = read_stage();
    double last = m_scenes_driver.last_progress();
    std::string doing;
    double limit = c_scene_stuck_time;
    if (v.m_present) {
        // Made on the first frame that shows a stage and dropped at the next scene change, so its
        // counts cover one stage.
        if (!m_stage) m_stage = std::make_unique<stage_driver>(m_settings.m_stage);
        m_stage->update(v, m_controls, now);
        last = m_stage->last_progress();
        doing = m_stage->doing();
        limit = c_stage_stuck_time;
        if (v.m_game_state == 0) doing = "waiting for " + (m_stage_name.empty() ? "the stage" : m_stage_name) + " to load";
    } else {
        m_scenes_driver.update(scenes, m_controls, now);
        doing = m_scenes_driver.doing();
    }
    // A new scene gets its full time limit: with the last progress at 40 s and the scene change at
    // 100 s, waiting is counted from 100.
    last = std::max(last, m_scene_since);
    if (now - last > limit) {
        // The route is needed just for the report; adding 0.5 before the cut to int rounds, so
        // 12.6 is shown as 13.
        const route_map route(v.m_route);
        const float along = route.empty() ? 0.0f : route.progress(v.m_probe.m_position);
        finish(_rt, c_exit_stuck,
               log_lines::stuck(m_stage_name.empty() ? m_first_name : m_stage_name, v.m_probe.m_present,
                                v.m_probe.m_position, int(along + 0.5f), doing, now - last));
        return;
    }
    // Comes after the driver's update so that this frame's decisions are what gets applied.
    m_controls.apply();
}

// Must run before m_stage_name is replaced, since the line names the stage that has just ended.
// Without a driver there is nothing to report.
void autoplay_system::end_stage_line(double _now) {
    if (!m_stage) return;
    engine::log(log_lines::stage(m_stage_name, _now - m_stage->started(), m_stage->removed(), m_stage->total(),
                                 m_stage->left_alone(), m_stage->out_of_reach(), m_stage->tools_used(),
                                 m_stage->still_there()));
    m_stage.reset();
}

void autoplay_system::on_scene_change(engine::runtime& _rt, const std::string& _scenes, double _now) {
    end_stage_line(_now);
    m_controls.release_all();
    m_scene_since = _now;
    m_first_name = _rt.scene_count() ? _rt.get_scene_at(0).name() : std::string();
    // The progress singleton of the new scene exists from its first frame.
    const int32_t step = progress_step();
    m_stage_name = m_first_name == "level_base_scene" ? step_stage_scene() : std::string();
    engine::log(log_lines::scene(m_first_name, m_stage_name, step));
    // -2 marks the start step as not yet taken. It is set before the test for "next", which
    // therefore cannot match on the same change.
    if (m_start_step == -2) m_start_step = step;

    const std::string& until = m_settings.m_until;
    if (until == "next") {
        if (step != m_start_step) finish(_rt, 0, log_lines::reached("the next step (" + m_first_name + ")"));
    } else if (!until.empty()) {
        // The plus signs on both sides make this match whole names: in "a+bc", "a" is found but
        // "b" is not.
        if (_scenes == until || ("+" + _scenes + "+").find("+" + until + "+") != std::string::npos ||
            m_stage_name == until)
            finish(_rt, 0, log_lines::reached(until));
    } else if (m_first_name == "main_menu_scene" && m_seen_final) {
        finish(_rt, 0, log_lines::reached("the main menu after the final scene"));
    }
    // Remembered across scene changes, so the main menu ends a run just when the final scene came
    // before it, not when the game first opens there.
    if (m_first_name == "final_scene") m_seen_final = true;
}

// Quitting is a request, and begin_frame does nothing once m_done is set, so the controls must be
// released here or they could stay held.
void autoplay_system::finish(engine::runtime& _rt, int _code, const std::string& _line) {
    m_controls.release_all();
    engine::log(_line);
    m_done = true;
    _rt.set_exit_code(_code);
    _rt.request_quit();
}

namespace {

// The QA player's settings from the command line; false with a message when an option is wrong.
bool read_settings(const engine::app_options& _o, settings& s, std::string& _error) {
    if (!_o.has_game_option("--autoplay")) {
        // An option that depends on --autoplay is an error without it, rather than being silently
        // ignored.
        for (const char* o : {"--autoplay-leave", "--autoplay-shell", "--autoplay-until", "--autoplay-device"})
            if (_o.has_game_option(o)) {
                _error = std::string(o) + " needs --autoplay";
                return false;
            }
        return true;
    }
    // The fixed fallback gives runs without a seed option the same seed each time.
    s.m_stage.m_seed = _o.seed_given ? _o.seed : 12345u;
    if (_o.has_game_option("--autoplay-leave")) {
        const std::string& f = _o.game_options.at("--autoplay-leave")[0];
        char* end = nullptr;
        const float share = std::strtof(f.c_str(), &end);
        // The whole text must be a number: "0.5x" fails on the leftover "x". Negating the range
        // test also rejects NaN, for which both comparisons are false.
        if (end == f.c_str() || *end != '\0' || !(share >= 0.0f && share <= 1.0f)) {
            _error = "--autoplay-leave expects a share from 0 to 1, like 0.5";
            return false;
        }
        s.m_stage.m_leave = share;
    }
    s.m_stage.m_burst_shell = _o.has_game_option("--autoplay-shell");
    if (_o.has_game_option("--autoplay-device")) {
        const std::string& d = _o.game_options.at("--autoplay-device")[0];
        if (d == "gamepad") s.m_hands = hands::gamepad;
        else if (d != "keyboard") {
            _error = "--autoplay-device expects 'keyboard' or 'gamepad', not '" + d + "'";
            return false;
        }
    }
    if (_o.has_game_option("--autoplay-until")) s.m_until = _o.game_options.at("--autoplay-until")[0];
    return true;
}

// Registers everything from its constructor, so the one static instance below is enough and no
// other code has to call in.
struct autoplay_hooks {
    autoplay_hooks() {
        engine::register_app_option("--autoplay", 0, "--autoplay               the QA player plays the game through the keyboard and mouse");
        engine::register_app_option("--autoplay-device", 1,
                                    "--autoplay-device D      with --autoplay: play with 'keyboard' (and mouse, the default) or 'gamepad'");
        engine::register_app_option("--autoplay-leave", 1, "--autoplay-leave F       with --autoplay: leave this share (0..1) of the ailments alone");
        engine::register_app_option("--autoplay-shell", 0, "--autoplay-shell         with --autoplay: drill the shotgun shell (the worst ending)");
        engine::register_app_option("--autoplay-until", 1,
                                    "--autoplay-until S       with --autoplay: stop when scene S loads, or 'next': when the next step loads");
        engine::register_app_options_check([](const engine::app_options& _o) {
            std::string error;
            settings unused;
            // Parsed here for the message alone; an empty error means the options are valid. The
            // factory parses them again for the settings it uses.
            read_settings(_o, unused, error);
            return error;
        });
        engine::register_system_factory(
            engine::system_slot::input_agent,
            [](const engine::app_options& _o, std::string& _fatal) -> std::unique_ptr<engine::system> {
                // Null without a message means that no automatic player was asked for; null with
                // `_fatal` filled means a wrong option.
                if (!_o.has_game_option("--autoplay")) return nullptr;
                settings s;
                if (!read_settings(_o, s, _fatal)) return nullptr;
                return std::make_unique<autoplay_system>(std::move(s));
            });
    }
};
const autoplay_hooks s_autoplay_hooks;

}  // namespace

}  // namespace game::autoplay
