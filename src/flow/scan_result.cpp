/*
 * Prepares a scan model on creation: its layer, its kind, its full scale and the pointers that
 * scan_result_controller reads when it sorts, shows and grows the models.
 */
#include "flow/scan_result.h"

#include "core/help_lib_constants.h"
#include "core/help_lib_rules.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<scan_result> s_reg{"scan_result", 0};
}

void scan_result::awake() {
    object().set_layer(help_lib::c_physics_layer_scan_results);
    m_thing_type = help_lib::get_thing_type_from_string(object().name());
    // Must be taken before the controller first sets the scale to zero, or the full size is lost.
    m_starting_scale = get_transform().local_scale();
    m_go = &object();
    m_tr = &get_transform();
}

}  // namespace game
