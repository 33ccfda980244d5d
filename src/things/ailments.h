#pragma once
// Entering a thing in the level controller's ailment list: the list the stage result counts
// (an ailment is removed when its scene object is no longer active). Without a level controller
// in the loaded scenes (a stage scene loaded on its own, a test) nothing is entered.
namespace engine {
class game_object;
}

namespace game {

// Appends `_go` to the controller's m_ailments; false when there is no controller.
bool register_ailment(engine::game_object& _go);

}  // namespace game
