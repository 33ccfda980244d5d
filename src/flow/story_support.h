#pragma once
// Small pieces the story scenes share: the level of the current sequence step, the clip a move
// names, the wait indicator and leaving for the loading screen.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class game_object;
class image;
class text_label;
}  // namespace engine

namespace game::story_support {

// The scene every story scene goes on to.
inline constexpr std::string_view c_next_scene = "loading_screen_scene";

// Element 1 of the current sequence step as a level index 0..4; a step without one is a data
// error, logged, and reads as level 0 so the scene still plays.
int32_t current_level_index(std::string_view _scene_name);

// Plays clip `_clips[_index]` on the animation player of `_model`. An index outside the list or a
// model without a player or that clip is a data error: logged, and the model keeps what it plays.
void play_clip(engine::game_object* _model, const std::vector<std::string>& _clips, int32_t _index);

// The wait indicator: the delay image fills with `_wait_t` and shows while it is below 1; the
// continue prompt shows only at 1.
void update_wait_indicator(engine::image* _delay, engine::text_label* _continue, float _wait_t);

// Shows or hides a label (its component's enabled flag).
void show(engine::text_label* _label, bool _visible);

// Advances the sequence step, writes the progress file and asks for the loading screen.
void advance_and_load_next();

}  // namespace game::story_support
