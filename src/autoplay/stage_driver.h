#pragma once
// Playing one gameplay stage: pick the next ailment, fly to it along the tube, take the tool
// its kind calls for, aim with the mouse and hold the fire button until it is gone; continue
// past panels; once nothing is left to do, fly to the end of the stage and take the next-level
// panel (or end the stage through its stage-ending thing, kept for last).
//
// Everything it does goes through the controls; it only reads the stage.
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <string>

#include "autoplay/controls.h"
#include "autoplay/monster_fight.h"
#include "autoplay/perception.h"
#include "autoplay/target_choice.h"

namespace game::autoplay {

struct stage_settings {
    float m_leave = 0.0f;       // share of ailments left alone
    bool m_burst_shell = false; // drill the shotgun shell (the worst ending)
    uint32_t m_seed = 0;
};

class stage_driver {
public:
    explicit stage_driver(stage_settings _s);

    // One frame of the stage at game time `_now`.
    void update(const stage_view& _v, controls& _c, double _now);

    // Something changed for the better: a thing went, a new one was taken on, a panel closed,
    // the probe got further down the tube.
    double last_progress() const { return m_last_progress; }
    // What it is trying to do, for the stuck report.
    const std::string& doing() const { return m_doing; }
    // Tools it fired, as a bit per tool number.
    uint32_t tools_used() const { return m_tools_used | m_fight.tools_used(); }
    int32_t removed() const { return m_removed; }
    int32_t total() const { return m_total; }
    double started() const { return m_started; }
    int32_t left_alone() const { return int32_t(m_left.size()); }
    // The ailments still in play that it was not told to leave, as of the last frame
    // ("coin_02, polyp_gib(Clone)").
    const std::string& still_there() const { return m_still_there; }
    // Of those, how many lie outside the tube, where no tool reaches.
    int32_t out_of_reach() const { return m_out_of_reach; }

private:
    void play(const stage_view& _v, controls& _c, double _now);
    const thing_view* pick_target(const stage_view& _v, double _now);
    void work_on(const stage_view& _v, const thing_view& _t, controls& _c, double _now);
    void go_to_exit(const stage_view& _v, controls& _c, double _now);
    void travel(const stage_view& _v, float _to_progress, controls& _c);
    void progress(double _now) { m_last_progress = _now; }
    // A new thing or a new step: what was worked out about where to see it from is forgotten.
    void new_sight();
    bool scanned(thing_type _kind) const;

    // Ends a stage only after its last thing.
    bool kept_for_last(const thing_view& _t) const { return ends_stage(_t.m_kind) || m_fight.is_remains(_t.m_thing); }
    bool ends_stage_thing(const thing& _t) const;
    // What ends the stage or has to go for it to end (never left alone).
    bool needed_to_end(const thing& _t) const;
    bool hidden_now(const void* _object, double _now) const;
    // A tool fired now could take a thing that ends the stage before `_t`: it lies on or next
    // to the line of fire.
    bool stage_end_in_the_way(const stage_view& _v, const thing_view& _t) const;

    stage_settings m_settings;
    monster_fight m_fight;  // the last stage's monster, when there is one
    std::mt19937 m_rng;
    sightings m_sightings;
    std::set<const void*> m_seen, m_left, m_given_up, m_outside, m_taken;
    // Things nothing of which could be seen from anywhere near: passed by until the time
    // given (the wall moves, things settle), and how many times that happened to each.
    std::map<const void*, double> m_hidden_until;
    std::map<const void*, int32_t> m_hidden_count;
    std::set<std::pair<const void*, int32_t>> m_steps;  // (thing, plan) pairs begun
    std::set<int32_t> m_scanned_here;  // kinds scanned this stage (the card closed)
    const void* m_target = nullptr;
    const void* m_fire_for = nullptr;  // the thing the fire button was pressed for
    plan m_plan = plan::none;
    double m_target_since = 0.0;
    double m_last_hit = -1.0;
    double m_last_tool_press = -10.0;
    double m_last_continue = -10.0;
    double m_started = -1.0;
    double m_last_progress = 0.0;
    float m_best_progress = 0.0f;
    int32_t m_removed = 0, m_total = 0;
    int32_t m_last_state = -1;
    uint32_t m_tools_used = 0;
    bool m_pulling = false;
    // Where to see the target from when nothing of it is in sight from the usual place.
    double m_blind_since = -1.0;
    double m_last_search = -10.0;
    int32_t m_failed_searches = 0;
    bool m_has_vantage = false;
    engine::vec3 m_vantage{0.0f};
    engine::vec3 m_pull_from{0.0f};
    std::string m_doing;
    std::string m_still_there;
    int32_t m_out_of_reach = 0;
};

}  // namespace game::autoplay
