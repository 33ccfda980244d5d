#include "menus/flash_ui.h"

#include "core/help_lib_display.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

static engine::component_registrar<flash_ui> s_flash_ui_reg{"flash_ui", 0};

void flash_ui::start() {
    // Drawn over the 3D view, so the flash sits under the interface.
    help_lib::insert_3d_camera_into_canvas(&object());
    help_lib::enable_canvas_components(&object(), true);
    object().set_active(false);
}

}  // namespace game
