/*
 * Hands a scene object to the level controller's list, or reports false when no controller exists.
 */
#include "things/ailments.h"

#include "flow/level_controller.h"
#include "engine/scene.h"

namespace game {

bool register_ailment(engine::game_object& _go) {
    level_controller* lc = level_controller::get();
    if (!lc) return false;
    lc->register_ailment(&_go);
    return true;
}

}  // namespace game
