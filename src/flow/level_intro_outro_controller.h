#pragma once
// level_intro_outro_controller: the text-only dialogue scene ("level_intro_outro_scene"). At
// step 0 of a new game it tells the opening dialogue; after each level it tells how the patient
// fared, judged from the level's saved row [removed, present]: good above 71 %, bad otherwise,
// and for level index 1 an ultra-bad ending when the row was marked (removed -1, the shell
// went off). A mark on any other level is told as a bad outcome. It waits 1.5 s, plays the lines
// with continue, then advances the sequence step, writes the progress and loads the loading
// screen.
#include <memory>

#include "engine/component.h"
#include "flow/dialogue_updater.h"

namespace engine {
class image;
class text_label;
}  // namespace engine

namespace game {

class string_table;
class language_strings;

class level_intro_outro_controller : public engine::component {
public:
    // ---- found on creation
    engine::text_label* m_text = nullptr;
    engine::image* m_delay = nullptr;
    engine::text_label* m_continue = nullptr;

    // ---- state (set when the scene starts)
    std::unique_ptr<dialogue_updater> m_dialogue_updater;
    float m_start_timer = 0.0f;  // game time when the scene started
    bool m_ultra = false;        // the ultra-bad dialogue is shown

    static constexpr float c_still_time = 1.5f;
    // A level is good when more than this share (in percent) of its ailments was removed.
    static constexpr double c_good_ratio = 71.0;

    // ---- life cycle
    void awake() override;
    void start() override;
    void update() override;

    // The outcome table for the row [removed, present] of level `_level` (0..4): good, bad or,
    // for level 1 with a marked row, ultra-bad (sets `_ultra`). Raises the row's present count to
    // at least 1, in the row itself. Null for a level outside 0..4.
    static const string_table* choose_outcome(const language_strings& _ls, int _level, std::vector<int32_t>& _row,
                                              bool& _ultra);
};

}  // namespace game
