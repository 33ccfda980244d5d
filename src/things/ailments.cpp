#include "things/ailments.h"

#if __has_include("flow/level_controller.h")
#include "flow/level_controller.h"
#define PERISTALSIS_HAS_LEVEL_CONTROLLER 1
#endif

#include "engine/scene.h"

namespace game {

bool register_ailment(engine::game_object& _go) {
#ifdef PERISTALSIS_HAS_LEVEL_CONTROLLER
    if (level_controller* lc = generic_singleton<level_controller>::s_instance) {
        lc->m_ailments.push_back(&_go);
        return true;
    }
#endif
    (void)_go;
    return false;
}

}  // namespace game
