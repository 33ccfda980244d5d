/*
 * Puts a material into the post pass of the camera on the same object when the component is
 * enabled, and takes it out again when it is disabled.
 */
#include "core/psx_dither_image_effect.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

engine::camera* PSX_Dither_ImageEffect::own_camera() const { return object().get_component<engine::camera>(); }

void PSX_Dither_ImageEffect::on_enable() {
    engine::camera* cam = own_camera();
    if (!cam) {
        engine::log_once("PSX_Dither_ImageEffect: no camera on \"" + object().name() + "\"");
        return;
    }
    // Without a material the camera keeps drawing straight to its target.
    cam->set_post_pass(m_material);
}

// The pass is cleared only while it still holds this material, so a different pass set in the
// meantime stays in place.
void PSX_Dither_ImageEffect::on_disable() {
    engine::camera* cam = own_camera();
    if (cam && cam->post_pass() == m_material) cam->set_post_pass(nullptr);
}

static engine::component_registrar<PSX_Dither_ImageEffect> s_reg{
    "PSX_Dither_ImageEffect", 0,
    [](engine::fields<PSX_Dither_ImageEffect>& f) { f.field("m_material", &PSX_Dither_ImageEffect::m_material); }};

}  // namespace game
