#include "menus/flash_ui.h"

#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "menus/fade_support.h"

namespace game {

static engine::component_registrar<flash_ui> s_flash_ui_reg{"flash_ui", 0};

void flash_ui::start() {
    // Drawn over the 3D view, so the flash sits under the interface.
    if (auto* c = object().get_component<engine::canvas>()) {
        engine::game_object* cam_object = engine::find_object("/3d_camera");
        if (auto* cam = cam_object ? cam_object->get_component<engine::camera>() : nullptr) c->set_world_camera(cam);
    }
    fade_support::enable_canvas_components(object());
    object().set_active(false);
}

}  // namespace game
