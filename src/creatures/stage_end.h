#pragma once
// Ending the stage from a thing: the level controller's end-of-stage fade, when there is one.
namespace game::stage_end {

// Calls level_controller.fade_out_to_next_level(); false (nothing happens) without a controller.
bool fade_out_to_next_level();

}  // namespace game::stage_end
