// help_lib's level sequence.
#include "persistence/help_lib_level.h"

#include "engine/log.h"
#include "persistence/persistent_data.h"

namespace game {

// The level sequence: per patient an intro dialogue (or the previous level's outcome), the
// level intro and three stages; the last stage of level 5 leads to the final scene.
const std::vector<std::vector<std::string>> help_lib::s_level_sequence = {
    {"level_intro_outro_scene", "0"},
    {"level_intro_scene", "0"},
    {"level_base_scene", "level_1_1_scene", "0"},
    {"level_base_scene", "level_1_2_scene", "0"},
    {"level_base_scene", "level_1_3_scene", "0"},
    {"level_intro_outro_scene", "0"},
    {"level_intro_scene", "1"},
    {"level_base_scene", "level_2_1_scene", "1"},
    {"level_base_scene", "level_2_2_scene", "1"},
    {"level_base_scene", "level_2_3_scene", "1"},
    {"level_intro_outro_scene", "1"},
    {"level_intro_scene", "2"},
    {"level_base_scene", "level_3_1_scene", "2"},
    {"level_base_scene", "level_3_2_scene", "2"},
    {"level_base_scene", "level_3_3_scene", "2"},
    {"level_intro_outro_scene", "2"},
    {"level_intro_scene", "3"},
    {"level_base_scene", "level_4_1_scene", "3"},
    {"level_base_scene", "level_4_2_scene", "3"},
    {"level_base_scene", "level_4_3_scene", "3"},
    {"level_intro_outro_scene", "3"},
    {"level_intro_scene", "4"},
    {"level_base_scene", "level_5_1_scene", "4"},
    {"level_base_scene", "level_5_2_scene", "4"},
    {"level_base_scene", "level_5_3_scene", "4"},
    {"final_scene"},
};

const std::vector<std::string>& help_lib::get_level_sequence() {
    const persistent_data* progress = persistent_data::get();
    const int32_t last = int32_t(s_level_sequence.size()) - 1;
    int32_t step = progress ? progress->m_seq : 0;
    if (!progress || step < 0 || step > last) {
        // A scene without progress, or a step no play-through reaches: go on from the nearest
        // real step rather than reading past the table.
        engine::log_error(progress ? "level sequence step " + std::to_string(step) + " is outside 0.." +
                                         std::to_string(last)
                                   : std::string("level sequence read without a persistent_data"));
        step = step < 0 ? 0 : (step > last ? last : step);
    }
    return s_level_sequence[size_t(step)];
}

}  // namespace game
