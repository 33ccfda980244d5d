#include "core/psx_dither_image_effect.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace game {

PSX_Dither_ImageEffect* PSX_Dither_ImageEffect::s_instance = nullptr;

engine::camera* PSX_Dither_ImageEffect::own_camera() const { return object().get_component<engine::camera>(); }

void PSX_Dither_ImageEffect::awake() { s_instance = this; }

void PSX_Dither_ImageEffect::on_enable() {
    engine::camera* cam = own_camera();
    if (!cam) {
        engine::log_once("PSX_Dither_ImageEffect: no camera on \"" + object().name() + "\"");
        return;
    }
    // Without a material the pass would have nothing to draw with: the picture stays as it is.
    cam->set_post_pass(m_material);
}

void PSX_Dither_ImageEffect::on_disable() {
    engine::camera* cam = own_camera();
    if (cam && cam->post_pass() == m_material) cam->set_post_pass(nullptr);
}

void PSX_Dither_ImageEffect::on_destroy() {
    if (s_instance == this) s_instance = nullptr;
}

static engine::component_registrar<PSX_Dither_ImageEffect> s_reg{
    "PSX_Dither_ImageEffect", 0,
    [](engine::fields<PSX_Dither_ImageEffect>& f) { f.field("m_material", &PSX_Dither_ImageEffect::m_material); }};

}  // namespace game
