/*
 * Turns the current sequence step into a level number, drives a scene's camera clips and wait
 * indicator, and moves the player on to the next scene. Bad scene or sequence data is logged and
 * worked around rather than stopping play. The helpers keep no state of their own; progress lives
 * in persistent_data.
 */
#include "flow/story_support.h"

#include <charconv>

#include "core/help_lib.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "persistence/help_lib_level.h"
#include "persistence/persistent_data.h"

namespace game::story_support {

int32_t current_level_index(std::string_view _scene_name) {
    const std::vector<std::string>& step = help_lib::get_level_sequence();
    int32_t level = -1;
    if (step.size() > 1) {
        const std::string& text = step[1];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
        // The whole text must be a number: "3" is accepted, but for "3a" parsing stops before the
        // end, so level returns to -1 and is handled like a missing element.
        if (ec != std::errc() || end != text.data() + text.size()) level = -1;
    }
    if (level < 0 || level > 4) {
        engine::log_error(std::string(_scene_name) + ": the sequence step \"" + (step.empty() ? "" : step[0]) +
                          "\" names no level 0..4; playing level 0");
        return 0;
    }
    return level;
}

void play_clip(engine::game_object* _model, const std::vector<std::string>& _clips, int32_t _index) {
    if (!_model) return;
    // Valid indexes run from 0 to size - 1; with three clips, 3 is refused and the current clip
    // goes on.
    if (_index < 0 || _index >= int32_t(_clips.size())) {
        engine::log_error("\"" + _model->path() + "\": a camera move names clip " + std::to_string(_index) +
                          " of " + std::to_string(_clips.size()) + "; it keeps its clip");
        return;
    }
    auto* player = _model->get_component<engine::animation>();
    if (!player) {
        engine::log_once("\"" + _model->path() + "\" has no animation player");
        return;
    }
    // play() reports a missing clip itself.
    player->play(_clips[size_t(_index)]);
}

void update_wait_indicator(engine::image* _delay, engine::text_label* _continue, float _wait_t) {
    const bool done = _wait_t >= 1.0f;
    if (_delay) {
        _delay->set_fill_amount(_wait_t);
        _delay->set_enabled(!done);
    }
    show(_continue, done);
}

void show(engine::text_label* _label, bool _visible) {
    if (_label) _label->set_enabled(_visible);
}

void advance_and_load_next() {
    if (persistent_data* progress = help_lib::get_persistent_data()) {
        // The step is raised before the write so the file holds the new step. Without
        // persistent_data the scene change still happens, only the progress is lost.
        progress->m_seq += 1;
        progress->write_p_file();
    } else {
        engine::log_error("no persistent_data in the scene: the progress is not saved");
    }
    engine::runtime::get().load_scene(c_next_scene);
}

}  // namespace game::story_support
