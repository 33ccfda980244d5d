/*
 * Looks the controller up on every call, so no pointer is kept between stages.
 */
#include "creatures/stage_end.h"

#include "flow/level_controller.h"

namespace game::stage_end {

bool fade_out_to_next_level() {
    level_controller* lc = help_lib::get_level_controller();
    if (!lc) return false;
    lc->fade_out_to_next_level();
    return true;
}

}  // namespace game::stage_end
